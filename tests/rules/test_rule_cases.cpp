// The rules' cases of the time away, Rida's offer and the smile change, on the rules module
// alone (they ran against the game's classes before the rules had a module of their own).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "Rules/Rules.h"

namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(RulesTimeAway, SecondsAwayAreCappedAndNeverTrustAnImpossibleClock) {
    const double t = 1780282800;  // 2026-06-01 12:00 at UTC+9
    const int64_t s = static_cast<int64_t>(t);
    struct Case {
        double now;
        int64_t stored;
        double hours;
        int seconds;
    };
    const Case cases[] = {
        {t + 600, s, 8, 600},
        {t + 30 * 3600, s, 8, 28800},
        {t + 8 * 3600, s, 8, 28800},
        {t + 8 * 3600 + 1, s, 8, 28800},
        {t + 900.75, s, 8, 900},  // whole seconds
        {t + 1000, s, 0.25, 900},
        {t, s, 8, 0},
        {t - 86400, s, 8, 0},  // the clock went back a day
        {t + 600, -5, 8, 0},   // a stored time before 1970
        {-100, 0, 8, 0},       // a device clock before 1970
        {kNan, s, 8, 0},
        {kInf, s, 8, 0},
        {t + 600, s, kNan, 0},
        {t + 600, s, -1, 0},
        {t + 5000, s, 1e12, 5000},
        // A cap beyond a week is held at a week, an infinite one too (never read as no cap).
        {t + 5000, s, kInf, 5000},
        {t + 1e6, s, kInf, 604800},
        {t + 1e6, s, 1e308, 604800},
        {t + 3e9, s, 2147483648.0, 604800},
        {t + 1e6, s, 168, 604800},
        {t + 1e6, s, 167.5, 603000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::awaySeconds(c.now, c.stored, c.hours), c.seconds)
            << c.now - t << " " << c.stored << " " << c.hours;
    EXPECT_EQ(rules::capSeconds(8), 28800);
    EXPECT_EQ(rules::capSeconds(1e9), 604800);
    EXPECT_EQ(rules::capSeconds(kInf), 604800);
    EXPECT_EQ(rules::capSeconds(kNan), 0);
}

TEST(RulesBonuses, RidasOfferIsTheConfiguredMultipleOfTheNextLevelUpPrices) {
    struct Case {
        const char* sum;
        double multiple;
        const char* offer;
    };
    const Case cases[] = {
        {"1234", 4, "4936"},
        {"0", 4, "0"},
        {"3", 1.5, "4"},  // floored
        {"1234", 0.5, "617"},
        {"10000000000000000000000000000000000000000", 5,
         "50000000000000000000000000000000000000000"},
        {"1234", kNan, "0"},
        {"1234", -2, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_string_big(rules::ridaBonus(cpp_int(c.sum), c.multiple)), c.offer)
            << c.sum << " x " << c.multiple;
    }
}

TEST(RulesSmileChange, TheWaitForTheFreeChangeIsNeverMoreThanADay) {
    const int64_t t = 1780275600;  // 2026-06-01 10:00 at UTC+9
    struct Case {
        int64_t last, now;
        int wait;
    } cases[] = {
        {t, t + 86400 - 60, 60},                  // 09:59 the next day
        {t, t + 86400, 0},                        // 10:00 the next day: free
        {t, t + 90000, -3600},                    // an hour overdue
        {t, t, 86400},                            // just changed
        {t + 3600, t, 86400},                     // stored an hour ahead of the clock
        {t + 10LL * 365 * 86400, t, 86400},       // ten years ahead
        {0, t, static_cast<int>(0 - t + 86400)},  // never changed: long free
        {INT32_MIN, INT32_MAX, INT_MIN},          // beyond an int: held at its edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::secondsUntilFree(c.last, c.now), c.wait)
            << "last " << c.last << ", now " << c.now;
    }
}

TEST(RulesSmileChange, TheResultBonusIsOnePlusTheScoreTimesTheValueOfOneSmileFloored) {
    struct Case {
        const char* score;
        double smileValue;
        const char* bonus;
    } cases[] = {
        {"105", 0.01, "2"},  // floor(1 + 105 x 0.01)
        {"105", 0.02, "3"},
        {"0", 0.02, "1"},
        {"49", 0.02, "1"},  // 1.98
        // Far beyond a double's digits: exact, through fixed notation.
        {"100000000000000000000000000000000000000", 0.5, "50000000000000000000000000000000000001"},
    };
    for (const Case& c : cases) {
        cpp_int got = rules::resultBonus(cpp_int(c.score), cpp_dec_float_50(c.smileValue));
        EXPECT_EQ(to_string_big(got), c.bonus) << c.score << " x " << c.smileValue;
    }
}

}  // namespace
