/*
 * Decides what a simulated player does next and when it wants to be woken again. Each call of act
 * may first send the player away for part of the day, then runs play, which collects, changes
 * smiles and buys until the best option can't be paid for. The choice is made by best, which ranks
 * openings, level-ups and coin items by price divided by added income. Those incomes come from a
 * cache that play empties whenever the owned items or the smile changes differ, so best must be
 * called only after that check.
 */
#include "GreedyStrategy.h"

#include <algorithm>
#include <limits>

namespace sim {

namespace {
constexpr Frames kFramesPerDay = 86400 * 60;
constexpr Frames kNever = std::numeric_limits<Frames>::max();
// A smile change is taken when it raises the takings bonus by at least a quarter.
constexpr double kSmileChangeGain = 1.25;
}  // namespace

// With awayHours_ above 0 the player leaves that many hours before the end of each day and is sent
// away until midnight. For 8 hours, leaveAt is 5184000 - 1728000 = 3456000 frames into the day, or
// 16:00.
Wake GreedyStrategy::act(Player& player) {
    if (awayHours_ > 0) {
        const Frames day = player.now() / kFramesPerDay;
        const Frames leaveAt =
            day * kFramesPerDay + kFramesPerDay - static_cast<Frames>(awayHours_ * 3600 * 60);
        if (day != lastAwayDay_ && player.now() >= leaveAt) {
            // Marking the day first limits it to one absence, even if the clock still shows the
            // same day afterwards.
            lastAwayDay_ = day;
            const Frames back = (day + 1) * kFramesPerDay;
            // away takes seconds, while the clock counts 60 frames to the second.
            player.away(static_cast<double>(back - player.now()) / 60.0);
        }
        Wake w = play(player, kNever);
        const Frames nextDay = player.now() / kFramesPerDay;
        Frames nextLeave =
            nextDay * kFramesPerDay + kFramesPerDay - static_cast<Frames>(awayHours_ * 3600 * 60);
        // Today's absence is already used, so the next one is tomorrow's.
        if (nextDay == lastAwayDay_) nextLeave += kFramesPerDay;
        // Waking no later than the next departure keeps it from being slept through. The + 1 keeps
        // the wake in the future when that departure is already due, as with awayHours_ of 24,
        // where it falls on midnight itself.
        w.at = std::min(w.at, std::max(nextLeave, player.now() + 1));
        return w;
    }
    return play(player, kNever);
}

// withItem is an item row to count as if owned, or -1 for the park as it stands. The key leaves
// out owned items and smile changes, so a cached value holds only until one of them changes.
double GreedyStrategy::income(const Park& park, int plot, int level, int withItem) {
    auto key = std::make_tuple(plot, level, withItem);
    auto it = incomes_.find(key);
    if (it != incomes_.end()) return it->second;
    const double v = worth(park.plotIncome(plot, level, withItem));
    incomes_.emplace(key, v);
    return v;
}

// Fills out only when it returns true. An option costing 1000 that adds 50 has a payback of 20.
// Ties keep the option found first, so plots come before items.
bool GreedyStrategy::best(const Park& park, Option& out) {
    bool found = false;
    auto consider = [&](Kind kind, int index, const cpp_int& price, double gain) {
        // Written this way round so that a NaN gain is refused as well.
        if (!(gain > 0)) return;
        const double payback = price.convert_to<double>() / gain;
        if (!found || payback < out.payback) {
            out = Option{kind, index, price, payback};
            found = true;
        }
    };
    for (int p = 0; p < kPlots; ++p) {
        const int level = park.level(p);
        if (park.isOpen(p)) {
            if (level >= kMaxLevel) continue;
            consider(Kind::LevelUp, p, park.levelupPrice(p),
                     income(park, p, level + 1, -1) - income(park, p, level, -1));
        } else if (level == 0) {
            consider(Kind::Open, p, park.openingPrice(p), income(park, p, 1, -1));
        }
    }
    auto itemGain = [&](int row) {
        double gain = 0;
        for (int p = 0; p < kPlots; ++p) {
            if (!park.isOpen(p)) continue;
            const int level = park.level(p);
            gain += income(park, p, level, row) - income(park, p, level, -1);
        }
        return gain;
    };
    const std::vector<int> listed = park.shopRows(Currency::Coins);
    std::vector<cpp_int> zeroGain;
    int cheapestZero = -1;
    for (int row : listed) {
        const cpp_int price = park.item(row).price;
        const double gain = itemGain(row);
        if (gain > 0) {
            consider(Kind::Item, row, price, gain);
            continue;
        }
        zeroGain.push_back(price);
        // The size test must come first: for the first such item cheapestZero is still -1, which
        // is no row to look up.
        if (zeroGain.size() == 1 || price < park.item(cheapestZero).price) cheapestZero = row;
    }
    // Items that add nothing to this player's takings (an automatic collection, a discount)
    // still bring the next items into the shop's list, one for each bought: buying the cheapest
    // of them pays back as the best item beyond the list that enough of them bring in, for all
    // their prices together.
    std::sort(zeroGain.begin(), zeroGain.end());
    // Suppose the zero-gain prices are 100 and 300, and the items beyond the list are one without
    // gain, then one costing 600 that adds 10. The second needs both purchases, so chain is 400
    // and the payback (400 + 600) / 10 = 100.
    cpp_int chain = 0;
    size_t bought = 0;
    for (int next : park.unownedRows(Currency::Coins)) {
        if (std::find(listed.begin(), listed.end(), next) != listed.end()) continue;
        if (bought >= zeroGain.size()) break;
        chain += zeroGain[bought++];
        const double gain = itemGain(next);
        if (!(gain > 0)) continue;
        const double payback = (chain + park.item(next).price).convert_to<double>() / gain;
        if (!found || payback < out.payback) {
            // Only the cheapest item is bought now, so its own price is given although the payback
            // covers the whole chain.
            out = Option{Kind::Item, cheapestZero, park.item(cheapestZero).price, payback};
            found = true;
        }
    }
    return found;
}

bool GreedyStrategy::take(Player& player, const Option& o) {
    switch (o.kind) {
        case Kind::Open:
            return player.open(o.index);
        case Kind::LevelUp:
            return player.levelUp(o.index);
        case Kind::Item:
            return player.buy(o.index);
    }
    return false;
}

// The first change needs no wait; later ones need a day since the last. With a bonus of 2.0 now,
// the change must bring at least 2.5.
bool GreedyStrategy::wantsSmileChange(const Player& player) const {
    const Park& park = player.park();
    if (!park.smileChangeOffered()) return false;
    if (player.smileChanges() > 0 && player.secondsSinceSmileChange() < 86400) return false;
    return park.bonusAfterChange() >= kSmileChangeGain * park.bonusNow();
}

// Each action restarts the loop, so every choice is made on the park's new state. until doesn't
// stop the loop; it only caps the returned wake time.
Wake GreedyStrategy::play(Player& player, Frames until) {
    Park& park = player.park();
    Wake wake;
    for (;;) {
        const std::pair<int, int> epoch{park.itemsOwned(), player.smileChanges()};
        if (epoch != incomesFor_) {
            incomes_.clear();
            incomesFor_ = epoch;
        }
        for (int p = 0; p < kPlots; ++p)
            if (park.isOpen(p) && park.isFull(p) && !park.collectsItself(p)) player.collect(p);
        if (wantsSmileChange(player)) {
            player.smileChange();
            continue;
        }
        Option o;
        if (!best(park, o)) break;
        if (park.money() >= o.price) {
            if (!take(player, o)) break;  // the rules refused: look again later
            continue;
        }
        if (park.collectable() >= o.price) {
            player.collectAll();
            continue;
        }
        // Set only on this way out, when neither the money nor the collectable takings cover the
        // price.
        wake.target = o.price;
        break;
    }
    // The next look: when an attraction that waits to be collected fills, or when the next
    // free smile change comes while the score would take it.
    Frames next = kNever;
    for (int p = 0; p < kPlots; ++p) {
        if (!park.isOpen(p) || park.collectsItself(p)) continue;
        // At least one frame ahead, so an attraction with no frames left can't ask for a wake at
        // the present moment.
        next = std::min(next, player.now() + std::max<Frames>(1, park.framesUntilCycle(p)));
    }
    if (park.smileChangeOffered() && player.smileChanges() > 0 &&
        player.secondsSinceSmileChange() < 86400) {
        // The cast rounds down, so the extra frame keeps the wake from coming just before the day
        // is over.
        next = std::min(
            next, player.now() +
                      static_cast<Frames>((86400 - player.secondsSinceSmileChange()) * 60) + 1);
    }
    wake.at = std::min(next, until);
    return wake;
}

}  // namespace sim
