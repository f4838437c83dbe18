// Strategy: how the simulated player plays. Each call of act() is the player looking at the
// park now: it collects, buys, goes away or changes smiles through the Player, and then says
// when it wants to look again: at a frame, or earlier as soon as money plus what waits reaches
// a target (what it wants to buy next).
//
// create() makes the strategy named in the options ("greedy", "patient"). Randomness comes only
// from the seed in the options. A strategy is owned by the run and used on one thread.
#pragma once

#include <memory>
#include <string>

#include "Options.h"
#include "Player.h"

namespace sim {

struct Wake {
    Frames at = 0;
    // 0: no target.
    cpp_int target;
};

class Strategy {
  public:
    virtual ~Strategy() = default;
    virtual const char* name() const = 0;
    virtual Wake act(Player& player) = 0;

    // Null for an unknown name.
    static std::unique_ptr<Strategy> create(const Options& options);
};

}  // namespace sim
