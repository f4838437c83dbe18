// The level-up price tables: every price a plot's table holds is the price the formula gives,
// digit for digit, at every level of every plot of the real configuration and of plots whose
// growth takes the power function's other ways (bases below 1, in 0.5..0.9, of 1 and of 0,
// whole exponents, prices that grow past the bound or are no number at all).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Rules/PriceTable.h"
#include "Rules/Rules.h"
#include "common/economy_cases.h"
#include "engine/Log.h"

namespace {

const std::string kSource = VORN_TEST_SOURCE_DIR;

// Every level of `plain` (no table) against the same plot with a table: the undiscounted
// decimal price before flooring, the price charged, the discounted next price and the base
// takings (a whole base multiplied out).
void expectTableIsTheFormula(const rules::Tables& plain, int plot, const std::string& what) {
    SCOPED_TRACE(what);
    rules::Tables tabled = plain;
    rules::keepLevelupPrices(tabled);
    const rules::PlotConfig& p = plain.plot(plot);
    const rules::PlotConfig& q = tabled.plot(plot);
    ASSERT_TRUE(q.prices);
    ASSERT_FALSE(p.prices);
    rules::Owned owned(plain.items.size(), true);
    int differ = 0, first = 0;
    for (int level = 1; level <= rules::kMaxLevel; ++level) {
        const cpp_dec_float_50 exact = rules::levelupCostAt(p, level);
        const cpp_dec_float_50 tabledExact = rules::tabledLevelupCostAt(p, level);
        const bool same = ((boost::multiprecision::isnan)(exact) &&
                           (boost::multiprecision::isnan)(tabledExact)) ||
                          exact == tabledExact;
        if (!same || rules::levelupCost(q, plot, level) != rules::levelupCost(p, plot, level) ||
            rules::baseTakings(q, level) != rules::baseTakings(p, level) ||
            rules::nextLevelupCost(tabled, plot, level, owned) !=
                rules::nextLevelupCost(plain, plot, level, owned)) {
            if (differ++ == 0) first = level;
        }
    }
    EXPECT_EQ(differ, 0) << "first at level " << first;
    EXPECT_TRUE(q.prices->filled());
}

TEST(LevelupPriceTable, EveryLevelOfEveryRealPlotIsTheFormulasPrice) {
    rules::Tables t;
    std::string reason;
    ASSERT_TRUE(rules::loadTables(kSource + "/Resources/res",
                                  kSource + "/host/vorn/android/init.json", t, reason))
        << reason;
    for (int plot = 0; plot < rules::kPlots; ++plot)
        expectTableIsTheFormula(t, plot, "plot " + std::to_string(plot));
}

TEST(LevelupPriceTable, GrowthsTakingThePowersOtherWaysGiveTheFormulasPrices) {
    struct Case {
        const char* what;
        double c, sub, u, f;
    };
    // The growth base is C x U / 1000, the exponent 1 + L x F / 1000.
    const std::vector<Case> cases = {
        {"base 0.6: the power's series for bases in 0.5..0.9", 1.5, 0, 400, 7.5},
        {"base 0.1", 1, 0, 100, 3.3},
        {"base 1", 2.5, 0, 400, 12.25},
        {"base 0: no growth", 10, 0, 0, 4},
        {"whole exponents", 10, 0, 400, 1000},
        {"exponent 1 at every level", 10, 0, 400, 0},
        {"prices past the bound from some level on", 9, 5, 400, 60},
        {"negative growth: no real power, refused", 10, 0, -1, 2.5},
        {"a huge base", 5, 20, 400, 0.7},
    };
    // The refused prices are logged at every call, as they are without a table.
    const engine::LogLevel before = engine::logLevel();
    engine::setLogLevel(engine::LogLevel::Off);
    for (const Case& c : cases) {
        HouseData d = economy_cases::testPlot();
        d.levelup_cost_ini = c.c;
        d.levelup_cost_ini_sub = c.sub;
        d.costup = c.u;
        d.inflation = static_cast<float>(c.f);
        rules::Tables t;
        t.plots[3] = rules::plotConfig(d);
        expectTableIsTheFormula(t, 3, c.what);
    }
    engine::setLogLevel(before);
}

TEST(LevelupPriceTable, ATableIsWorkedOutOnFirstUseAndSharedByCopies) {
    rules::Tables t;
    t.plots[0] = rules::plotConfig(economy_cases::testPlot());
    rules::keepLevelupPrices(t);
    const rules::Tables copy = t;
    EXPECT_FALSE(copy.plot(0).prices->filled());
    // 11 + (L - 1) x 4.
    EXPECT_EQ(rules::levelupCost(t.plot(0), 0, 3), 19);
    EXPECT_TRUE(copy.plot(0).prices->filled());
    EXPECT_EQ(rules::levelupCost(copy.plot(0), 0, rules::kMaxLevel), 11 + 998 * 4);
    // Outside the levels the formula answers as before.
    EXPECT_EQ(copy.plot(0).prices->at(copy.plot(0), 0), nullptr);
    EXPECT_EQ(copy.plot(0).prices->at(copy.plot(0), rules::kMaxLevel + 1), nullptr);
}

}  // namespace
