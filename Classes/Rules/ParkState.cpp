/*
 * Runs the plots' cycles and the player's actions on a Park that the caller owns, with the
 * formulas taken from Economy.h. Time goes from a plot's rates and factors into updateCycle, which
 * credits takings to the plot, and collect later moves them to the money. advanceFrames reaches
 * the same state by arithmetic, so a change to the frame rules in updateCycle, autocheck or
 * addTakings must be matched there. Opening, levelling up and touching check their conditions
 * before changing anything. A plot's kept price is trusted while its flag is set, so the flag must
 * be cleared when the level or the owned items change.
 */
#include "Rules/ParkState.h"

#include <algorithm>
#include <climits>

namespace rules {

Park newPark(const Tables& t) {
    Park p;
    p.owned.assign(static_cast<size_t>(t.itemCount()), false);
    return p;
}

cpp_int CycleFactors::takings(double rate) const {
    if (!config) return 0;
    if (bonusOf) {
        bonus = bonusOf();
        // Asked once: the bonus does not change within one update.
        bonusOf = nullptr;
    }
    if (!bonus) bonus = cpp_dec_float_50(1);
    return cycleTakings(*config, level, itemIncome, levelIncome, *bonus, rate);
}

// The tables number and the owned revision stay 0: they only serve to compare inputs, and
// plotRates is called directly here, so each call derives the rates afresh.
PlotRates ratesOf(const Tables& t, const Park& park, int plot) {
    RateInputs in;
    in.plot = plot;
    in.level = park.plots[static_cast<size_t>(plot)].level;
    in.owned = park.owned;
    in.powerup = park.powerups();
    in.boost = park.boost;
    in.produceInterval = t.plot(plot).raw.produce_interval;
    return plotRates(t, in);
}

CycleFactors factorsOf(const Tables& t, const Park& park, int plot, const PlotRates& rates) {
    CycleFactors f;
    f.config = &t.plot(plot);
    f.level = park.plots[static_cast<size_t>(plot)].level;
    f.itemIncome = rates.itemIncome;
    f.levelIncome = rates.levelIncome;
    // Worked out only when takings are (most frames complete no cycle).
    f.bonusOf = [&t, &park] { return getBonus(t, park.owned, park.bonusAdd); };
    return f;
}

// Clearing `ready` matters: updateCycle completes no cycle while it is set, so a plot that was
// full would never collect by itself. Takings already waiting stay in the plot.
void autocheck(PlotState& s, const PlotRates& rates) {
    if (s.autoCollect || !rates.autoCollect) return;
    s.autoCollect = true;
    s.ready = false;
}

void addTakings(PlotState& s, cpp_int amount, const CycleFactors& f, bool multi) {
    if (!s.autoCollect && !multi) {
        // The cap is one cycle at rate 1 whatever rate earned `amount`. With a cap of 100 and 80
        // waiting, an amount of 50 is cut to 20.
        s.ready = true;
        // The cap limits what this cycle adds; takings already waiting above it stay.
        amount = cappedAddition(s.resource, amount, f.takings(1.0));
    }
    s.resource = addBounded(s.resource, amount);
    if (s.resource < 0) s.resource = 0;
}

CycleOutcome updateCycle(PlotState& s, const CycleFactors& f, int cycle, int seconds, double rate,
                         bool multi, int frames) {
    CycleOutcome out;
    bool& added = out.added;
    // Holding the progress at the cycle first keeps the additions below from overflowing, even
    // from the INT_MAX that rebuild() sets, and lets a full plot sit at cycle + 1 between frames.
    s.progress = std::min(s.progress, cycle);
    if (seconds >= 1) {
        // The count is 0 when the time is shorter than a cycle: 30 seconds of a 3600-frame cycle
        // make half a cycle, so nothing is credited and the progress is left alone.
        cpp_int count = bulkCycles(seconds, cycle, s.autoCollect, multi);
        if (count > 0) {
            s.progress = cycle;
            addTakings(s, f.takings(rate) * count, f, multi);
            added = true;
        }
    } else if (frames >= 1) {
        // A jump of 150 frames from progress 10 in a 60-frame cycle first moves to 40, which
        // becomes jumpProgress, then credits the 2 whole seconds as 2 cycles. The inner call
        // passes `multi` as true, so the one-cycle cap does not apply.
        s.progress += frames % 60;
        int whole = frames / 60;
        if (whole > 0) {
            out.jumpProgress = std::min(s.progress, cycle);
            added = updateCycle(s, f, cycle, whole, 1.0, true, 0).added;
        }
    } else if (s.progress % cycle == 0 && !s.ready) {
        addTakings(s, f.takings(rate), f, false);
        added = true;
        if (s.autoCollect) {
            s.ready = false;
            s.progress = 0;
        }
    }
    s.progress += 1;
    return out;
}

namespace {

bool validPlot(int plot) {
    return plot >= 0 && plot < kPlots;
}

// The plot's kept price, worked out when it is not kept; null for an empty plot. A reference:
// a late price has many digits, and the level-up mode asks for it every frame.
const LevelupPrice& keptPriceRef(const Tables& t, int plot, PlotState& s, const Owned& owned) {
    static const LevelupPrice none;
    if (s.type < 0) return none;
    // A refused price is kept too, as an empty value with the flag set, so it is not worked out
    // again on every call.
    if (!s.nextCostValid) {
        s.nextCost = rules::nextLevelupPrice(t, plot, s.level, owned);
        s.nextCostValid = true;
    }
    return s.nextCost;
}

LevelupPrice keptPrice(const Tables& t, int plot, PlotState& s, const Owned& owned) {
    return keptPriceRef(t, plot, s, owned);
}

}  // namespace

LevelupPrice nextLevelupPrice(const Tables& t, Park& park, int plot) {
    if (!validPlot(plot)) return std::nullopt;
    return keptPrice(t, plot, park.plots[static_cast<size_t>(plot)], park.owned);
}

cpp_int nextLevelupCost(const Tables& t, int plot, PlotState& s, const Owned& owned) {
    return keptPrice(t, plot, s, owned).value_or(0);
}

void forgetPrices(Park& park) {
    for (PlotState& s : park.plots) s.nextCostValid = false;
}

void addMoney(Park& park, const cpp_int& x) {
    park.money = addBounded(park.money, x);
    if (park.money < 0) park.money = 0;
}

void addSmiles(Park& park, const cpp_int& x) {
    park.smiles = addBounded(park.smiles, x);
    if (park.smiles < 0) park.smiles = 0;
}

namespace {

// The level-up itself once allowed (level 0 -> 1 is the free opening level): the price, the
// level, a renewal of the look at a milestone of another version.
LevelupOutcome addLevel(const Tables& t, Park& park, int plot, const cpp_int& price) {
    PlotState& s = park.plots[static_cast<size_t>(plot)];
    LevelupOutcome out;
    out.done = true;
    out.price = price;
    out.oldLevel = s.level;
    out.oldRank = s.rank;
    if (price > 0) addMoney(park, -price);
    s.level += 1;
    if (const LevelMilestone* m = milestoneAt(t, s.level)) {
        out.milestone = m;
        // Away from a milestone the look stays as it is, even if the stored rank differs from what
        // rankOf would give.
        if (m->version != s.rank) {
            out.renewed = true;
            s.rank = rankOf(t, s.level, s.rank);
        }
    }
    s.nextCostValid = false;
    out.newLevel = s.level;
    out.newRank = s.rank;
    out.baseTakings = baseTakings(t.plot(plot), s.level);
    return out;
}

}  // namespace

bool canOpen(const Tables& t, Park& park, int plot) {
    if (!validPlot(plot)) return false;
    const PlotState& s = park.plots[static_cast<size_t>(plot)];
    return s.type < 0 && s.level == 0 && park.money >= openingPrice(t, plot, park.owned);
}

bool affordsLevelUp(const Tables& t, Park& park, int plot) {
    if (!validPlot(plot)) return false;
    const LevelupPrice& price =
        keptPriceRef(t, plot, park.plots[static_cast<size_t>(plot)], park.owned);
    return price && park.money >= *price;
}

bool canLevelUp(const Tables& t, Park& park, int plot) {
    if (!validPlot(plot)) return false;
    const PlotState& s = park.plots[static_cast<size_t>(plot)];
    // The price is asked last, so an empty plot or one at the top level never has it worked out
    // here.
    return s.type >= 0 && s.level >= 1 && s.level < kMaxLevel && affordsLevelUp(t, park, plot);
}

OpenOutcome open(const Tables& t, Park& park, int plot) {
    OpenOutcome out;
    if (!validPlot(plot)) {
        out.refused = Refusal::NoPlot;
        return out;
    }
    PlotState& s = park.plots[static_cast<size_t>(plot)];
    if (s.type >= 0 || s.level != 0) {
        out.refused = Refusal::NotEmpty;
        return out;
    }
    const cpp_int price = openingPrice(t, plot, park.owned);
    if (park.money < price) {
        out.refused = Refusal::Money;
        return out;
    }
    out.done = true;
    out.price = price;
    // The free level passes a price of 0, so addLevel charges nothing and the opening price is
    // taken separately below.
    out.level = addLevel(t, park, plot, 0);
    addMoney(park, -price);
    s.type = plot;
    // addLevel sets the look only when level 1 is a milestone, so it is worked out here for the
    // other case, and the outcome's newRank is brought in line.
    s.rank = rankOf(t, s.level, s.rank);
    out.level.newRank = s.rank;
    s.nextCostValid = false;
    autocheck(s, ratesOf(t, park, plot));
    return out;
}

LevelupOutcome levelUp(const Tables& t, Park& park, int plot) {
    LevelupOutcome out;
    if (!validPlot(plot)) {
        out.refused = Refusal::NoPlot;
        return out;
    }
    PlotState& s = park.plots[static_cast<size_t>(plot)];
    out.oldLevel = out.newLevel = s.level;
    out.oldRank = out.newRank = s.rank;
    if (s.type < 0 || s.level < 1) {
        out.refused = Refusal::NotOpen;
    } else if (s.level >= kMaxLevel) {
        out.refused = Refusal::TopLevel;
    } else if (const LevelupPrice price = nextLevelupPrice(t, park, plot); !price) {
        out.refused = Refusal::NoPrice;
    } else if (park.money < *price) {
        out.refused = Refusal::Money;
        // Nothing is charged here: `done` stays false and the price tells the caller what the
        // money fell short of.
        out.price = *price;
    } else {
        out = addLevel(t, park, plot, *price);
    }
    return out;
}

TouchOutcome smileTouch(const Tables& t, Park& park, int plot) {
    TouchOutcome out;
    if (!validPlot(plot)) {
        out.refused = Refusal::NoPlot;
        return out;
    }
    PlotState& s = park.plots[static_cast<size_t>(plot)];
    out.touches = s.touches;
    if (s.type < 0) {
        out.refused = Refusal::NotOpen;
    } else if (s.touches >= kResetTouches) {
        out.refused = Refusal::Done;
    } else {
        out.done = true;
        s.touches += 1;
        out.touches = s.touches;
        // With 5 touches needed, the step from 4 to 5 completes and carries the score. A sixth is
        // refused, so the score is not given twice.
        out.completed = s.touches >= kResetTouches;
        if (out.completed) out.score = score(t.plot(plot), s.level);
    }
    return out;
}

cpp_int collect(Park& park, int plot) {
    if (!validPlot(plot)) return 0;
    PlotState& s = park.plots[static_cast<size_t>(plot)];
    if (s.type < 0 || s.resource <= 0) return 0;
    cpp_int got = s.resource;
    addMoney(park, got);
    s.resource = 0;
    s.ready = false;
    // Starting at 0 would complete a cycle on the very next frame.
    s.progress = 1;
    return got;
}

CycleOutcome runCycle(const Tables& t, Park& park, int plot, const PlotRates& rates, int seconds,
                      double rate, bool multi, int frames) {
    if (!validPlot(plot)) return CycleOutcome();
    PlotState& s = park.plots[static_cast<size_t>(plot)];
    if (s.type < 0) return CycleOutcome();
    // This comes before the update so that a newly owned collecting item already counts in it,
    // without the one-cycle cap.
    autocheck(s, rates);
    return updateCycle(s, factorsOf(t, park, plot, rates), rates.cycleFrames, seconds, rate, multi,
                       frames);
}

// With `frames` below 1 this is one ordinary frame, not a standstill.
CycleOutcome speedup(const Tables& t, Park& park, int plot, const PlotRates& rates, int frames) {
    return runCycle(t, park, plot, rates, 0, 1.0, false, frames);
}

void stepFrame(const Tables& t, Park& park) {
    for (int p = 0; p < kPlots; ++p) {
        if (park.plots[static_cast<size_t>(p)].type < 0) continue;
        runCycle(t, park, p, ratesOf(t, park, p), 0, 1.0, false, 0);
    }
}

namespace {

// `n` >= 1 frames in which the progress only counts: each frame holds it at the cycle, then
// adds one.
int countFrames(int progress, int cycle, int64_t n) {
    const int64_t q = std::min(progress, cycle);
    return static_cast<int>(std::min<int64_t>(q + n - 1, cycle) + 1);
}

}  // namespace

void advanceFrames(const Tables& t, Park& park, int64_t frames) {
    if (frames <= 0) return;
    for (int p = 0; p < kPlots; ++p) {
        PlotState& s = park.plots[static_cast<size_t>(p)];
        if (s.type < 0) continue;
        // One set of rates serves the whole span, because frames change neither level, items,
        // power-ups nor boost.
        const PlotRates r = ratesOf(t, park, p);
        autocheck(s, r);
        const CycleFactors f = factorsOf(t, park, p, r);
        const int cycle = r.cycleFrames;
        int64_t n = frames;
        const int q = std::min(s.progress, cycle);
        if (s.ready && !s.autoCollect) {
            s.progress = countFrames(s.progress, cycle, n);
            continue;
        }
        // The frame of the next completion, counted from 1: the progress reaches the cycle (a
        // progress of 0 completes at once).
        const int64_t first = q == 0 ? 1 : static_cast<int64_t>(cycle) - q + 1;
        if (n < first) {
            s.progress = static_cast<int>(q + n);
            continue;
        }
        if (s.autoCollect) {
            // Continuing that example with 25 frames: 1 + 15 / 10 = 2 completions on frames 10 and
            // 20, 5 frames remain, and the progress ends at 6.
            const int64_t count = 1 + (n - first) / cycle;
            const int64_t rest = n - (first + (count - 1) * cycle);
            s.resource = addBounded(s.resource, f.takings(1.0) * cpp_int(count));
            s.ready = false;
            s.progress = static_cast<int>(1 + rest);
        } else {
            addTakings(s, f.takings(1.0), f, false);
            // A completion from progress 0 leaves the ordinary plot at 1, still counting up while
            // its takings wait; otherwise it rests at cycle + 1.
            const int after = q == 0 ? 1 : cycle + 1;
            const int64_t rest = n - first;
            s.progress = rest > 0 ? countFrames(after, cycle, rest) : after;
        }
    }
}

void rebuild(const Tables& t, Park& park) {
    for (int p = 0; p < kPlots; ++p) {
        PlotState& s = park.plots[static_cast<size_t>(p)];
        s.ready = false;
        s.progress = 1;
        s.nextCostValid = false;
        if (s.type < 0) continue;
        autocheck(s, ratesOf(t, park, p));
        // The next frame holds this at the cycle and completes it, which sets `ready` again and
        // tops the takings up to the cap.
        if (!s.autoCollect && s.resource > 0) s.progress = INT_MAX;
        s.rank = rankOf(t, s.level, 1);
    }
}

cpp_int parkScore(const Tables& t, const Park& park) {
    cpp_int total = 0;
    for (int p = 0; p < kPlots; ++p) {
        const PlotState& s = park.plots[static_cast<size_t>(p)];
        if (s.type >= 0) total = addBounded(total, score(t.plot(p), s.level));
    }
    return total;
}

bool reachesResetScore(const std::array<const cpp_int*, kPlots>& scores) {
    // Until the bound is reached every score added is below it: the sum is a machine integer.
    int sum = 0;
    bool reached = false;
    for (const cpp_int* s : scores) {
        if (!s) continue;
        if (*s < 0) {
            cpp_int whole = 0;
            for (const cpp_int* w : scores)
                if (w) whole = addBounded(whole, *w);
            return whole >= kResetScore;
        }
        // The loop goes on after the bound is reached, because a later negative score still
        // decides: 100 and -5 make 95, which does not reach it.
        if (!reached) {
            if (*s >= kResetScore) {
                reached = true;
            } else {
                // Both numbers are below 100 here, so the sum is at most 198 and the conversion
                // cannot overflow.
                sum += s->convert_to<int>();
                reached = sum >= kResetScore;
            }
        }
    }
    return reached;
}

// The park is not const because asking for a price may fill the plot's kept one. Empty plots add
// 0.
cpp_int nextLevelupSum(const Tables& t, Park& park) {
    std::vector<cpp_int> prices;
    for (int p = 0; p < kPlots; ++p)
        prices.push_back(nextLevelupCost(t, p, park.plots[static_cast<size_t>(p)], park.owned));
    return levelupSum(prices);
}

}  // namespace rules
