/*
 * Matches the strategy name exactly, case included, and hands each strategy only the option it
 * needs: away hours or seed.
 */
#include "Strategy.h"

#include "GreedyStrategy.h"
#include "PatientStrategy.h"

namespace sim {

std::unique_ptr<Strategy> Strategy::create(const Options& options) {
    if (options.strategy == "greedy") return std::make_unique<GreedyStrategy>(options.awayHours);
    if (options.strategy == "patient") return std::make_unique<PatientStrategy>(options.seed);
    return nullptr;
}

}  // namespace sim
