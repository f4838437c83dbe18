// PopupBG: the return popup ("ReturnPopup.csb") that shows what the attractions earned while
// the game was away. Its description counts up to GameManager::getBonusnum() by the counter
// rule of the menu (and on to the doubled amount after the video reward doubles it), and its
// decide button (the video offer) takes touches only while a rewarded video is ready. Above the
// amount, "away" says how long the player was away as it was credited (capped): e.g.
// "留守にしていた時間 8時間0分", or minutes alone below an hour ("留守にしていた時間 15分").
//
// Filled through Popup::Setting; the game manager opens it (time away). Lifecycle, ownership
// and threading as for every Popup.
#pragma once

#include <string>

#include "Common/BigNumber.h"
#include "Menu/Popup.h"

class PopupBG : public Popup {
  public:
    PopupBG();
    const char* typeName() const override { return "PopupBG"; }

    // Per frame: the description's shadow, one counter step towards the bonus and its text
    // (numSeparate), and the decide button touch-enabled exactly while a video is ready.
    void step(float dt) override;

    // Shows the credited time away, `seconds` (whole minutes shown), on "away".
    void setAway(long long seconds);
    // The text for `seconds` away: "留守にしていた時間 H時間M分", or "… M分" below an hour.
    static std::string awayText(long long seconds);

    // The amount the description shows now.
    cpp_int getDisplayedBonus() const { return displayedBonus_; }

  private:
    cpp_int displayedBonus_ = 0;
};
