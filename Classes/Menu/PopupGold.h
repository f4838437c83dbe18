// PopupGold: Rida's offer ("DeadPopup.csb"). Rida, touched while he visits the park, offers a
// coin bonus for watching a rewarded video. The popup shows the amount as its title and in its
// text, Rida's portrait, a pulsing video button that takes touches only while a video is ready,
// and a close button. The park pauses while the offer is open.
//
// Use: create it with Popup::create<PopupGold>(), fill it with Setting(), open it with
// GameManager::setPopup. The caller's onDecide asks for the video; onClose resumes the park and
// closes the popup. The back key closes it through onClose too, so the park never stays paused.
// Lifecycle, ownership and threading as for every Popup.
#pragma once

#include "Common/BigNumber.h"
#include "Menu/Popup.h"

class PopupGold : public Popup {
  public:
    const char* typeName() const override { return "PopupGold"; }

    // Keeps `amount`, pauses the park (GameManager::stop) and fills the layout: title
    // numSeparate(amount) with a shadow, the offer's text, the portrait frame
    // "human_036_04.png", the pulsing decide button with onDecide, the close button with
    // onClose, and the sound "sound/dead.mp3". False (nothing paused) when the layout cannot be
    // loaded.
    bool Setting(const cpp_int& amount, TouchHandler onDecide, TouchHandler onClose);

    // Per frame: "decide" takes touches exactly while a rewarded video is ready.
    void step(float dt) override;
    // The back key: onClose, as the close button would.
    void backKey() override;

    cpp_int getAmount() const { return amount_; }

    // The offer's text for `amount`.
    static std::string offerText(const cpp_int& amount);

  private:
    cpp_int amount_ = 0;
    TouchHandler onClose_;
};
