// Park: the simulator's one door to the park's rules. Everything the simulated player can see
// and do — balances, levels, prices, waiting takings, opening, levelling up, buying, collecting,
// frames of play, time away, the smile change — goes through this class, and only its source
// file calls the rules module, so a change of that module's interface stays here.
//
// The park is a value: copying it gives an independent park (the greedy player tries an
// option on a copy to see what it would earn). Frames are the game's 1/60 s steps; a frame of
// play here is what one per-frame step of the nine attractions does in the game.
//
// Ownership: a Park owns its state and shares the loaded tables and configuration (read-only)
// with its copies. One thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/BigNumber.h"
#include "Rules/ParkConstants.h"

namespace sim {

using Frames = int64_t;
constexpr int kPlots = rules::kPlots;
constexpr int kMaxLevel = rules::kMaxLevel;
// The touches an open attraction takes during the smile change.
constexpr int kResetTouches = rules::kResetTouches;

enum class Currency { Coins = 0, Smiles = 1, GoldSmiles = 2 };

struct ItemOffer {
    int row = 0;
    Currency currency = Currency::Coins;
    cpp_int price;
};

class Park {
  public:
    // Reads the tables of `resources` (the resource tree: "res/house.csv" ...) and the
    // configuration file; null with `error` set when one cannot be read or is refused.
    static std::unique_ptr<Park> load(const std::string& resources, const std::string& config,
                                      std::string& error);

    Park(const Park&);
    Park& operator=(const Park&);
    ~Park();

    // --- what the player sees
    cpp_int money() const;
    cpp_int smiles() const;
    cpp_int score() const;
    int level(int plot) const;
    bool isOpen(int plot) const;
    int plotsOpen() const;
    int itemCount() const;
    bool owns(int row) const;
    int itemsOwned() const;
    // Takings waiting at an attraction, and whether its cycle is full and waits to be collected.
    cpp_int waiting(int plot) const;
    bool isFull(int plot) const;
    // An owned item collects for the plot.
    bool collectsItself(int plot) const;
    // Frames until the attraction's cycle next completes (0 when it is full and waiting; the
    // largest value when the plot is empty).
    Frames framesUntilCycle(int plot) const;
    int cycleFrames(int plot) const;
    // The score reaches what the smile change needs (Rida offers it).
    bool smileChangeOffered() const;

    // --- prices (0 when there is nothing to buy)
    cpp_int openingPrice(int plot) const;
    cpp_int levelupPrice(int plot) const;
    ItemOffer item(int row) const;
    // The coin or smile items the shop lists now, in the order it lists them.
    std::vector<int> shopRows(Currency currency) const;
    // Every item of that currency not owned, in table order (the shop lists the first ones).
    std::vector<int> unownedRows(Currency currency) const;

    // --- what the player does; each returns false (and changes nothing) when the game would
    // not allow it
    bool open(int plot);
    bool levelUp(int plot);
    bool buy(int row);
    // Collects what waits at the attraction into the money; false when nothing waits.
    bool collect(int plot);
    // Frames of play.
    void advance(Frames frames);
    // The app was away for `seconds` and comes back: the time-away credit. What then waits at
    // the attractions in all (the amount the return popup shows), and whether the return popup
    // opens.
    struct Away {
        cpp_int total;
        bool popup = false;
    };
    Away away(int seconds);
    // The takings bonus of the smiles now, and the one the smile change would give (the score
    // added to the smiles, no item owned). Doubles: only for deciding.
    double bonusNow() const;
    double bonusAfterChange() const;
    // The smile change: the score becomes smiles, the park starts again.
    bool smileChange();

    // Money plus everything waiting at the attractions: what collecting all would give.
    cpp_int collectable() const;
    // Coins per frame that the attractions which fill by themselves add to what waits, on
    // average, and the sum of one cycle's takings over the open plots (doubles: only for
    // estimates of how long to wait).
    double fillPerFrame() const;
    double oneCycleEach() const;
    // What the plot brings at `level` with what is owned now and, unless `withItem` is -1,
    // item row `withItem` as well: coins per second when it is collected as soon as it fills,
    // its cycle in seconds, and whether it would fill by itself. Doubles: only for comparing
    // options.
    struct Income {
        double perSecond = 0;
        double cycleSeconds = 0;
        bool collectsItself = false;
    };
    Income plotIncome(int plot, int level, int withItem = -1) const;
    // The time-away rate and its cap in seconds, from the configuration.
    double awayRate() const;
    double awayCapSeconds() const;

    // The late park of the speed measurement: all nine plots open at levels 500, 550, ... 900,
    // every coin and smile item owned, 14 power-ups, a smile bonus base of about 10^18, money
    // about 10^38 (the park of bench/bench_park.cpp).
    void makeLatePark();

  private:
    struct State;
    explicit Park(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

}  // namespace sim
