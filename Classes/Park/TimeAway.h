// TimeAway: what the park earns while the app is away. Going to the background (after the
// tutorial) stores the moment, schedules the reminder for when the credit is full and counts an
// interstitial opportunity. Coming back (and the first frame of a cold start) credits every open
// attraction for the seconds away, up to the configured hours at the configured rate; a long
// absence that earned something opens the return popup, whose video doubles what waits at the
// attractions.
//
// This class holds what the game manager's time-away members (setBackgroundTimeInit,
// setBackgroundTime, the doubled return of movie()) call; the rules (Rules/Rewards.h) work out
// the credit on the game manager's park, and the game manager keeps the results (awaySeconds,
// bonusnum).
//
// A clock set back, a time before 1970 or a value that is not finite credits nothing; a stored
// "background_time" that does not read as an integer reads as now (SaveKeys). The leave time is
// kept in 64 bits; when the clock gives none that can be stored, the stored one is forgotten,
// so that the return credits nothing rather than the time since an older trip.
//
// No state; main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/BigNumber.h"
#include "Rules/ParkConstants.h"
#include "Rules/Rewards.h"
#include "engine/Node.h"

class GameManager;

class TimeAway {
  public:
    // Absences longer than this open the return popup (when something was earned).
    static constexpr int kPopupSeconds = rules::kAwayPopupSeconds;
    static constexpr int kNotificationId = 1;
    static constexpr const char* kNotificationText = "お金が貯まったよ! 売上を回収しよう!";
    static constexpr const char* kDoubledText = "回収金が2倍になったよ！";

    // (The seconds credited, rules::awaySeconds and rules::capSeconds, are the rules
    // module's.)

    // Going to the background with the tutorial done: "background_time" = now (removed when the
    // clock reads no usable time); with "push" on,
    // notification 1 cancelled and scheduled again for the cap; an interstitial opportunity.
    static void leave();

    struct Credit {
        int awaySeconds = 0;
        cpp_int total = 0;
        bool popup = false;  // the return popup opens (rules::AwayCredit::popup)
    };
    // The time away since the stored "background_time" credited on `gm`'s park
    // (rules::creditAway: the seconds under the configured cap, each open plot's credit at the
    // configured rate); the plots show it and store their takings in one batch. Logs
    // "bonus %s" with the total.
    static Credit evaluate(GameManager& gm);
    // The doubled return (rules::doubleReturn): with `awaySeconds` above 0 every open plot
    // adds what waits at it once more (one store batch); `shown`, the return popup's amount,
    // doubles either way.
    static void doubleTakings(GameManager& gm, int awaySeconds, cpp_int& shown);

    // The sound "sound/level.mp3" and the return popup showing `total`, opened on `gm`; its
    // decide button asks for the video of the doubled return (reward kind 2) and then hides.
    // Null (nothing opened) when its layout cannot be loaded or no views are installed.
    static engine::NodePtr openReturnPopup(GameManager& gm, const cpp_int& total);
};
