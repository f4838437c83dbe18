// PatientStrategy: a player who looks in a few times a day. The run starts at 08:00 of day one;
// each day has four sessions, about 08:00, 12:30, 19:00 and 22:30 (each start moved by up to
// half an hour either way, except the run's first), of 5 to 15 minutes each. A session begins
// with collecting every attraction; then the player plays as the greedy one does; between sessions
// the app is in the background, so the park earns only its time-away credit.
//
// The session times are drawn from a generator seeded with the run's seed, the only randomness.
// Owned by the run; one thread.
#pragma once

#include <cstdint>
#include <random>

#include "GreedyStrategy.h"

namespace sim {

class PatientStrategy : public GreedyStrategy {
  public:
    explicit PatientStrategy(uint64_t seed) : random_(seed) {}
    const char* name() const override { return "patient"; }
    Wake act(Player& player) override;

  protected:
    // The patient player collects each cycle only while playing; away, an attraction earns
    // one cycle, or every cycle at the time-away rate (up to its cap) when it fills by itself.
    double worth(const Park::Income& income) const override;

  private:
    // Draws the session after the current one.
    void nextSession();

    std::mt19937_64 random_;
    int session_ = -1;  // sessions since the start, 0 the first
    Frames start_ = 0, end_ = 0;
    // The time-away rate and cap of the park last seen (worth() needs them).
    double awayRate_ = 0, awayCap_ = 0;
};

}  // namespace sim
