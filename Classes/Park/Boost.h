// Boost: five minutes in which every attraction earns three times as much with half the wait
// and guests come three times as often. It is bought with a rewarded video or a share from the
// boost offer (the park's banner) and lasts on the wall clock, also while the app is closed.
//
// This class holds what the game manager's boost members call: the boost clock (the stored end
// "boost", seconds since 1970, cached and re-read whenever GameManager::s_dirtyBoost is set),
// starting a boost, the music notes that rise over the park while one runs, and the offer
// popup. What a running boost changes elsewhere (the attractions' rates, the spawning rhythm,
// the music, the day/night switch) asks GameManager::isBoost().
//
// The clock trusts no impossible time: an end of 0 or below, an end more than five minutes
// after the device clock (a clock set back, or a value edited by hand), a device clock before
// 1970 or one that is not finite mean no boost.
//
// No object; the cached end is process-wide. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Rules/Rewards.h"
#include "engine/Node.h"

class GameManager;

class Boost {
  public:
    static constexpr int kSeconds = rules::kBoostSeconds;
    // Music-note layouts per side of the park, and the seconds between the two sides.
    static constexpr int kNotesPerSide = 6;
    static constexpr float kSideDelay = 15.0f;
    static constexpr float kNoteDelay = 0.25f;

    // Whether a boost with the stored `end` runs at device time `now` (seconds since 1970;
    // rules::boostRuns).
    static bool runs(double now, int64_t end);
    // The boost clock at the device's now: the cached end, re-read first when
    // GameManager::s_dirtyBoost is set (which it clears).
    static bool isRunning();

    // Starts a boost on `park` at the device's now (rules::startBoost), stores its end now +
    // 300 s (one store batch, 64-bit seconds) and marks the clock for re-reading. A new boost
    // restarts the five minutes; it adds nothing to a running one. False (logged, nothing
    // stored) when the device clock reads before 1970, after the year 9999 or no finite time.
    static bool start(rules::Park& park);

    // The music notes on the park root `root`: its "boost/boost0" and "boost/boost1" lose their
    // children, then six "boost.csb" layouts are added to each on timers of `root` (side s,
    // note j after s x 15 + j x 0.25 s), each with a random note picture and its timeline
    // looped. Notes still pending from an earlier call are cancelled. Null does nothing.
    static void showEffects(engine::Node* root);

    // The park's boost banner `band` (its sprite, which opens the offer) as the boost clock
    // stands: while a boost runs it breathes and shows the time left on its child "left"
    // ("残り 4:59"); otherwise it is as the layout drew it. Null does nothing. Every frame.
    static void showBanner(engine::Node* band);
    // Whole seconds left of the running boost, rounded up (0 when none runs), and its text
    // "残り M:SS".
    static int secondsLeft();
    static std::string bannerText(int seconds);

    // Opens the boost offer on `gm` with its callbacks: the shares on Twitter and Facebook, the
    // video (reward kind 1), the close button; each closes the popup. Null (nothing opened)
    // when its layout cannot be loaded or no views are installed (ParkViews).
    static engine::NodePtr openOffer(GameManager& gm);
};
