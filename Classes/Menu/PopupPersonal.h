// PopupPersonal: the profile card of one item of the item list (the list popup opens it from an
// item's portrait, the automation with `open personal I`). It shows the item's name, its effect
// under the name (as the shop row words it), its description, its portrait "human_<item>.png" and a
// card background for the currency the item is sold for: coins "rirekisyo.png", smiles
// "rirekisyo_1.png", gold smiles "rirekisyo_2.png".
//
// It is a plain layer, not a Popup: it loads the layout it is given (the list passes
// "Personal.csb"), names the layout's root "popup" and wires the layout's close button itself.
//
// Lifecycle and ownership: create it with PopupPersonal::create(), fill it with
// Setting(file, item), then hand it to GameManager::setPopup(card, false); the popup container
// holds it until its close button or the back key removes it. Filled once; its per-frame step
// shows nothing. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"

class PopupPersonal : public engine::Node {
  public:
    PopupPersonal();
    ~PopupPersonal() override;
    static std::shared_ptr<PopupPersonal> create();
    const char* typeName() const override { return "PopupPersonal"; }

    // Loads `file`, fills it for item row `item` and starts the per-frame step. False (logged)
    // when the layout cannot be loaded or the card was already filled; nothing is added then.
    bool Setting(const std::string& file, int item);
    void step(float dt) override;

    int getItem() const { return item_; }
    // The layout root "popup" (null before Setting() succeeded).
    engine::Node* root() const { return root_.get(); }
    // The card background for an "item_type" (0, 1, 2), or "" for another type (the layout's
    // picture stays).
    static std::string background(int itemType);

  private:
    int item_ = 0;
    engine::NodePtr root_;
};
