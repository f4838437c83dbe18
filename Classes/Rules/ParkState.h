// ParkState: the park's economy as a value — the nine plots' type, level, look version,
// takings, cycle position and smile-change touches, the owned items, the power-ups, the
// balances, the smile bonus, the gold smiles and the guest kinds met — and the player's
// actions and the passing of time on its plots: opening, level-ups, collecting, frames, a
// guest's speed-up and the smile change's touches. Purchases and the time skip are
// Purchases.h's; the time away, the boost, Rida's bonus, first meetings, the tutorial's bonuses
// and the smile change's reset are Rewards.h's.
//
// The running game owns one Park (GameManager::park()); each House is a view of one of its
// plots. An action is one call that changes the park and answers what happened (an outcome:
// the price paid, the milestone reached, the look renewed, the takings added); the caller
// writes the outcome to the store and plays its effects (boards, messages, sounds). Nothing
// here draws, plays or stores, so that a program without a stage (the balance simulator)
// plays the same economy through the same calls.
//
// Values; no state of its own. Any thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "Common/BigNumber.h"
#include "Rules/Economy.h"
#include "Rules/ParkConstants.h"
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
    // The next level-up's price as the plot last worked it out (none: refused); kept until the
    // next level-up, a level set from outside or an item bought (a discount lowers it).
    LevelupPrice nextCost;
    bool nextCostValid = false;
    // Smile-change touches received (0..kResetTouches); a new park starts at 0.
    int touches = 0;
};

struct Park {
    std::array<PlotState, kPlots> plots{};
    Owned owned;
    int powerup = 0;  // the stored count; the takings use at least 1 (powerups())
    cpp_int money = 0;
    cpp_int smiles = 0;
    cpp_dec_float_50 bonusAdd = 0;  // the smiles feeding the takings bonus
    // The gold smile balance (0..INT32_MAX); the advertising bridge reads it through
    // AdUtils::getItemNum.
    int goldSmiles = 0;
    // A boost runs: the rates read it. The game's boost clock is the stored end, so the game
    // sets this from the clock before an action that reads the rates
    // (GameManager::clockedPark); startBoost() sets it, a skip of more than 3 hours clears it.
    bool boost = false;
    int changes = 0;  // smile changes so far ("around")
    // Guest kinds 0..36 met (each pays its first-meeting bonus once).
    std::array<bool, kGuestKinds> humanHistory{};

    int powerups() const { return powerup < 1 ? 1 : powerup; }
};

// A signed amount added to the money / the smiles, held within 0 and the bound of big numbers.
// Every change of a balance goes through these.
void addMoney(Park& park, const cpp_int& x);
void addSmiles(Park& park, const cpp_int& x);

// An empty park for the tables: nothing open, no item owned.
Park newPark(const Tables& t);

// What one plot's cycle arithmetic needs at this moment.
struct CycleFactors {
    const PlotConfig* config = nullptr;
    int level = 0;
    float itemIncome = 1;
    float levelIncome = 1;
    // The smile bonus: `bonus` (1 when unset), or what `bonusOf` answers when it is set (asked
    // once, when takings are first computed, so that a frame without takings does not work it
    // out; the factors are made for every frame, most of which credit nothing).
    mutable std::optional<cpp_dec_float_50> bonus;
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
// What one cycle update did. True (as a bool) when takings were added: the caller stores them.
struct CycleOutcome {
    bool added = false;
    // A jump of frames with whole seconds in it credits those seconds in bulk: the progress the
    // plot had then (after the frames within a second, held at the cycle), which a gauge shows
    // for that moment. -1 for any other update.
    int jumpProgress = -1;
    explicit operator bool() const { return added; }
};
// One cycle update of an open plot with cycle length `cycle`: `seconds` >= 1 credits time in
// bulk at `rate` (one cycle unless collecting by itself or `multi`); else `frames` >= 1 jumps
// that many frames (whole seconds of them credited in bulk); else one ordinary frame.
CycleOutcome updateCycle(PlotState& s, const CycleFactors& f, int cycle, int seconds, double rate,
                         bool multi, int frames);

// The discounted price of the plot's next level-up (none when the plot is empty or the price
// refused), kept in the plot's state until its next level-up.
LevelupPrice nextLevelupPrice(const Tables& t, Park& park, int plot);
// The same as the board shows it: 0 for no price. (Arguments in the order of the other
// nextLevelupCost: tables, plot, the level's holder, the owned items.)
cpp_int nextLevelupCost(const Tables& t, int plot, PlotState& s, const Owned& owned);
// Forgets every plot's kept next price (the owned items changed: a discount lowers them).
void forgetPrices(Park& park);

// --- the player's actions
// Why an action changed nothing.
enum class Refusal {
    None,      // done
    NoPlot,    // the plot is not one of 0..kPlots-1
    NotEmpty,  // opening a plot that is open (or was opened before)
    NotOpen,   // a level-up or a touch on an empty plot
    TopLevel,  // a level-up at kMaxLevel
    NoPrice,   // the level-up's price is refused (no positive finite number below the bound)
    Money,     // the money does not cover the price
    Done,      // a smile-change touch on an attraction that had all its touches
};

// What a level-up did. True (as a bool) when it was done.
struct LevelupOutcome {
    bool done = false;
    Refusal refused = Refusal::None;
    cpp_int price = 0;  // charged (0 for the free first level of an opening)
    int oldLevel = 0;
    int newLevel = 0;
    // The milestone of the new level (its message), null when there is none.
    const LevelMilestone* milestone = nullptr;
    // The milestone is of another look version: the attraction was renewed, oldRank -> newRank.
    bool renewed = false;
    int oldRank = 1;
    int newRank = 1;
    // The takings of the new level without any factor, floor(B x newLevel) (Rida's comment).
    cpp_int baseTakings = 0;
    explicit operator bool() const { return done; }
};

// What an opening did. True (as a bool) when it was done.
struct OpenOutcome {
    bool done = false;
    Refusal refused = Refusal::None;
    cpp_int price = 0;  // the discounted opening price charged (0: free)
    // The free first level the opening gives (its milestone, when level 1 has one).
    LevelupOutcome level;
    explicit operator bool() const { return done; }
};

// What a smile-change touch did. True (as a bool) when it counted.
struct TouchOutcome {
    bool done = false;
    Refusal refused = Refusal::None;
    int touches = 0;         // the attraction's touches after this one
    bool completed = false;  // this touch was the last one needed
    cpp_int score = 0;       // the attraction's smile score, credited once when completed
    explicit operator bool() const { return done; }
};

// Plot `plot` is empty, never opened, and the money covers its opening price.
bool canOpen(const Tables& t, Park& park, int plot);
// The money covers plot `plot`'s next level-up price and that price is not refused (at
// kMaxLevel too: the level is not asked).
bool affordsLevelUp(const Tables& t, Park& park, int plot);
// A level-up of plot `plot` would be done: it is open, below kMaxLevel, and affordsLevelUp().
bool canLevelUp(const Tables& t, Park& park, int plot);

// Opens empty plot `plot`: charges the opening price, gives the free first level (and its
// milestone), sets the look version and switches automatic collecting on when an owned item
// aims at the plot. Refused (NoPlot, NotEmpty, Money) with nothing changed.
OpenOutcome open(const Tables& t, Park& park, int plot);
// One level-up of open plot `plot` (a press or a repeat of a held button): charges the next
// price, raises the level, renews the look at a milestone of another version and forgets the
// kept price. Refused (NoPlot, NotOpen, TopLevel, NoPrice, Money) with nothing changed.
LevelupOutcome levelUp(const Tables& t, Park& park, int plot);
// (Purchases, the time skip among them, are Purchases.h's.)
// Collects what waits at plot `plot` (a tap, or a swipe entering it): credits the takings to
// the money and starts the next cycle. What was collected; 0, with nothing changed, for an
// empty plot, no takings or a plot outside 0..kPlots-1.
cpp_int collect(Park& park, int plot);
// One smile-change touch on plot `plot`: counts it; the last of kResetTouches answers the
// attraction's smile score (which the caller adds to the change's total). Refused (NoPlot,
// NotOpen, Done) with nothing changed.
TouchOutcome smileTouch(const Tables& t, Park& park, int plot);

// --- time
// One cycle update of open plot `plot` with `rates` (the plot's rates of this moment, as the
// caller derived or kept them): seconds >= 1 credits time in bulk at `rate` (one cycle unless
// collecting by itself or `multi`); else frames >= 1 jumps that many frames; else one ordinary
// frame (see updateCycle). Automatic collecting is switched on first when an owned item aims
// at the plot. Nothing, answered as no takings added, for an empty plot or one outside
// 0..kPlots-1.
CycleOutcome runCycle(const Tables& t, Park& park, int plot, const PlotRates& rates, int seconds,
                      double rate, bool multi, int frames);
// A guest's speed-up of plot `plot` by `frames` frames: the jump of runCycle().
CycleOutcome speedup(const Tables& t, Park& park, int plot, const PlotRates& rates, int frames);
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
// Whether the park's score reaches kResetScore, so that the smile change is offered. `scores`
// holds each open plot's smile score (score() of its level; the game passes the copies its plots
// keep, as this is asked every frame) and null for a plot that is not open. The sum stops growing
// once it reaches the bound, since scores that are not negative cannot bring it back below; a
// negative score (a table no build writes) makes it the whole sum.
bool reachesResetScore(const std::array<const cpp_int*, kPlots>& scores);
// The sum of the open plots' next level-up prices (addBonus's sum, Rida's base).
cpp_int nextLevelupSum(const Tables& t, Park& park);
// (The reset itself is Rewards.h's changeSmiles().)

}  // namespace rules
