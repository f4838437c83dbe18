// PopupHuman: the card of one guest kind, opened from the guest collection of the list popup
// (and by the automation's `open human K`). A kind the player has met (the game manager's
// guest history) shows its name, its picture, what touching it does and its description; a
// kind not met yet shows "???", a black silhouette and the condition under which it starts to
// visit. Either way "details" tells the other half: the condition of a met kind, what touching
// a kind not met yet will do. The card reads the history every frame, so a first meeting in the
// park while the card is open shows in the next frame. The decide button is hidden; the close
// button closes it.
//
// Lifecycle and ownership: create it with Popup::create<PopupHuman>(), fill it with
// Setting(kind), then hand it to GameManager::setPopup(popup, false); the popup container holds
// it until the close button or the back key removes it (Popup). Main thread only.
#pragma once

#include "Menu/Popup.h"

class PopupHuman : public Popup {
  public:
    const char* typeName() const override { return "PopupHuman"; }

    // Fills the card from "popup.csb" for guest `kind` (a row of the "human" table) with the
    // picture "human_<kind>_04.png" (SettingF runs the first step) and no decide button. False
    // (logged) for a kind outside the table or a layout that cannot be loaded.
    bool Setting(int kind);
    // Shows the met or not-met texts and picture for the guest history of this moment.
    void step(float dt) override;

    int getKind() const { return kind_; }
    // What the last step showed: the kind as met.
    bool showsMet() const { return showsMet_; }

  private:
    int kind_ = 0;
    bool showsMet_ = false;
};
