// PopupGet: the result of the smile change ("GetPopup.csb"): the smiles credited (the park's
// score), the value of one smile and the takings bonus the smiles will give. Its one button
// performs the reset; the layout has no close button, and the smile change tags the popup
// against the back key, so the change cannot stop half-way.
//
// Lifecycle and ownership: on SmileChange::step's request MenuViews creates it with
// Popup::create<PopupGet>() and fills it with Setting(); the step hands it to
// GameManager::setPopup; it goes with the menu when the reset
// rebuilds the park. It holds no data of its own. Main thread only.
#pragma once

#include <string>

#include "Menu/Popup.h"

class PopupGet : public Popup {
  public:
    const char* typeName() const override { return "PopupGet"; }

    // The common set-up of "GetPopup.csb" with `scoreText` as the (shadowed) description and
    // `onDecide` on "decide"; "smile" shows `smileText`, "allsmile" `allsmileText`. False
    // (logged) when the layout cannot be loaded.
    bool Setting(const std::string& scoreText, const std::string& smileText,
                 const std::string& allsmileText, TouchHandler onDecide);
};
