// PopupChange: Rida's offer of the smile change ("ChangePopup.csb"). It shows the smiles the
// change would pay (the park's score) and, every frame, the way the change can be taken: the
// free "decide" button while a free change is due, otherwise the "movie" button, which takes
// touches only while a rewarded video is ready and counts down to the next free change in its
// "time" text. Its "close" button (or the back key) declines the offer.
//
// Lifecycle and ownership: on SmileChange::offer's request MenuViews creates it with
// Popup::create<PopupChange>() and fills it with Setting(); the offer hands it to
// GameManager::setPopup; the popup container holds it
// until a button or the back key closes it (Popup). It holds no data of its own. Main thread
// only.
#pragma once

#include <string>

#include "Menu/Popup.h"

class PopupChange : public Popup {
  public:
    const char* typeName() const override { return "PopupChange"; }

    // The common set-up of "ChangePopup.csb" with `scoreText` as the description and `onDecide`
    // on "decide"; `onMovie` on "movie"; the texts' shadows and outlines; then one step. False
    // (logged) when the layout cannot be loaded.
    bool Setting(const std::string& scoreText, TouchHandler onDecide, TouchHandler onMovie);

    // Free change due: "decide" shown, "movie" hidden. Otherwise "decide" hidden, "movie" shown,
    // touch-enabled exactly while a video is ready, and "movie/time" the time left until the
    // free change ("hh:mm:ss").
    void step(float dt) override;
};
