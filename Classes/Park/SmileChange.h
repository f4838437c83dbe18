// SmileChange: the park's reset. Once the park's score reaches 100 Rida offers it; the player
// touches every open attraction five times while Rida turns them into smiles, the score is
// credited as smiles, and the park is emptied (attractions, coins and items) and rebuilt. From
// then on every cycle's takings are multiplied by 1 + smiles x the value of one smile. The
// change is free once in 24 hours, otherwise it costs a rewarded video.
//
// The game manager's members of the change (resetAroundStart, resetUpdate, resetAround and the
// clock: setSmileChange, nowSmileChangeTime, isSmileChange) hand their work to this class; the
// step lives in GameManager::resetStep (0 none, 1 starting, 2 touching, 3 all touched, 4 result
// shown). The attractions count their own touches (House::resetTouch) and draw their
// smile-change look; the menu shows the running total (GameManager::resourceTemp).
//
// Store: "reset_time" (the last change, read through a cache that the game context's
// s_smileChange refreshes), "around" (changes so far), "bonus_add" (the smile count of the
// bonus). The reset writes all it changes in one store batch, so a process killed in the
// middle leaves the park as it was before the change or as it is after it.
// Once the park has been rebuilt after a change (its fade-out over), a one-line message tells
// the new takings multiplier.
//
// The offer (PopupChange) and the result (PopupGet) are popups of the menu's container; the
// result popup is tagged against the back key, so from step 1 on only its button leads on.
//
// No instances: static members; the clock's cache is the game context's. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Common/BigNumber.h"
#include "Rules/Rules.h"

class GameManager;

class SmileChange {
  public:
    // A free change is offered this long after the last one.
    static constexpr int kFreeEverySeconds = rules::kFreeEverySeconds;
    // The music while the attractions are touched (GameManager::playNowSound plays it from step
    // 2 until the result), looped.
    static constexpr const char* kMusic = "sound/reset.mp3";
    static constexpr float kMusicVolume = 0.5f;

    // --- the rules (plain functions)
    // (The clock's and the result's arithmetic, rules::secondsUntilFree and
    // rules::resultBonus, are the rules module's.)
    // The value of one smile as the result shows it: two decimals and "%" ("0.01%").
    static std::string smileValueText(double goldBonus);
    // The result's total: numSeparate of `bonus` and "%" ("2%").
    static std::string resultBonusText(const cpp_int& bonus);
    // The message of the rebuilt park: "稼ぎが%s倍になった！" with the takings multiplier
    // `bonus` to two decimals below 1000 ("3.82", cut, not rounded, as every shown number) and
    // through numSeparate of its whole part from 1000 on ("1.23K").
    static std::string multiplierText(const cpp_dec_float_50& bonus);

    // --- the clock
    // Stores "reset_time" = now (in 64 bits; nothing, logged, while the clock reads before 1970
    // or no finite time) and tells the cache to read it again.
    static void setSmileChange();
    // Seconds until the next free change (secondsUntilFree of the cached "reset_time"; the
    // cache loads the stored value, default 0, on first use and whenever
    // the game context's s_smileChange is set, and clears the flag). A fresh install answers <= 0.
    // A stored change ahead of the clock counts as now: it is stored as now (logged), so the
    // wait counts down from a full day instead of staying there until the clock catches up.
    static int nowSmileChangeTime();

    // --- the steps, on the running park
    // Opens the offer (PopupChange) with the park's score. Its free button sets step 1; its
    // video button asks for a rewarded video (GameManager::movieRequest(3), AdUtils::showMovie),
    // whose reward sets step 1 when it was watched to its end.
    static void offer(GameManager& gm);
    // The per-frame step of the change, by gm's resetStep (1..3 act; 4 and others wait).
    static void step(GameManager& gm);
    // The reset (the result's button): the store's writes in one batch, the plots emptied, the
    // fade and the rebuild two seconds later, the pause.
    static void reset(GameManager& gm);
};
