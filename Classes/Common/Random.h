// Random: the game's random choices. Each of the three drawing operations owns its own 32-bit
// Mersenne Twister (standard MT19937), created at the operation's first call and seeded then
// with one 32-bit value from the engine's random device (engine::Device::random()). The
// device is non-deterministic in the game and seeded in the headless mode and the tests, so a
// seeded device gives the same draws run after run.
//
// Static members only; the generators are the game context's (GameContext::random), so a
// fresh context seeds afresh at its first draws. Main thread only: nothing is locked.
#pragma once

#include <vector>

class Random {
  public:
    // A uniform int in [min, max], both included. Note the order: the upper bound comes first
    // (getRandom(6, 0) is 0 to 6). Bounds given the wrong way round are swapped.
    static int getRandom(int max, int min);
    // A uniform float in [min, max); equal bounds give that value. Upper bound first; bounds
    // the wrong way round are swapped.
    static float getRandomFloat(float max, float min);
    // Index i with probability weights[i] / sum of weights. Negative and non-finite weights
    // count as 0; an empty list or one without a positive weight gives 0 (logged).
    static unsigned getRandomCheatNum(std::vector<float> weights);
};
