// The park's prices and scores on the rules module alone: the level-up price and its refusals,
// the opening price, discounts and the smile score, for one plot's configuration record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Rules/Rules.h"
#include "common/economy_cases.h"

namespace {

using economy_cases::testPlot;

TEST(RulesLevelUpPrice, AtLevelOneItIsCPlusOneWhateverTheGrowth) {
    for (const economy_cases::LevelOnePrice& c : economy_cases::levelOnePrices()) {
        const HouseData d = economy_cases::pricedPlot(c);
        EXPECT_EQ(rules::levelupCost(rules::plotConfig(d), 0, 1), cpp_int(c.expected))
            << c.c << " " << c.u << " " << c.f;
    }
}

TEST(RulesLevelUpPrice, ItGrowsByTheConfiguredPowerAndRefusesWhatIsNoPrice) {
    // F = 0: 11 + (L - 1) x 4.
    const rules::PlotConfig flat = rules::plotConfig(testPlot());
    EXPECT_EQ(rules::levelupCost(flat, 0, 2), 15);
    EXPECT_EQ(rules::levelupCost(flat, 0, 3), 19);
    // F = 1000: the exponent is 1 + L, so at level 2: 11 + 4^3.
    HouseData steep = testPlot();
    steep.inflation = 1000;
    EXPECT_EQ(rules::levelupCost(rules::plotConfig(steep), 0, 2), 75);
    for (const economy_cases::RefusedPrice& c : economy_cases::refusedPrices()) {
        const HouseData d = economy_cases::pricedPlot(c);
        EXPECT_EQ(rules::levelupCost(rules::plotConfig(d), 0, c.level), 0) << c.what;
    }
}

TEST(RulesOpeningAndScore, OpeningPricesAndTheFlooredSmileScore) {
    HouseData d = testPlot();
    EXPECT_EQ(rules::plotConfig(d).openingPrice, 100);
    d.price_ini = 1.5;
    d.price_ini_sub = 2;
    EXPECT_EQ(rules::plotConfig(d).openingPrice, 1500000);
    const rules::PlotConfig p = rules::plotConfig(testPlot());
    EXPECT_EQ(rules::score(p, 24), 0);    // 0.96
    EXPECT_EQ(rules::score(p, 25), 1);    // 1.00, exact: the level as a decimal
    EXPECT_EQ(rules::score(p, 999), 39);  // 39.96
    EXPECT_EQ(rules::baseTakings(p, 7), 70);
}

}  // namespace
