// ConfigBounds: the configuration's check of what its values produce, evaluated with the park's
// own price and takings functions (Economy.h) on the typed tables the values make,
// every item of the item table counted as owned (every item can be bought, and a check that
// passes with all of them passes with any subset):
//
//   - "dead_bonus", "gold_bonus" and "background_blend" are not negative, "gold_bonus" is at
//     most kMaxGoldBonus and "background_time" lies within 0..kMaxAwayHours hours;
//   - on every plot, at every level from 1 to kMaxLevel: the discounts of the items sum below
//     1; the opening price is not negative (0 opens for free) and below the bound of big
//     numbers (BigNumber.h: 1000^30 - 1) even with a surcharge item; the level-up price is a
//     finite number, at least 1 coin with every discount and below the bound without them; a
//     cycle's takings are at least 1 coin without items or boost, and below the bound with
//     every item, the boost and the time-away rate; the smile score is not negative and below
//     the bound;
//   - the bonuses made of the nine highest level-up prices (kFirstMeetingMultiple x their sum
//     at a first meeting, "dead_bonus" x their sum for Rida) stay below the bound.
//
// Every level: the takings and the score are the level times a factor that changes only at a
// row of the level table, and the level-up price rises to one peak at most, so their extremes
// over the levels lie at a few levels the check finds (the argument is written beside the
// functions, and tests fail when a formula stops having that shape).
//
// The configuration's reader (GameData) runs it on every body after the key rules; a body that
// breaks one is refused like any other, the reason naming the keys.
//
// Free functions of values; no state. Any thread.
#pragma once

#include <string>

#include "Rules/Tables.h"

namespace rules {

// The largest "gold_bonus", the value of one smile (1 = +100 %).
constexpr double kMaxGoldBonus = 1.0;
// A guest kind met for the first time pays this many times the sum of the nine next level-up
// prices.
constexpr int kFirstMeetingMultiple = 4;

// The smallest and largest undiscounted level-up price of plot `p` over the levels
// 1..kMaxLevel (levelupCostAt), each at the first level the check met it at; or, when some
// level's price is no finite number, `finite` false and that level. The check's own evaluation,
// which looks at a few levels only where the curve's shape allows (see ConfigBounds.cpp).
struct LevelupRange {
    cpp_dec_float_50 min = 0, max = 0;
    int minLevel = 1, maxLevel = 1;
    bool finite = true;
    int badLevel = 0;
};
LevelupRange levelupRange(const PlotConfig& p);

// Whether the values of `t` (its configuration, with the item and level tables it was built
// with) keep every bound of the overview. False with `reason` ("init.json: ..." naming the keys,
// the level and the value) at the first bound broken, in the order of the overview (plot by
// plot in the middle).
bool checkBounds(const Tables& t, std::string& reason);

}  // namespace rules
