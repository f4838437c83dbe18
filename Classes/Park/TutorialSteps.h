// The tutorial's main steps and the sub-steps at which the park's actions count. The park
// reports its actions against them (GameManager::tutorialCheck from the attractions and the
// menu); the tutorial's script (Tutorial/TutorialScript.h) waits at them. They live here, below
// both, so that the park names them without the tutorial's header.
//
// Plain constants; no state.
#pragma once

namespace Tutorial {

// Main steps.
inline constexpr int kWelcome = 0;
inline constexpr int kOpen = 1;
inline constexpr int kCollect = 2;
inline constexpr int kLevelUp = 3;
inline constexpr int kGuests = 4;
inline constexpr int kFinished = 5;

// The sub-steps at which the player's actions count (GameManager::tutorialCheck):
// an attraction opened (kOpen; moves on to kCollect), takings collected (kCollect), the menu's
// upgrade button pressed (kLevelUp), an attraction's level-up button pressed (kLevelUp; moves
// on to kGuests).
inline constexpr int kWaitOpen = 0;
inline constexpr int kWaitCollect = 3;
inline constexpr int kWaitUpgradeButton = 3;
inline constexpr int kWaitLevelUp = 6;

}  // namespace Tutorial
