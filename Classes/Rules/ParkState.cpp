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
    return cycleTakings(*config, level, itemIncome, levelIncome, bonus, rate);
}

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

void autocheck(PlotState& s, const PlotRates& rates) {
    if (s.autoCollect || !rates.autoCollect) return;
    s.autoCollect = true;
    s.ready = false;
}

void addTakings(PlotState& s, cpp_int amount, const CycleFactors& f, bool multi) {
    if (!s.autoCollect && !multi) {
        s.ready = true;
        // The cap limits what this cycle adds; takings already waiting above it stay.
        amount = cappedAddition(s.resource, amount, f.takings(1.0));
    }
    s.resource = addBounded(s.resource, amount);
    if (s.resource < 0) s.resource = 0;
}

bool updateCycle(PlotState& s, const CycleFactors& f, int cycle, int seconds, double rate,
                 bool multi, int frames) {
    bool added = false;
    s.progress = std::min(s.progress, cycle);
    if (seconds >= 1) {
        cpp_int count = bulkCycles(seconds, cycle, s.autoCollect, multi);
        if (count > 0) {
            s.progress = cycle;
            addTakings(s, f.takings(rate) * count, f, multi);
            added = true;
        }
    } else if (frames >= 1) {
        s.progress += frames % 60;
        int whole = frames / 60;
        if (whole > 0) added = updateCycle(s, f, cycle, whole, 1.0, true, 0);
    } else if (s.progress % cycle == 0 && !s.ready) {
        addTakings(s, f.takings(rate), f, false);
        added = true;
        if (s.autoCollect) {
            s.ready = false;
            s.progress = 0;
        }
    }
    s.progress += 1;
    return added;
}

cpp_int nextLevelupCost(const Tables& t, const Owned& owned, int plot, PlotState& s) {
    if (s.type < 0) return 0;
    if (!s.nextCostValid) {
        s.nextCost = rules::nextLevelupCost(t, plot, s.level, owned);
        s.nextCostValid = true;
    }
    return s.nextCost;
}

namespace {

void addMoney(Park& park, const cpp_int& x) {
    park.money = addBounded(park.money, x);
    if (park.money < 0) park.money = 0;
}

// The level-up itself (level 0 -> 1 is the free opening level): the price, the level, a
// renewal of the look at a milestone of another version.
void addLevel(const Tables& t, Park& park, int plot) {
    PlotState& s = park.plots[static_cast<size_t>(plot)];
    if (s.level >= kMaxLevel) return;
    if (s.level > 0) {
        cpp_int cost = nextLevelupCost(t, park.owned, plot, s);
        if (cost <= 0) return;
        addMoney(park, -cost);
    }
    s.level += 1;
    if (const LevelMilestone* m = milestoneAt(t, s.level)) {
        if (m->version != s.rank) s.rank = rankOf(t, s.level, s.rank);
    }
    s.nextCostValid = false;
}

bool validPlot(int plot) {
    return plot >= 0 && plot < kPlots;
}

}  // namespace

bool open(const Tables& t, Park& park, int plot) {
    if (!validPlot(plot)) return false;
    PlotState& s = park.plots[static_cast<size_t>(plot)];
    if (s.type >= 0 || s.level != 0) return false;
    cpp_int price = openingPrice(t, plot, park.owned);
    if (park.money < price) return false;
    addLevel(t, park, plot);
    addMoney(park, -price);
    s.type = plot;
    s.rank = rankOf(t, s.level, s.rank);
    s.nextCostValid = false;
    autocheck(s, ratesOf(t, park, plot));
    return true;
}

bool levelUp(const Tables& t, Park& park, int plot) {
    if (!validPlot(plot)) return false;
    PlotState& s = park.plots[static_cast<size_t>(plot)];
    if (s.type < 0 || s.level < 1 || s.level >= kMaxLevel) return false;
    cpp_int cost = nextLevelupCost(t, park.owned, plot, s);
    if (cost <= 0 || park.money < cost) return false;
    addLevel(t, park, plot);
    return true;
}

cpp_int collect(Park& park, int plot) {
    if (!validPlot(plot)) return 0;
    PlotState& s = park.plots[static_cast<size_t>(plot)];
    if (s.type < 0 || s.resource <= 0) return 0;
    cpp_int got = s.resource;
    addMoney(park, got);
    s.resource = 0;
    s.ready = false;
    s.progress = 1;
    return got;
}

void stepFrame(const Tables& t, Park& park) {
    for (int p = 0; p < kPlots; ++p) {
        PlotState& s = park.plots[static_cast<size_t>(p)];
        if (s.type < 0) continue;
        const PlotRates r = ratesOf(t, park, p);
        autocheck(s, r);
        updateCycle(s, factorsOf(t, park, p, r), r.cycleFrames, 0, 1.0, false, 0);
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
            const int64_t count = 1 + (n - first) / cycle;
            const int64_t rest = n - (first + (count - 1) * cycle);
            s.resource = addBounded(s.resource, f.takings(1.0) * cpp_int(count));
            s.ready = false;
            s.progress = static_cast<int>(1 + rest);
        } else {
            addTakings(s, f.takings(1.0), f, false);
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

cpp_int nextLevelupSum(const Tables& t, Park& park) {
    std::vector<cpp_int> prices;
    for (int p = 0; p < kPlots; ++p)
        prices.push_back(nextLevelupCost(t, park.owned, p, park.plots[static_cast<size_t>(p)]));
    return levelupSum(prices);
}

}  // namespace rules
