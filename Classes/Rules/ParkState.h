// ParkState: the park's economy as a value — the nine plots' type, level, look version,
// takings and cycle position, the owned items, the power-ups, the balances and the smile
// bonus — and the player's actions and the passing of time on it: opening, level-ups,
// purchases, collecting, frames, time in bulk (time away, a time skip) and the smile change.
// The cycle rules here (CycleFactors, addTakings, updateCycle) are the ones House runs for its
// own plot; the actions follow what House, GameManager and the shop do, without boards,
// popups, sounds or the store, so that a program without a stage (the balance simulator) plays
// the same economy.
//
// Values; no state of its own. Any thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "Common/BigNumber.h"
#include "Rules/Economy.h"
#include "Rules/Tables.h"

namespace rules {

// One plot's economy.
struct PlotState {
    int type = -1;  // -1 empty, else the plot index
    int level = 0;  // 0 on an empty plot never opened, 1..999 open
    int rank = 1;   // the look version
    cpp_int resource = 0;
    // Frames into the current cycle; `ready`: a full cycle's takings wait (an ordinary plot
    // then stops until collected).
    int progress = 1;
    bool ready = false;
    bool autoCollect = false;
    // The next level-up's price as the plot last worked it out; kept until the next level-up
    // or a discount item bought (which lowers it).
    cpp_int nextCost = 0;
    bool nextCostValid = false;
};

// Guest kinds 0..36 (36 is Rida).
constexpr int kGuestKinds = 37;

struct Park {
    std::array<PlotState, kPlots> plots{};
    Owned owned;
    int powerup = 0;  // the stored count; the takings use at least 1 (powerups())
    cpp_int money = 0;
    cpp_int smiles = 0;
    cpp_dec_float_50 bonusAdd = 0;  // the smiles feeding the takings bonus
    int goldSmiles = 0;
    bool boost = false;
    int changes = 0;  // smile changes so far
    // Guest kinds 0..36 met (each pays its first-meeting bonus once).
    std::array<bool, kGuestKinds> humanHistory{};

    int powerups() const { return powerup < 1 ? 1 : powerup; }
};

// An empty park for the tables: nothing open, no item owned.
Park newPark(const Tables& t);

// What one plot's cycle arithmetic needs at this moment.
struct CycleFactors {
    const PlotConfig* config = nullptr;
    int level = 0;
    float itemIncome = 1;
    float levelIncome = 1;
    // The smile bonus: `bonus`, or what `bonusOf` answers when it is set (asked once, when
    // takings are first computed, so that a frame without takings does not work it out).
    mutable cpp_dec_float_50 bonus = 1;
    mutable std::function<cpp_dec_float_50()> bonusOf;
    // One cycle's takings at `rate` with these factors.
    cpp_int takings(double rate) const;
};

// The rates of plot `plot` of the park at this moment (its level, the owned items, the
// power-ups, the boost).
PlotRates ratesOf(const Tables& t, const Park& park, int plot);
// (The factors refer to `t` and `park`, which must outlive them.)
CycleFactors factorsOf(const Tables& t, const Park& park, int plot, const PlotRates& rates);
// Switches automatic collecting on for good once an owned item aims at the plot (and the plot
// stops waiting as full).
void autocheck(PlotState& s, const PlotRates& rates);

// Adds `amount` to the plot's takings: an ordinary call (neither collecting by itself nor
// `multi`) adds at most up to one cycle's takings at rate 1 and leaves the plot full (`ready`);
// takings already above that stay. Never below 0.
void addTakings(PlotState& s, cpp_int amount, const CycleFactors& f, bool multi);
// One cycle update of an open plot with cycle length `cycle`: `seconds` >= 1 credits time in
// bulk at `rate` (one cycle unless collecting by itself or `multi`); else `frames` >= 1 jumps
// that many frames (whole seconds of them credited in bulk); else one ordinary frame. True
// when takings were added (the caller stores them).
bool updateCycle(PlotState& s, const CycleFactors& f, int cycle, int seconds, double rate,
                 bool multi, int frames);

// The discounted price of the plot's next level-up (0 when empty or refused), kept in the
// plot's state until its next level-up.
cpp_int nextLevelupCost(const Tables& t, const Owned& owned, int plot, PlotState& s);

// --- the player's actions; each false (nothing changed) when it is not possible.
// Opens empty plot `plot` when the money covers its opening price.
bool open(const Tables& t, Park& park, int plot);
// One level-up of open plot `plot` when the money covers the price and the level is below 999.
bool levelUp(const Tables& t, Park& park, int plot);
// (Purchases, the time skip among them, are Purchases.h's.)
// Collects what waits at plot `plot`; what was collected (0 for nothing).
cpp_int collect(Park& park, int plot);

// --- time
// One frame of every open plot.
void stepFrame(const Tables& t, Park& park);
// `frames` frames of every open plot, with the rates of this moment: the same as that many
// stepFrame() calls, in time independent of `frames`.
void advanceFrames(const Tables& t, Park& park, int64_t frames);
// (The time away is Rewards.h's.)
// What a rebuild of the park does to the plots' cycles (new attractions from the store):
// ordinary plots with takings waiting show full, every cycle starts afresh.
void rebuild(const Tables& t, Park& park);

// --- the smile change
// The park's score: the smile scores of the open plots.
cpp_int parkScore(const Tables& t, const Park& park);
// The sum of the open plots' next level-up prices (addBonus's sum, Rida's base).
cpp_int nextLevelupSum(const Tables& t, Park& park);
// (The reset itself is Rewards.h's changeSmiles().)

}  // namespace rules
