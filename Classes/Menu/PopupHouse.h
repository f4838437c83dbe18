// PopupHouse: the card of one appearance version of one attraction, opened from the
// collection of the list popup (and by the automation's `open house P V`). It shows the
// attraction's name in that version and its picture; a version the attraction has reached
// shows its description, any other version a silhouette and what the player must do to reach
// it (open the plot, or level it up to the version's level). Below, in "details", the plot as
// it stands: an open one its level ("レベル 120"), one cycle's takings ("1回の売上 1.23M"), the
// cycle's length ("1周 3.0秒") and the level of its next renewal ("次のリニューアル Lv 200",
// none past the last); an empty one its opening price. It has no action of its own:
// the decide button is hidden and the layout's close button closes it.
//
// Each plot has one attraction, so the plot index is also the row of the "house" table.
//
// Lifecycle and ownership: create it with Popup::create<PopupHouse>(), fill it with
// Setting(plot, version), then hand it to GameManager::setPopup(popup, false); the popup
// container holds it until the close button or the back key removes it (Popup). Main thread
// only.
#pragma once

#include <memory>
#include <string>

#include "Common/BigNumber.h"
#include "Menu/Popup.h"

class PopupHouse : public Popup {
  public:
    const char* typeName() const override { return "PopupHouse"; }

    // Fills the card from "popup.csb" for `plot` (0..8) and `version` (1..): title, text,
    // the picture "attraction<plot>_<version>_0.png" (black while the version is not reached)
    // and no decide button. False (logged) for a plot outside 0..8 or a layout that cannot be
    // loaded.
    bool Setting(int plot, int version);

    int getPlot() const { return plot_; }
    // The version shown has been reached (its picture is in colour and its text shown).
    bool isUnlocked() const { return unlocked_; }

    // The level at which `version` is reached: "lv" of the first "level" row whose "version"
    // equals it, 0 when no row names it.
    static int unlockLevel(int version);
    // The card's text for a plot of `type` (-1: not open) at `rank` asked for `version`,
    // and whether that version counts as reached.
    static std::string description(int plot, int version, int type, int rank, bool& unlocked);
    // The "details" lines of a plot of `type` (-1: not open) at `level` and look `rank`:
    // `takings` a cycle's takings, `cycleFrames` its length, `openingPrice` the price of an
    // empty plot.
    static std::string details(int type, int level, int rank, const cpp_int& takings,
                               int cycleFrames, const cpp_int& openingPrice);

  private:
    int plot_ = 0;
    bool unlocked_ = false;
};

// The automation interface's `open house P V`, `open human K` and `open personal I`: each
// opens its card as the list popup does; `open list T` shows the list on tab T
// (PopupList::openByCommand). Registered under `owner` (removed with it).
void registerCardCommands(const void* owner);
