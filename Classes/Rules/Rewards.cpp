/*
 * Credits the park for absences, guests, videos and the tutorial, and resets it for a smile
 * change. An absence goes from two times to capped seconds to the open plots' waiting takings, and
 * the seconds it reports decide whether a later doubling touches the plots. The guest and Rida
 * bonuses both start from the sum of the next level-up prices and end in the money.
 */
#include "Rules/Rewards.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Numbers.h"

namespace rules {

// ---------------------------------------------------------------- time away

namespace {

// The credit of `seconds` at the configured rate to every open plot; which plots had takings
// added, and the sum of what then waits at the open plots.
cpp_int creditSeconds(const Tables& t, Park& park, int seconds, std::array<bool, kPlots>& added) {
    // Entries of `added` are written for open plots only, so the caller passes the array cleared.
    cpp_int total = 0;
    for (int p = 0; p < kPlots; ++p) {
        PlotState& s = park.plots[static_cast<size_t>(p)];
        if (s.type < 0) continue;
        const PlotRates r = ratesOf(t, park, p);
        autocheck(s, r);
        added[static_cast<size_t>(p)] =
            static_cast<bool>(updateCycle(s, factorsOf(t, park, p, r), r.cycleFrames, seconds,
                                          t.config.backgroundBlend, false, 0));
        // Read after the credit, so earlier takings count: 30 waiting and 20 added make 50 here.
        total = addBounded(total, s.resource);
    }
    return total;
}

}  // namespace

cpp_int timeAway(const Tables& t, Park& park, int seconds) {
    std::array<bool, kPlots> added{};
    return creditSeconds(t, park, seconds, added);
}

AwayCredit creditAway(const Tables& t, Park& park, double now, int64_t leftAt) {
    AwayCredit c;
    c.seconds = awaySeconds(now, leftAt, t.config.backgroundTime);
    if (c.seconds <= 0) return c;
    c.total = creditSeconds(t, park, c.seconds, c.credited);
    for (int p = 0; p < kPlots; ++p)
        c.waiting[static_cast<size_t>(p)] = park.plots[static_cast<size_t>(p)].resource;
    c.popup = c.total > 0 && c.seconds > kAwayPopupSeconds;
    return c;
}

DoubledReturn doubleReturn(const Tables& t, Park& park, int creditedSeconds, const cpp_int& shown) {
    DoubledReturn d;
    // Doubled before the early return, so 500 shown becomes 1000 even when no seconds were
    // credited and the plots stay as they are.
    d.shown = clampToBound(shown * 2);
    if (creditedSeconds <= 0) return d;
    d.added = true;
    for (int p = 0; p < kPlots; ++p) {
        PlotState& s = park.plots[static_cast<size_t>(p)];
        if (s.type < 0) continue;
        // Added as the credit of every cycle is: without the one-cycle cap.
        addTakings(s, s.resource, factorsOf(t, park, p, ratesOf(t, park, p)), true);
        d.credited[static_cast<size_t>(p)] = true;
    }
    return d;
}

// ---------------------------------------------------------------- the boost

bool boostRuns(double now, int64_t end) {
    if (!std::isfinite(now) || now < 0) return false;
    // With a boost of 300 seconds and `now` at 1000, an end of 1300 runs and 1301 is refused.
    if (end <= 0 || static_cast<double>(end) > now + kBoostSeconds) return false;
    return now < static_cast<double>(end);
}

BoostStart startBoost(Park& park, double now) {
    BoostStart b;
    // Checked before the cast below, because converting a double that is not finite or is out of
    // range to an integer is undefined.
    if (!engine::isUsableTime(now) || !engine::isUsableTime(now + kBoostSeconds)) return b;
    b.started = true;
    // Dropping the fraction keeps the end within what boostRuns accepts: started at 1000.9 it is
    // 1300, under the limit of 1300.9, where rounding up to 1301 would be refused.
    b.end = static_cast<int64_t>(now) + kBoostSeconds;
    park.boost = true;
    return b;
}

// ---------------------------------------------------------------- Rida's bonus

cpp_int ridaOffer(const Tables& t, Park& park) {
    return ridaBonus(nextLevelupSum(t, park), t.config.deadBonus);
}

cpp_int payRidaBonus(Park& park, const cpp_int& bonus) {
    addMoney(park, bonus);
    return park.money;
}

// ---------------------------------------------------------------- first meeting

cpp_int firstMeetingBonus(const Tables& t, Park& park) {
    const cpp_int sum = nextLevelupSum(t, park);
    addMoney(park, kFirstMeetingFactor * sum);
    // The sum goes back without the factor; meetGuest multiplies it again to report the credit.
    return sum;
}

Meeting meetGuest(const Tables& t, Park& park, int kind) {
    Meeting m;
    if (kind < 0 || kind >= kGuestKinds || park.humanHistory[static_cast<size_t>(kind)]) return m;
    // The flag makes the bonus a single payment: a second call for this kind leaves at the test
    // above.
    park.humanHistory[static_cast<size_t>(kind)] = true;
    m.first = true;
    m.sum = firstMeetingBonus(t, park);
    m.credited = kFirstMeetingFactor * m.sum;
    return m;
}

// ---------------------------------------------------------------- tutorial

cpp_int payTutorialBonus(Park& park) {
    addMoney(park, kTutorialBonusCoins);
    return kTutorialBonusCoins;
}

// ---------------------------------------------------------------- smile change

SmileChangeOutcome changeSmiles(const Tables& t, Park& park) {
    SmileChangeOutcome o;
    // The score is taken first, while the money and plots it may draw on are still there.
    o.score = parkScore(t, park);
    park.money = 0;
    addSmiles(park, o.score);
    o.smiles = park.smiles;
    // Follows the credit, so the base includes the new score: 40 smiles and a score of 10 give 50.
    park.bonusAdd = cpp_dec_float_50(park.smiles);
    for (PlotState& s : park.plots) s = PlotState();
    // The number of flags, owned or not, since the store clears each row.
    o.itemsCleared = static_cast<int>(park.owned.size());
    if (park.changes < INT32_MAX) park.changes += 1;
    o.changes = park.changes;
    return o;
}

// The flags are set to false but not removed, because buy() refuses a row beyond their size.
void clearItems(Park& park) {
    std::fill(park.owned.begin(), park.owned.end(), false);
}

cpp_int smileChange(const Tables& t, Park& park) {
    const cpp_int score = changeSmiles(t, park).score;
    clearItems(park);
    return score;
}

}  // namespace rules
