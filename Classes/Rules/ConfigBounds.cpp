#include "Rules/ConfigBounds.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <vector>

#include "Common/BigNumber.h"
#include "Rules/Economy.h"

namespace rules {

namespace {

bool finite(const cpp_dec_float_50& x) {
    return (boost::multiprecision::isfinite)(x);
}

std::string show(const cpp_dec_float_50& x) {
    return x.str(6);
}

// The keys of plot `p` behind a value, for the refusal's text.
std::string keysOf(std::initializer_list<const char*> names, int p) {
    std::string out;
    for (const char* n : names) {
        if (!out.empty()) out += ", ";
        out += std::string("\"") + n + "[" + std::to_string(p) + "]\"";
    }
    return out;
}

// What the owned items do to one plot, taking every row of the item table as owned: the
// products of the takings factors above and below 1, and the sums of the positive and the
// negative discount fractions.
struct ItemEffects {
    float incomeUp = 1, incomeDown = 1;
    cpp_dec_float_50 discountUp = 0, discountDown = 0;
};

ItemEffects itemEffects(const std::vector<ItemRow>& items, int plot) {
    ItemEffects e;
    for (const ItemRow& item : items) {
        // Every row counts, also one the item table's check refused: the park ignores such a
        // row, so counting it can only make this check stricter.
        if (!aimsAt(item, plot)) continue;
        const float v = item.effectValue;
        if (item.effectType == kIncomeEffect) {
            // A factor that is no number, or not above 0, can only lower the takings.
            if (v > 1) {
                e.incomeUp *= v;
            } else if (!(v >= 1)) {
                e.incomeDown *= v;
            }
        } else if (item.effectType == kDiscountEffect && item.discountFinite) {
            // (the park ignores a discount of no number)
            if (v > 0) e.discountUp += item.discount;
            if (v < 0) e.discountDown += item.discount;
        }
    }
    return e;
}

// The levels at which a cycle's takings are smallest and largest, with the level table's
// factors there. takingsAt is B x level x factor x bonus x rate, and the factor changes only at
// a row of the level table: between two rows the takings are the level times a constant, so
// they run one way and their extremes lie at the ends of the run, at level 1, at the highest,
// and at each row's level and the one before it. The smile score, level x G, is the level times
// a constant at every level: its extremes lie at level 1 and the highest. (The test
// RulesBounds.TakingsAndScoreAreTheLevelTimesAConstant fails when either formula stops being
// so; this check must then evaluate every level, as it does the level-up prices.)
struct LevelPoint {
    int level;
    float income;
};

std::vector<LevelPoint> takingsLevels(const std::vector<LevelMilestone>& levels) {
    std::vector<int> at = {1, kMaxLevel};
    for (const LevelMilestone& m : levels) {
        for (int l : {m.lv - 1, m.lv}) {
            if (l >= 1 && l <= kMaxLevel) at.push_back(l);
        }
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    std::vector<LevelPoint> out;
    for (int l : at) {
        float time = 1, income = 1;
        levelFactors(levels, l, time, income);
        out.push_back({l, income});
    }
    return out;
}

}  // namespace

// Why a few levels give the extremes of every level. The price at level L is
// levelupCostAt = C + 1 + t(L), t(L) = (L - 1) x g^e(L), e(L) = 1 + L x F / 1000, with C the
// base, g the growth base and F "inflation" (t(1) = 0: at level 1 the price is C + 1).
// - g > 0: t(L) > 0 from level 2 on and log t(L) = log(L - 1) + e(L) x log g, a concave function
//   of L (log(L - 1) is concave, the rest is linear in L). So from level 2 on t rises to at most
//   one peak and then falls: the smallest price is at level 1, the largest at 999 when the price
//   still rises from 998 to 999, else at the peak inside, which a binary search over the
//   differences of neighbouring levels finds. A price that is no finite number is one whose
//   log t lies beyond the largest number: the levels of such prices form one run holding the
//   largest t (log t is concave), so level 999 or the search towards the peak meets one.
// - g = 0: 0^e is 0 where e > 0, 1 where e = 0 and no finite number where e < 0. With F >= 0
//   every price is C + 1. With F < 0, e falls with L, so the levels where e <= 0 are the top
//   ones: level 999 has no finite price (e < 0 there; the body is refused), or it alone has
//   e = 0 and the largest price, C + 999, or none has and every price is C + 1.
// - g < 0: g^e has no real value at most levels, and every level is evaluated.
// Computed in 50 digits, neighbouring prices nearly equal at a flat peak may compare the wrong way
// in their last digit; the search then ends next to the peak, at a price within that last digit
// of it. The test RulesConfigBounds.TheLevelUpPriceRisesToOnePeakAtMost fails when the formula
// stops having this shape (RulesConfigBounds.TheRangeIsThatOfEveryLevel compares the result
// with every level's price); this function must then evaluate every level, as it does for g < 0.
LevelupRange levelupRange(const PlotConfig& h) {
    LevelupRange r;
    bool first = true;
    std::map<int, cpp_dec_float_50> seen;
    auto at = [&](int level) -> bool {
        auto it = seen.find(level);
        if (it != seen.end()) return true;
        cpp_dec_float_50 cost = levelupCostAt(h, level);
        seen.emplace(level, cost);
        if (!finite(cost)) {
            r.finite = false;
            r.badLevel = level;
            return false;
        }
        if (first || cost < r.min) {
            r.min = cost;
            r.minLevel = level;
        }
        if (first || cost > r.max) {
            r.max = cost;
            r.maxLevel = level;
        }
        first = false;
        return true;
    };
    const int top = kMaxLevel;
    if (h.growthBase < 0) {
        for (int l = 1; l <= top; ++l) {
            if (!at(l)) return r;
        }
        return r;
    }
    for (int l : {1, 2, top - 1, top}) {
        if (!at(l)) return r;
    }
    if (seen[top - 1] > seen[top]) {
        // Falling at the end: the peak lies inside.
        int lo = 2, hi = top - 1;
        while (lo < hi) {
            int mid = lo + (hi - lo) / 2;
            if (!at(mid) || !at(mid + 1)) return r;
            if (seen[mid] < seen[mid + 1]) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        if (!at(lo)) return r;
    }
    return r;
}

bool checkBounds(const Tables& t, std::string& reason) {
    auto fail = [&](const std::string& what) {
        reason = "init.json: " + what;
        return false;
    };
    const Config& c = t.config;
    // A value passes the bound when its floor does: when it is below 1000^30.
    const cpp_dec_float_50& beyond = beyondBound();
    const std::string boundText = "the bound (" + std::to_string(kBigBoundDigits) + " digits)";
    const std::vector<LevelPoint> takingsPoints = takingsLevels(t.levels);

    const std::pair<const char*, double> factors[] = {{"dead_bonus", c.deadBonus},
                                                      {"gold_bonus", c.goldBonus},
                                                      {"background_blend", c.backgroundBlend}};
    for (const auto& [key, v] : factors) {
        if (v < 0) return fail(std::string("key \"") + key + "\" is negative");
    }
    // One smile adds at most 100 % to the takings (the shipped value is 2 %): larger values
    // pay the bound within a cycle and overflow the result popup's texts.
    if (!(c.goldBonus <= kMaxGoldBonus)) {
        return fail("key \"gold_bonus\" is " + show(c.goldBonus) + ", above " +
                    show(kMaxGoldBonus));
    }
    // The time-away cap lies within a week; an infinite cap would read as no cap at all.
    if (!(c.backgroundTime >= 0 && c.backgroundTime <= kMaxAwayHours)) {
        return fail("key \"background_time\" is " + show(c.backgroundTime) + " hours, outside 0.." +
                    show(kMaxAwayHours));
    }
    const double awayRate = std::max(1.0, c.backgroundBlend);

    cpp_dec_float_50 priceSum = 0;
    for (int p = 0; p < kPlots; ++p) {
        const PlotConfig& h = t.plot(p);
        const ItemEffects effects = itemEffects(t.items, p);
        if (effects.discountUp >= 1) {
            return fail("the discounts of the items for plot " + std::to_string(p) + " sum to " +
                        show(effects.discountUp) + ", not below 1");
        }

        // Opening: free at best, never paid to the player, below the bound.
        const std::string openKeys = keysOf({"price_ini", "price_ini_sub"}, p);
        cpp_int opening = h.openingPrice;
        if (opening < 0) return fail("the opening price of " + openKeys + " is negative");
        // Through its text: the conversion from cpp_int rounds numbers of the bound's size.
        cpp_dec_float_50 openingMost =
            discounted(cpp_dec_float_50(opening.str()), effects.discountDown);
        if (openingMost >= beyond) {
            return fail("the opening price of " + openKeys + " is " + show(openingMost) +
                        ", above " + boundText);
        }

        // Level-ups: at least 1 with every discount, below the bound without them.
        const std::string costKeys =
            keysOf({"levelup_cost_ini", "levelup_cost_ini_sub", "costup", "inflation"}, p);
        const LevelupRange prices = levelupRange(h);
        if (!prices.finite) {
            return fail("the level-up price of " + costKeys + " at level " +
                        std::to_string(prices.badLevel) + " is not a finite number");
        }
        cpp_dec_float_50 least = discounted(prices.min, effects.discountUp);
        if (!(least >= 1)) {
            return fail("the level-up price of " + costKeys + " at level " +
                        std::to_string(prices.minLevel) + " is " + show(least) +
                        " with the discounts, not a positive number of coins");
        }
        cpp_dec_float_50 most = discounted(prices.max, effects.discountDown);
        if (most >= beyond) {
            return fail("the level-up price of " + costKeys + " at level " +
                        std::to_string(prices.maxLevel) + " is " + show(most) + ", above " +
                        boundText);
        }
        priceSum += most;

        // A cycle's takings: at least 1 coin without help, below the bound with every item,
        // the boost and the time-away rate.
        const std::string takingKeys = keysOf({"produce_ini", "produce_ini_sub"}, p);
        for (const LevelPoint& lp : takingsPoints) {
            cpp_dec_float_50 low = takingsAt(h, lp.level, effects.incomeDown * lp.income, 1, 1.0);
            if (!(low >= 1)) {
                return fail("the takings of " + takingKeys + " at level " +
                            std::to_string(lp.level) + " are " + show(low) +
                            ", not a positive number of coins");
            }
            float boosted = lp.income * 3.0f;
            cpp_dec_float_50 high = takingsAt(h, lp.level, effects.incomeUp * boosted, 1, awayRate);
            if (!finite(high) || high >= beyond) {
                return fail("the takings of " + takingKeys + " at level " +
                            std::to_string(lp.level) + " are " + show(high) +
                            " with every item and the boost, above " + boundText);
            }
        }

        // The smile score grows with the level: never negative, below the bound at the top.
        const std::string scoreKeys = keysOf({"gold_blend", "gold_blend_sub"}, p);
        cpp_dec_float_50 score = scoreAt(h, kMaxLevel);
        if (score < 0) return fail("the smile score of " + scoreKeys + " is negative");
        if (!finite(score) || score >= beyond) {
            return fail("the smile score of " + scoreKeys + " at level " +
                        std::to_string(kMaxLevel) + " is " + show(score) + ", above " + boundText);
        }
    }

    // The bonuses are the nine next level-up prices, times kFirstMeetingMultiple (a first
    // meeting) or times "dead_bonus" (Rida's offer).
    const cpp_dec_float_50 firstMeeting = priceSum * kFirstMeetingMultiple;
    if (firstMeeting >= beyond) {
        return fail("the first-meeting bonus (" + std::to_string(kFirstMeetingMultiple) +
                    " x the nine highest level-up prices) is " + show(firstMeeting) + ", above " +
                    boundText);
    }
    cpp_dec_float_50 rida = priceSum * cpp_dec_float_50(c.deadBonus);
    if (!finite(rida) || rida >= beyond) {
        return fail("key \"dead_bonus\" makes Rida's bonus " + show(rida) + ", above " + boundText);
    }
    return true;
}

}  // namespace rules
