// ParkConstants: the park's fixed numbers, one home each. The rules module, the game (House,
// GameManager, TimeAway, the configuration check) and the balance simulator all read them
// here; nothing else defines its own copy.
//
// Compile-time constants; no state. Any thread.
#pragma once

namespace rules {

// The attraction plots of the park, 0..8.
constexpr int kPlots = 9;
// The highest level of an attraction; an open attraction is at 1..kMaxLevel.
constexpr int kMaxLevel = 999;
// A guest kind met for the first time pays this many times the sum of the next level-up prices.
constexpr int kFirstMeetingFactor = 4;
// An absence longer than this many seconds opens the return popup (when something was earned).
constexpr int kAwayPopupSeconds = 900;
// The touches an open attraction needs during the smile change before it turns into smiles.
constexpr int kResetTouches = 5;
// Guest kinds 0..36 (36 is Rida, who is never met as a new kind).
constexpr int kGuestKinds = 37;
// A boost lasts this many seconds of the wall clock.
constexpr int kBoostSeconds = 300;
// Each of the tutorial's two bonus alerts pays this many coins.
constexpr int kTutorialBonusCoins = 5;

}  // namespace rules
