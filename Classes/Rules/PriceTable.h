// PriceTable: one plot's undiscounted level-up prices for every level from 1 to kMaxLevel,
// worked out once, in one pass, the first time a price of the plot is asked, so a level-up
// (and a held button that buys a level every repeat) reads its next price instead of working
// out a 50-digit real power. Every price is the one levelupCost's formula gives, digit for
// digit: the pass takes the same decimal steps as the power function does, keeping only what
// is the same for every level of the plot (the logarithm of the growth base and its whole
// powers). Discounts apply on top, as for a price worked out directly.
//
// The game's tables hold one per plot (attached by keepLevelupPrices when they are built); a
// PlotConfig without one works its prices out at each call. A table belongs to the Tables it
// was attached to and is shared by their copies (the configuration they hold is the same).
// Main thread only (it fills itself on first use).
#pragma once

#include <memory>
#include <vector>

#include "Common/BigNumber.h"

namespace rules {

struct PlotConfig;
struct Tables;

class PriceTable {
  public:
    // The price bought at `level` (1..kMaxLevel) as levelupCost gives it, filling the table
    // on the first call; null outside the levels and for a refused price (which levelupCost
    // logs and refuses).
    const cpp_int* at(const PlotConfig& p, int level);
    // Whether the prices have been worked out.
    bool filled() const { return filled_; }
    // The takings base B as a whole number when it is one below 10^40 (then B x level is
    // baseTakings at every level, exactly); null otherwise. Worked out on the first call.
    const cpp_int* wholeTakingsBase(const PlotConfig& p);

  private:
    void fill(const PlotConfig& p);
    bool filled_ = false;
    std::vector<cpp_int> prices_;  // index level - 1; 0 for a refused price
    int takingsKnown_ = -1;        // -1 not yet looked at, 0 not whole, 1 whole
    cpp_int wholeTakings_;
};

// Gives every plot of `t` a price table of its own (replacing any it had).
void keepLevelupPrices(Tables& t);

// levelupCostAt worked out in the pass's steps, for tests: `level` 1..kMaxLevel.
cpp_dec_float_50 tabledLevelupCostAt(const PlotConfig& p, int level);

}  // namespace rules
