// Rewards: what the park earns besides its attractions' cycles, each as one action that changes
// the park and answers what it did — the time away and its doubled return, the boost, Rida's
// coin bonus, a guest kind met for the first time, the tutorial's two bonuses — and the smile
// change's reset and payout.
//
// The game's classes (TimeAway, Boost, RidaBonus, GameManager's first meeting, the tutorial's
// alerts, SmileChange) call these, store the outcome in one batch and play its popups, sounds
// and messages; the balance simulator calls the same ones. Nothing here reads the clock or the
// store: times come in as arguments.
//
// Values in, values out; no state of its own. Any thread.
#pragma once

#include <array>
#include <cstdint>

#include "Rules/ParkState.h"

namespace rules {

// --- time away

// What the time-away credit did.
struct AwayCredit {
    // The seconds credited: the time away, at most the configured cap (awaySeconds()).
    int seconds = 0;
    // Per plot, whether takings were added (to be stored), and what then waits at it.
    std::array<bool, kPlots> credited{};
    std::array<cpp_int, kPlots> waiting{};
    // What waits at the open plots in all, including what waited before the absence.
    cpp_int total = 0;
    // The return popup opens: something waits and the absence was longer than
    // kAwayPopupSeconds.
    bool popup = false;
};
// The time-away credit for an absence from `leftAt` to `now` (seconds since 1970): the seconds
// under the configured cap ("background_time" hours), then each open plot, in plot order, one
// cycle's takings at the configured rate ("background_blend"; every whole cycle for a plot that
// collects by itself), under the one-cycle cap. A clock set back, a time before 1970 or a value
// that is not finite credits nothing (seconds 0, nothing changed, no popup).
AwayCredit creditAway(const Tables& t, Park& park, double now, int64_t leftAt);
// The credit of `seconds` at the configured rate to every open plot (the part of creditAway()
// after the cap); the sum of what then waits at the open plots. Nothing for seconds below 1.
cpp_int timeAway(const Tables& t, Park& park, int seconds);

// What the doubled return (the return popup's video) did.
struct DoubledReturn {
    // Some time away was credited, so every open plot's waiting takings were added once more
    // (without the one-cycle cap); with none, nothing changed at the plots.
    bool added = false;
    std::array<bool, kPlots> credited{};
    // The amount the return popup showed, doubled (held at the bound of big numbers): the
    // doubling of the shown amount happens either way.
    cpp_int shown = 0;
};
// Doubles what waits at every open plot when `creditedSeconds` (the last credit's seconds) is
// above 0, and `shown`.
DoubledReturn doubleReturn(const Tables& t, Park& park, int creditedSeconds, const cpp_int& shown);

// --- the boost (kBoostSeconds long; while it runs every attraction's cycle is halved and its
// takings tripled, plotRates, and guests come every 20 frames instead of 60)
// Whether a boost with the stored end `end` runs at `now` (seconds since 1970). An end of 0 or
// below, an end more than kBoostSeconds after `now` (a clock set back, a value edited by hand),
// a `now` before 1970 or not finite mean none.
bool boostRuns(double now, int64_t end);
// What starting a boost did.
struct BoostStart {
    bool started = false;
    int64_t end = 0;  // now + kBoostSeconds, whole seconds (the value to store)
};
// Starts a boost at `now`: the end is now + kBoostSeconds (a new boost restarts the five
// minutes; it adds nothing to a running one) and the park's boost is on. Refused (the park
// unchanged) when `now` or its end is no usable time (before 1970, after the year 9999 or not
// finite).
BoostStart startBoost(Park& park, double now);

// --- Rida's bonus
// The coins Rida offers for a video: floor("dead_bonus" x the sum of every plot's next level-up
// price), an empty plot counting 0 (ridaBonus()). 0 with every plot empty or a multiple that is
// not finite or is negative. Keeps the plots' next prices worked out (nextLevelupSum()).
cpp_int ridaOffer(const Tables& t, Park& park);
// Rida's bonus paid: `bonus` is added to the money (held within 0 and the bound); the money
// after it.
cpp_int payRidaBonus(Park& park, const cpp_int& bonus);

// --- a guest kind met for the first time
// What a first meeting did.
struct Meeting {
    bool first = false;    // the kind was not met before (and is from now on)
    cpp_int sum = 0;       // the sum of every plot's next level-up price (an empty plot 0)
    cpp_int credited = 0;  // kFirstMeetingFactor x sum, added to the money (held at the bound)
};
// The first meeting's bonus: kFirstMeetingFactor x the sum of every plot's next level-up price
// (an empty plot 0) added to the money (held at the bound); the sum.
cpp_int firstMeetingBonus(const Tables& t, Park& park);
// Guest kind `kind` (0..36) is met: the first time, it is recorded as met and
// kFirstMeetingFactor x the sum of the next level-up prices is added to the money. Refused
// (nothing changed, `first` false): a kind met before or outside 0..36.
Meeting meetGuest(const Tables& t, Park& park, int kind);

// --- the tutorial's bonuses
// One tutorial bonus: kTutorialBonusCoins added to the money; the coins paid.
cpp_int payTutorialBonus(Park& park);

// --- the smile change
// What the smile change's reset did.
struct SmileChangeOutcome {
    cpp_int score = 0;   // the park's score, credited as smiles (held at the bound)
    cpp_int smiles = 0;  // the smile balance after it, which is also the new bonus base
    int changes = 0;     // smile changes so far, this one included (held at INT32_MAX)
    // The owned flags to clear in the store (every row of the table); the park's own flags
    // read as before until the rebuild that follows the change reads the cleared ones
    // (clearItems()).
    int itemsCleared = 0;
};
// The reset: the park's score is added to the smiles, the whole smile balance becomes the bonus
// base, the money is 0, every plot is empty at level 0 with nothing waiting, and the count of
// changes grows by one. Power-ups, gold smiles, the guests met and the boost stay; the owned
// items stay owned until the rebuild. It refuses nothing: whether the change is offered (score
// at least kResetScore) is the caller's to ask.
SmileChangeOutcome changeSmiles(const Tables& t, Park& park);
// What the rebuild after a smile change reads back of the items: none owned.
void clearItems(Park& park);
// The smile change and its rebuild at once, for a program without a stage (changeSmiles(),
// then clearItems()); the smiles credited.
cpp_int smileChange(const Tables& t, Park& park);

}  // namespace rules
