// PopupTutorial: one line of Rida's speech in the tutorial and in the smile-change hints, on
// "dead_big.csb": his words in "description", his face "tutorialdead_<face>.png" on "icon",
// and the decide button ("つぎへ") that takes the player's tap. It holds nothing of its own;
// its per-frame step shows nothing.
//
// Lifecycle and ownership: GameManager::TutorialPopup (through the tutorial) has MenuViews
// create it and fill it with Setting(), hands it to GameManager::setPopup and sets the game
// manager's tutorialstop; the popup
// container holds it until its decide handler closes it. However it leaves the park (its tap,
// the back key, a rebuild of the park that takes the menu away), leaving clears tutorialstop,
// so the tutorial never waits for a line that is no longer shown. Main thread only.
#pragma once

#include <string>

#include "Menu/Popup.h"

class PopupTutorial : public Popup {
  public:
    const char* typeName() const override { return "PopupTutorial"; }

    // Popup::Setting with "dead_big.csb", no title, `text` as the description, `picture` (an
    // image file) on "icon", no decide label and `onDecide` on the decide button. False
    // (logged) when the layout cannot be loaded.
    bool Setting(const std::string& text, const std::string& picture, TouchHandler onDecide);
    // Nothing to show: the line stays as it was set.
    void step(float dt) override;
    void onExit() override;

    // What the popup shows (for the automation interface).
    const std::string& text() const { return text_; }
    const std::string& picture() const { return picture_; }

  private:
    std::string text_;
    std::string picture_;
};
