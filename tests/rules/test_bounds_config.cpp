// The economy's part of the configuration on its own (no stage): its keys read in runs that keep
// the order of the refusals, and the bound check evaluating the park's own formulas, every
// level-up price at every level, and the shape of the takings and the score it relies on to
// look at a few levels only.
#include <gtest/gtest.h>
#include <picojson.h>

#include <functional>
#include <string>
#include <vector>

#include "Rules/ConfigBounds.h"
#include "Rules/Rules.h"

namespace {

const char* const kArrays[] = {
    "costup",         "price_ini",    "price_ini_sub",   "levelup_cost_ini", "levelup_cost_ini_sub",
    "inflation",      "produce_ini",  "produce_ini_sub", "produce_interval", "gold_blend",
    "gold_blend_sub", "human_speedup"};

// Nine equal plots: opening 1,000, level-up base 100 growing with "costup" 400 and "inflation"
// 10, takings 10 a 60-second cycle, smile factor 0.5.
picojson::object body() {
    const double values[] = {400, 1, 1, 100, 0, 10, 10, 0, 60, 0.5, 0, 30};
    picojson::object o;
    for (size_t i = 0; i < 12; ++i)
        o[kArrays[i]] = picojson::value(picojson::array(9, picojson::value(values[i])));
    return o;
}

picojson::object with(picojson::object o, const char* key, int plot, double value) {
    picojson::array a = o[key].get<picojson::array>();
    a[static_cast<size_t>(plot)] = picojson::value(value);
    o[key] = picojson::value(a);
    return o;
}

const char* const kItemHeader =
    "name,description,effect,effect_type,effect_value,target,item_type,price,price_sub\n";
const char* const kLevels = "lv,effect_type,effect_value,version,description\n10,1,2,1,x\n";

TEST(RulesConfigKeys, EachRunReadsItsKeysAndRefusesAtTheFirstBrokenOne) {
    picojson::object o = body();
    o["dead"] = picojson::value(3.0);
    o["gold_bonus"] = picojson::value(0.02);
    o["background_time"] = picojson::value(12.0);
    o["chirashi"] = picojson::value(std::string("not the economy's"));
    const picojson::value root(o);
    rules::Config c;
    c.deadBonus = 7;  // absent from the body: kept
    std::string reason;
    ASSERT_TRUE(rules::readEconomyKeys(root, rules::EconomyKeys::Bonuses, c, reason)) << reason;
    EXPECT_EQ(c.dead, 3);
    EXPECT_EQ(c.deadBonus, 7);
    EXPECT_EQ(c.goldBonus, 0.02);
    EXPECT_EQ(c.houses[0].costup, 0);  // another run's key
    EXPECT_EQ(c.backgroundTime, 0);
    ASSERT_TRUE(rules::readEconomyKeys(root, rules::EconomyKeys::Plots, c, reason)) << reason;
    EXPECT_EQ(c.houses[8].costup, 400);
    EXPECT_EQ(c.houses[4].human_speedup, 30);
    ASSERT_TRUE(rules::readEconomyKeys(root, rules::EconomyKeys::TimeAway, c, reason)) << reason;
    EXPECT_EQ(c.backgroundTime, 12);

    // A run that fails leaves every value as it was, also those read before the broken key.
    struct Case {
        rules::EconomyKeys keys;
        std::function<void(picojson::object&)> edit;
        const char* reason;
    };
    const Case cases[] = {
        {rules::EconomyKeys::Bonuses,
         [](picojson::object& b) {
             b["dead"] = picojson::value(9.0);
             b["dead_bonus"] = picojson::value(std::string("5"));
         },
         "init.json: key \"dead_bonus\" is not a number"},
        {rules::EconomyKeys::Plots,
         [](picojson::object& b) {
             b = with(b, "costup", 0, 999);
             b.erase("human_speedup");
         },
         "init.json: required key \"human_speedup\" is missing"},
        {rules::EconomyKeys::Plots,
         [](picojson::object& b) {
             b = with(with(b, "costup", 0, 999), "gold_blend_sub", 2, 1001);
         },
         "init.json: key \"gold_blend_sub[2]\" is an exponent beyond 1000"},
        {rules::EconomyKeys::TimeAway,
         [](picojson::object& b) {
             b["background_blend"] = picojson::value(2.0);
             b["background_time"] = picojson::value(true);
         },
         "init.json: key \"background_time\" is not a number"},
    };
    for (const Case& k : cases) {
        picojson::object broken = o;
        k.edit(broken);
        rules::Config after = c;
        reason.clear();
        EXPECT_FALSE(rules::readEconomyKeys(picojson::value(broken), k.keys, after, reason));
        EXPECT_EQ(reason, k.reason);
        EXPECT_EQ(after.dead, 3) << k.reason;
        EXPECT_EQ(after.houses[0].costup, 400) << k.reason;
        EXPECT_EQ(after.backgroundBlend, 0) << k.reason;
    }
}

TEST(RulesConfigKeys, TheEconomyAloneIsReadPlotsFirst) {
    // Two broken keys: the reader of the economy alone names the per-plot array, the game's
    // reader of the whole body (which reads "dead" before its own keys and the arrays after
    // them) the scalar.
    picojson::object o = body();
    o.erase("costup");
    o["dead"] = picojson::value(std::string("5"));
    rules::Config c;
    std::string reason;
    EXPECT_FALSE(rules::readConfigKeys(picojson::value(o).serialize(), c, reason));
    EXPECT_EQ(reason, "init.json: required key \"costup\" is missing");
    o = body();
    o["dead"] = picojson::value(std::string("5"));
    o["background_time"] = picojson::value(std::string("1"));
    EXPECT_FALSE(rules::readConfigKeys(picojson::value(o).serialize(), c, reason));
    EXPECT_EQ(reason, "init.json: key \"dead\" is not a number");
}

// Plots whose growth takes every way the check knows: the shipped nine, growth bases above and
// below 1 (and in 0.5..0.9, where the power takes other steps), of 1 and of 0 with exponents that
// reach 0 and below, whole exponents, a peak inside the levels, prices past the bound and prices
// of no finite number from level 2 or from the top, and no real power.
std::vector<std::pair<std::string, rules::PlotConfig>> growthPlots() {
    std::vector<std::pair<std::string, rules::PlotConfig>> out;
    rules::Tables real;
    std::string reason;
    const std::string source = VORN_TEST_SOURCE_DIR;
    EXPECT_TRUE(rules::loadTables(source + "/Resources/res",
                                  source + "/host/vorn/android/init.json", real, reason))
        << reason;
    for (int p = 0; p < rules::kPlots; ++p)
        out.emplace_back("shipped plot " + std::to_string(p), real.plot(p));
    struct Case {
        const char* what;
        double c, sub, u, f;
    };
    // The growth base is C x U / 1000, the exponent 1 + L x F / 1000.
    const Case cases[] = {
        {"base 0.6", 1.5, 0, 400, 7.5},
        {"base 0.1", 1, 0, 100, 3.3},
        {"base 0.1, falling", 1, 0, 100, -3.3},
        {"base 1", 2.5, 0, 400, 12.25},
        {"base 0", 10, 0, 0, 4},
        {"base 0, exponents down to 0", 10, 0, 0, -1},
        {"base 0, exponents below 0 from level 501", 10, 0, 0, -2},
        {"whole exponents", 10, 0, 400, 1000},
        {"a peak near level 50", 100, 28, 1000, -0.1},
        {"a peak near level 500", 3, 0, 1000, -1.05},
        {"prices past the bound from some level on", 9, 5, 400, 60},
        {"no finite price from level 2", 9, 0, 400, 1e12},
        {"no finite price at the top", 9, 0, 400, 1e7},
        {"no real power", 10, 0, -1, 2.5},
        {"a huge base", 5, 20, 400, 0.7},
    };
    for (const Case& c : cases) {
        HouseData d;
        d.levelup_cost_ini = c.c;
        d.levelup_cost_ini_sub = c.sub;
        d.costup = c.u;
        d.inflation = c.f;
        out.emplace_back(c.what, rules::plotConfig(d));
    }
    return out;
}

bool isFinite(const cpp_dec_float_50& x) {
    return (boost::multiprecision::isfinite)(x);
}

TEST(RulesConfigBounds, TheRangeIsThatOfEveryLevel) {
    for (const auto& [what, p] : growthPlots()) {
        SCOPED_TRACE(what);
        rules::LevelupRange every;
        bool first = true;
        for (int level = 1; level <= rules::kMaxLevel && every.finite; ++level) {
            const cpp_dec_float_50 cost = rules::levelupCostAt(p, level);
            if (!isFinite(cost)) {
                every.finite = false;
                every.badLevel = level;
            } else {
                if (first || cost < every.min) every.min = cost, every.minLevel = level;
                if (first || cost > every.max) every.max = cost, every.maxLevel = level;
                first = false;
            }
        }
        const rules::LevelupRange found = rules::levelupRange(p);
        ASSERT_EQ(found.finite, every.finite) << "first bad level " << every.badLevel;
        if (!found.finite) {
            EXPECT_FALSE(isFinite(rules::levelupCostAt(p, found.badLevel))) << found.badLevel;
            continue;
        }
        EXPECT_EQ(found.min, every.min);
        EXPECT_EQ(found.minLevel, every.minLevel);
        EXPECT_EQ(found.max, every.max);
        EXPECT_EQ(found.maxLevel, every.maxLevel);
    }
}

TEST(RulesConfigBounds, TheLevelUpPriceRisesToOnePeakAtMost) {
    // What the check's search relies on, for every growth base of 0 or more: no level is
    // cheaper than level 1, and once the price has fallen from one level to the next it never
    // rises again.
    int peaksInside = 0;
    for (const auto& [what, p] : growthPlots()) {
        if (p.growthBase < 0) continue;
        SCOPED_TRACE(what);
        const cpp_dec_float_50 atOne = rules::levelupCostAt(p, 1);
        cpp_dec_float_50 before = atOne;
        bool fallen = false;
        for (int level = 2; level <= rules::kMaxLevel; ++level) {
            const cpp_dec_float_50 cost = rules::levelupCostAt(p, level);
            if (!isFinite(cost)) break;
            EXPECT_GE(cost, atOne) << level;
            if (cost < before) {
                if (!fallen) ++peaksInside;
                fallen = true;
            }
            if (fallen) {
                EXPECT_LE(cost, before) << "rises again at level " << level;
            }
            before = cost;
        }
    }
    EXPECT_GE(peaksInside, 3);  // the cases hold peaks inside, the search's hard case
}

TEST(RulesConfigBounds, TakingsAndScoreAreTheLevelTimesAConstant) {
    // The check looks at the takings only at level 1, the highest, and at each row of the level
    // table and the level before it, and at the score only at the highest level: between two
    // rows the level factors stay, and the takings and the score are the level times a constant.
    // This fails when a formula stops being so; the check must then look at every level.
    rules::Tables t;
    std::string reason;
    const std::string levels =
        "lv,effect_type,effect_value,version,description\n10,1,2,1,x\n25,0,0.8,1,y\n"
        "50,1,3,2,z\n";
    ASSERT_TRUE(rules::loadTablesFromText(
        kItemHeader, levels,
        picojson::value(with(with(body(), "produce_ini", 1, 12.5), "gold_blend", 1, 0.75))
            .serialize(),
        t, reason))
        << reason;
    const rules::PlotConfig& p = t.plot(1);
    const cpp_dec_float_50 bonus("1.02");
    const cpp_dec_float_50 takings1 = rules::takingsAt(p, 1, 1.5f, bonus, 2.5);
    const cpp_dec_float_50 score1 = rules::scoreAt(p, 1);
    float time0 = 1, income0 = 1;
    rules::levelFactors(t.levels, 1, time0, income0);
    int changes = 0;
    for (int level = 1; level <= rules::kMaxLevel; ++level) {
        const cpp_dec_float_50 l(level);
        EXPECT_LT(abs(rules::takingsAt(p, level, 1.5f, bonus, 2.5) - l * takings1),
                  l * takings1 * cpp_dec_float_50("1e-45"))
            << level;
        EXPECT_LT(abs(rules::scoreAt(p, level) - l * score1),
                  l * score1 * cpp_dec_float_50("1e-45"))
            << level;
        // The level factors change only at a row's level.
        float time = 1, income = 1;
        rules::levelFactors(t.levels, level, time, income);
        const bool row = level == 10 || level == 25 || level == 50;
        if (time != time0 || income != income0) {
            ++changes;
            EXPECT_TRUE(row) << level;
        }
        time0 = time;
        income0 = income;
    }
    EXPECT_EQ(changes, 3);
}

}  // namespace
