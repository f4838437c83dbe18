// PopupBoost: the boost offer ("BoostPopup.csb"), opened from the boost banner. Watching a
// rewarded video, or sharing on Twitter or Facebook, starts five minutes in which every
// attraction earns three times as much with half the wait. Its three buttons pulse; the video
// button takes touches only while a video is ready. It does not pause the park.
//
// Use: create it with Popup::create<PopupBoost>(), fill it with Setting(), open it with
// GameManager::setPopup; the callbacks (GameManager::boostStart) share, ask for the video or
// close. Lifecycle, ownership and threading as for every Popup.
#pragma once

#include "Menu/Popup.h"

class PopupBoost : public Popup {
  public:
    const char* typeName() const override { return "PopupBoost"; }

    // Fills the layout (the offer's text, the banner frame "band_0.png") and gives "decide",
    // "twitter" and "facebook" their handlers and the pulse, "close" onClose. False when the
    // layout cannot be loaded.
    bool Setting(TouchHandler onTwitter, TouchHandler onFacebook, TouchHandler onDecide,
                 TouchHandler onClose);

    // Per frame: "decide" takes touches exactly while a rewarded video is ready.
    void step(float dt) override;

    static constexpr const char* kText =
        "動画を見るかSNSシェアすると5分間、全てのアトラクションで稼ぎが3倍、待ち時間50％削減になり"
        "ます！";
};
