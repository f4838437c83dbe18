// RidaBonus: Rida's coin bonus. When a tap reaches Rida visiting the park, he offers a
// configured multiple ("dead_bonus") of the sum of every plot's next level-up price for
// watching a rewarded video (PopupGold, the park paused). Declining resumes the park; the
// video's reward (kind 0) opens the bonus popup (PopupBonus, the park paused again), and its
// button credits the coins and resumes the park.
//
// This class holds what the game manager's members (the tap on Rida, movieGold) call: the
// amount and the two popups with their callbacks.
//
// No state; main thread only.
#pragma once

#include <memory>

#include "Common/BigNumber.h"
#include "engine/Node.h"

class GameManager;

class RidaBonus {
  public:
    // (The amount, rules::ridaOffer, and its payment, rules::payRidaBonus, are the rules
    // module's.)

    // Opens on `gm` the offer of `bonus` coins. Decide: the bonus waits for its video
    // (setDeadBonus, reward kind 0, the video; without a video request, as in review, the park
    // resumes); close: the park resumes. Either closes the popup. Null (nothing opened) when
    // its layout cannot be loaded or no views are installed (ParkViews).
    static engine::NodePtr openOffer(GameManager& gm, const cpp_int& bonus);

    // Opens on `gm` the bonus popup of `bonus` coins: its button closes it, credits the game
    // manager's waiting bonus (one store batch) and resumes the park. Null (nothing opened)
    // when its layout cannot be loaded or no views are installed (ParkViews).
    static engine::NodePtr openBonus(GameManager& gm, const cpp_int& bonus);
};
