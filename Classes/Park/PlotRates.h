// PlotRates: the factors of one plot's takings cycle — the cycle length in frames and the item
// and level multipliers — as plain arithmetic on what they depend on: the plot, its level, the
// owned items, the power-ups, a running boost, the plot's configured cycle seconds and the
// item and level tables. Nothing here reads the game's state or draws: the caller gathers the
// inputs (RateInputs) and the function answers; RateCache keeps the last answer and derives it
// again only when an input differs, so a plot does not re-read its tables every frame.
//
// Ownership and lifecycle: values. A RateCache belongs to its plot. Main thread only (the
// tables are read through MasterData).
#pragma once

#include <vector>

#include "MasterData.h"

struct RateInputs {
    int plot = 0;
    int level = 0;
    // Row i of the item table is owned; rows beyond the vector are not.
    std::vector<bool> owned;
    // The power-up count as the takings use it (at least 1).
    int powerup = 1;
    bool boost = false;
    // The plot's configured cycle, seconds ("produce_interval").
    double produceInterval = 0;
    // MasterData::revision() of the tables read.
    unsigned tables = 0;

    // Equal inputs give equal rates (the cycle seconds compare bit for bit, so a NaN from the
    // configuration is equal to itself).
    bool sameAs(const RateInputs& other) const;
};

struct PlotRates {
    // Products of the owned items aimed at this plot or at all (effect types 0 and 1); the
    // income includes the power-ups.
    float itemTime = 1;
    float itemIncome = 1;
    // Products of the level milestones reached (effect types 0 and 1); the income includes the
    // boost's threefold takings.
    float levelTime = 1;
    float levelIncome = 1;
    // The cycle in frames: seconds x 60 x the time factors, halved by a boost, cut to whole
    // frames and held between 1 and kMaxCycleFrames.
    int cycleFrames = 1;
    // An owned item (effect type 2) aimed at this very plot collects for it.
    bool autoCollect = false;
};

// Cycle lengths beyond this are data errors (years of frames); they are held here so that
// the frame arithmetic cannot overflow.
constexpr int kMaxCycleFrames = 1000000000;

PlotRates computePlotRates(const RateInputs& in);

// The factors of the level table's rows reached at `level` ("lv" <= level): the products of
// the cycle-time factors (effect type 0) and of the takings factors (effect type 1), in single
// precision. The configuration check evaluates with it too.
void levelFactors(const std::vector<MasterRow>& levels, int level, float& time, float& income);

class RateCache {
  public:
    // The rates for `in`: the kept ones while `in` equals the inputs they came from.
    const PlotRates& get(const RateInputs& in);
    // How many times the rates were derived (tests count it).
    unsigned computations() const { return computations_; }

  private:
    bool valid_ = false;
    RateInputs key_;
    PlotRates value_;
    unsigned computations_ = 0;
};
