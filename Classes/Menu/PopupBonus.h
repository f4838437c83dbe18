// PopupBonus: Rida's bonus paid ("popupbonus.csb"), opened when the video of Rida's offer has
// been watched. It shows the coins with a shadow and an orange outline, plays its own timeline
// once and waits for its button; the coins are credited only when the player takes them. The
// park pauses while it is open.
//
// Use: create it with Popup::create<PopupBonus>(), fill it with Setting(), open it with
// GameManager::setPopup (GameManager::movieGold). onDecide closes it, credits the coins and
// resumes the park; the back key runs onDecide as well, since the player watched the video for
// the coins. Lifecycle, ownership and threading as for every Popup.
#pragma once

#include "Common/BigNumber.h"
#include "Menu/Popup.h"

class PopupBonus : public Popup {
  public:
    const char* typeName() const override { return "PopupBonus"; }

    // Keeps `amount`, pauses the park and fills the layout (description numSeparate(amount)),
    // plays "sound/deadget.mp3" and the layout's timeline once from frame 0. False (nothing
    // paused) when the layout cannot be loaded.
    bool Setting(const cpp_int& amount, TouchHandler onDecide);

    // The back key: onDecide, as the button would.
    void backKey() override;

    cpp_int getAmount() const { return amount_; }

  private:
    cpp_int amount_ = 0;
    TouchHandler onDecide_;
};
