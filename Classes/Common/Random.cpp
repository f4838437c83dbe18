/*
 * Draws uniform ints, uniform floats and weighted indexes. Arguments are put in order before a
 * generator is fetched from the current game context, so calls answered early, such as equal float
 * bounds, consume no random value and leave the later sequence as it was.
 */
#include "Common/Random.h"

#include <cmath>
#include <memory>
#include <random>
#include <utility>

#include "Common/GameContext.h"
#include "engine/Device.h"
#include "engine/Log.h"

namespace {

GameContext::Generators& generators() {
    return GameContext::get().random;
}

std::mt19937& get(std::unique_ptr<std::mt19937>& slot) {
    if (!slot) slot = std::make_unique<std::mt19937>(engine::Device::instance().random());
    return *slot;
}

}  // namespace

int Random::getRandom(int max, int min) {
    if (min > max) std::swap(min, max);
    std::uniform_int_distribution<int> dist(min, max);
    return dist(get(generators().integer));
}

float Random::getRandomFloat(float max, float min) {
    if (!std::isfinite(max) || !std::isfinite(min)) {
        VLOGW("Random", "getRandomFloat with a non-finite bound");
        return std::isfinite(min) ? min : 0.0f;
    }
    if (min > max) std::swap(min, max);
    // Must return here: with an empty range each draw would be at or above max, and the redraw
    // loop below would not end.
    if (min == max) return min;
    std::uniform_real_distribution<float> dist(min, max);
    std::mt19937& gen = get(generators().real);
    // Float rounding can land exactly on the upper bound, which the range excludes.
    float r = dist(gen);
    while (r >= max) r = dist(gen);
    return r;
}

// The list is a copy, so zeroing entries leaves the caller's weights alone. Weights {1, -2, 3}
// become {1, 0, 3}: index 0 has probability 1/4, index 2 has 3/4.
unsigned Random::getRandomCheatNum(std::vector<float> weights) {
    bool anyPositive = false;
    for (float& w : weights) {
        if (!std::isfinite(w) || w < 0) w = 0;
        if (w > 0) anyPositive = true;
    }
    if (!anyPositive) {
        VLOGW("Random", "getRandomCheatNum without a positive weight (%zu weights), giving 0",
              weights.size());
        return 0;
    }
    std::discrete_distribution<unsigned> dist(weights.begin(), weights.end());
    return dist(get(generators().weighted));
}
