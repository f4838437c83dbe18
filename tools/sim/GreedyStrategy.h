// GreedyStrategy: an attentive player who is always in the park. Whenever an attraction fills
// it is collected at once; the player always buys the option — opening a plot, a level-up, a
// coin item of the shop's list — that pays back fastest (its price over the coins per second
// it adds), and waits for it when it is not yet affordable, collecting the self-filling
// attractions when that makes it affordable. Items that add nothing to the player's
// takings (an automatic collection, a discount) still bring the next items into the shop's
// list: the cheapest of them counts as paying back as the best item that enough of them would
// bring in, for all their prices. The smile change is taken when Rida offers it for
// free (once in 24 hours; the first at once) and it raises the takings bonus by at least a
// quarter. With away hours, the player leaves
// once a day for that long (the last hours of each day of the run).
//
// Guests, Rida's videos, boosts, smile and gold-smile items are left alone.
//
// Keeps a cache of the options' incomes, valid until the next purchase of an item or smile
// change. Owned by the run; one thread.
#pragma once

#include <map>
#include <tuple>

#include "Strategy.h"

namespace sim {

class GreedyStrategy : public Strategy {
  public:
    explicit GreedyStrategy(double awayHours = 0) : awayHours_(awayHours) {}
    const char* name() const override { return "greedy"; }
    Wake act(Player& player) override;

  protected:
    // One look at the park as described above; the next look no later than `until`.
    Wake play(Player& player, Frames until);
    // What a plot's income is worth to this player, in coins per second: all of it to the
    // greedy one, who collects every cycle.
    virtual double worth(const Park::Income& income) const { return income.perSecond; }

  private:
    enum class Kind { Open, LevelUp, Item };
    struct Option {
        Kind kind = Kind::Open;
        int index = 0;
        cpp_int price;
        double payback = 0;
    };
    bool best(const Park& park, Option& out);
    bool take(Player& player, const Option& o);
    bool wantsSmileChange(const Player& player) const;
    double income(const Park& park, int plot, int level, int withItem);

    double awayHours_;
    Frames lastAwayDay_ = -1;
    // (plot, level, item) -> coins per second, for the current owned items and smile bonus.
    std::map<std::tuple<int, int, int>, double> incomes_;
    std::pair<int, int> incomesFor_{-1, -1};  // (items owned, smile changes) of the cache
};

}  // namespace sim
