// Fixtures the economy's tests share: one plot's configuration record, the level-up prices
// at level one and the refused prices. The rules module's tests work them out on the module
// alone; the attraction's tests check that a plot on a stage shows the same prices, so both
// read one table.
#pragma once

#include <vector>

#include "Rules/HouseData.h"

namespace economy_cases {

// Opening price 100, level-up base C = 10 with U = 400 and F = 0 (price from level L:
// 11 + (L - 1) x 4), takings 10 per level and cycle, a 10 s cycle (600 frames), smile score
// 0.04 per level.
inline HouseData testPlot() {
    HouseData h;
    h.price_ini = 100;
    h.levelup_cost_ini = 10;
    h.costup = 400;
    h.inflation = 0;
    h.produce_ini = 10;
    h.produce_interval = 10;
    h.gold_blend = 0.04;
    h.human_speedup = 30;
    return h;
}

// At level one the price is C + 1 whatever the growth: C x 1000^sub, base U / 100, power F.
struct LevelOnePrice {
    double c, sub, u, f;
    const char* expected;
};
inline const std::vector<LevelOnePrice>& levelOnePrices() {
    static const std::vector<LevelOnePrice> cases = {
        {9, 0, 400, 15.6136, "10"},
        {1.5, 1, 400, 3.1265, "1501"},
        {10, 0, 0, 0, "11"},
        {10, 0, -400, 2.5, "11"},  // a base whose real power does not exist
        {200, 3, 400, 0.677148, "200000000001"},
    };
    return cases;
}

// Configurations whose level-up price is no positive finite number below the bound: refused
// (price 0), never charged as zero.
struct RefusedPrice {
    const char* what;
    double c, sub, u, f;
    int level;
};
inline const std::vector<RefusedPrice>& refusedPrices() {
    static const std::vector<RefusedPrice> cases = {
        {"negative growth: no real power", 10, 0, -1, 2.5, 2},
        {"negative base price", -1, 0, 400, 0, 1},  // C + 1 = 0
        {"infinite power", 10, 0, 400, 1e12, 5},
        {"a power of millions of digits", 10, 0, 400, 1e7, 5},
        {"beyond the bound at level 1", 10, 30, 400, 0, 1},  // 1e91 + 1
    };
    return cases;
}

// testPlot() with a case's level-up price: base C x 1000^sub, growth U, power F.
template <class PriceCase>
HouseData pricedPlot(const PriceCase& c) {
    HouseData d = testPlot();
    d.levelup_cost_ini = c.c;
    d.levelup_cost_ini_sub = c.sub;
    d.costup = c.u;
    d.inflation = c.f;
    return d;
}

}  // namespace economy_cases
