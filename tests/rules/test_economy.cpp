// The park's rules on their own: typed tables from the real files and from small texts, and
// the rules' functions and the park state's actions, with no stage, store or loaded sheets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EqualPlots.h"
#include "Rules/Rules.h"

namespace {

const std::string kSource = VORN_TEST_SOURCE_DIR;

// The real tables and configuration, read from the source tree as the simulator reads them.
const rules::Tables& realTables() {
    static const rules::Tables t = [] {
        rules::Tables out;
        std::string reason;
        EXPECT_TRUE(rules::loadTables(kSource + "/Resources/res",
                                      kSource + "/host/vorn/android/init.json", out, reason))
            << reason;
        return out;
    }();
    return t;
}

// A configuration of nine equal plots: opening 1,000, level-up base C = 100, takings base 10,
// a 60-second cycle, smile factor 0.5; `extra` adds keys.
std::string config(const std::string& costup = "400", const std::string& inflation = "10",
                   const std::string& extra = "") {
    return rulestest::equalPlots({costup, inflation, "0", extra});
}

const char* const kItemHeader =
    "name,description,effect,effect_type,effect_value,target,item_type,price,price_sub\n";
const char* const kLevels =
    "lv,effect_type,effect_value,version,description\n"
    "10,1,2,1,%sの稼ぎが2倍\n"
    "25,0,0.8,1,%sの待ち時間\n"
    "50,1,3,2,%sの稼ぎが3倍\n"
    "100,0,0.5,3,%sの待ち時間\n";

rules::Tables tables(const std::string& itemRows, const std::string& json = config()) {
    rules::Tables t;
    std::string reason;
    EXPECT_TRUE(rules::loadTablesFromText(kItemHeader + itemRows, kLevels, json, t, reason))
        << reason;
    return t;
}

rules::Owned all(const rules::Tables& t) {
    return rules::Owned(static_cast<size_t>(t.itemCount()), true);
}

TEST(RulesTables, TheRealFilesLoadAsTypedRowsWithTheirNumbersConverted) {
    const rules::Tables& t = realTables();
    ASSERT_EQ(t.itemCount(), 29);
    ASSERT_EQ(t.levels.size(), 19u);
    // Row 0: plot 0's takings x 2, 2,000 coins.
    EXPECT_EQ(t.item(0).effectType, rules::kIncomeEffect);
    EXPECT_EQ(t.item(0).target, 0);
    EXPECT_EQ(t.item(0).price, 2000);
    EXPECT_TRUE(t.item(0).sellable);
    // Row 8: 10 % off everything, kept as the decimal 0.1.
    EXPECT_EQ(t.item(8).effectType, rules::kDiscountEffect);
    EXPECT_EQ(t.item(8).discount, cpp_dec_float_50("0.1"));
    // The opening prices of the first three plots: free, 120, 3,000.
    EXPECT_EQ(t.plot(0).openingPrice, 0);
    EXPECT_EQ(t.plot(1).openingPrice, 120);
    EXPECT_EQ(t.plot(2).openingPrice, 3000);
    EXPECT_EQ(t.config.goldBonus, 0.02);
    EXPECT_EQ(t.levels.front().lv, 10);
    EXPECT_EQ(t.levels.back().lv, 999);
    // Outside the table: an unsellable row of no type.
    EXPECT_EQ(t.item(29).itemType, -1);
    EXPECT_FALSE(t.item(-1).sellable);
}

TEST(RulesTables, MissingFilesAndBrokenConfigurationsAreRefusedWithTheReason) {
    rules::Tables t;
    std::string reason;
    EXPECT_FALSE(
        rules::loadTables("/nonexistent", kSource + "/host/vorn/android/init.json", t, reason));
    EXPECT_NE(reason.find("/nonexistent/item.csv"), std::string::npos) << reason;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{", "json error"},
        {"[]", "not an object"},
        {"{}", "\"costup\" is missing"},
        {config("\"x\""), "\"costup[0]\" is not a number"},
        {config("400", "10", ",\"gold_bonus\":\"a\""), "\"gold_bonus\" is not a number"},
    };
    for (const auto& [json, why] : cases) {
        EXPECT_FALSE(rules::loadTablesFromText(kItemHeader, kLevels, json, t, reason)) << json;
        EXPECT_NE(reason.find(why), std::string::npos) << reason;
    }
    std::string tooMany = config();
    tooMany.replace(tooMany.find("\"price_ini_sub\":["), 17,
                    "\"price_ini_sub\":[1,1,1,1,1,1,1,1,1,1,");
    EXPECT_FALSE(rules::loadTablesFromText(kItemHeader, kLevels, tooMany, t, reason));
    EXPECT_NE(reason.find("more than 9"), std::string::npos) << reason;
}

TEST(RulesRates, CycleLengthsFollowItemsLevelsAndTheBoostInSinglePrecision) {
    const rules::Tables& t = realTables();
    rules::Owned owned(29, false);
    auto frames = [&](int plot, int level, bool boost = false) {
        rules::RateInputs in;
        in.plot = plot;
        in.level = level;
        in.owned = owned;
        in.boost = boost;
        in.produceInterval = t.plot(plot).raw.produce_interval;
        return rules::plotRates(t, in).cycleFrames;
    };
    EXPECT_EQ(frames(0, 1), 180);
    EXPECT_EQ(frames(1, 1), 360);
    EXPECT_EQ(frames(0, 27), 144);  // the milestone at 25: x 0.8
    EXPECT_EQ(frames(0, 1, true), 90);
    // Row 4: plot 2 waits 20 % less; row 6: every plot 10 % less. 180 x 0.9f = 161.99..,
    // 600 x (0.8f x 0.9f) = 431.99.., truncated.
    owned[4] = owned[6] = true;
    EXPECT_EQ(frames(0, 1), 161);
    EXPECT_EQ(frames(2, 1), 431);
    // The cycle is never shorter than one frame nor longer than the frame arithmetic holds.
    EXPECT_EQ(rules::cycleFrames(0.001, 1, 1, false), 1);
    EXPECT_EQ(rules::cycleFrames(-5, 1, 1, false), 1);
    EXPECT_EQ(rules::cycleFrames(1e30, 1, 1, false), rules::kMaxCycleFrames);
}

TEST(RulesRates, ItemsAimedAtOnePlotOrAtAllAndTheAutomaticCollector) {
    // Row 0: plot 3 x 2; row 1: every plot x 3; row 2: plot 3 collects by itself; row 3: every
    // plot's collector does not count for a single plot.
    rules::Tables t = tables(
        "a,,,1,2,3,0,1,0\n"
        "b,,,1,3,-1,0,1,0\n"
        "c,,,2,1,3,0,1,0\n"
        "d,,,2,1,-1,0,1,0\n");
    EXPECT_TRUE(rules::aimsAt(t.item(0), 3));
    EXPECT_FALSE(rules::aimsAt(t.item(0), 4));
    EXPECT_TRUE(rules::aimsAt(t.item(1), 4));
    EXPECT_TRUE(rules::aimsOnlyAt(t.item(2), 3));
    EXPECT_FALSE(rules::aimsOnlyAt(t.item(3), 3));
    rules::RateInputs in;
    in.owned = all(t);
    in.powerup = 2;
    in.level = 10;
    for (int plot : {3, 4}) {
        in.plot = plot;
        rules::PlotRates r = rules::plotRates(t, in);
        EXPECT_EQ(r.itemIncome, plot == 3 ? 12.0f : 6.0f);  // with two power-ups
        EXPECT_EQ(r.levelIncome, 2.0f);
        EXPECT_EQ(r.autoCollect, plot == 3);
    }
}

TEST(RulesPrices, DiscountsAreTheTablesDecimalValuesAndNeverPayThePlayer) {
    // 10 % for every plot, 5 % for plot 2, a discount of no number, 100 % for plot 7.
    rules::Tables t = tables(
        "a,,,4,0.1,-1,0,1,0\n"
        "b,,,4,0.05,2,0,1,0\n"
        "c,,,4,abc,-1,0,1,0\n"
        "d,,,4,0.95,7,0,1,0\n");
    rules::Owned owned = all(t);
    EXPECT_EQ(rules::discountSum(t, 2, owned, false), cpp_dec_float_50("0.15"));
    EXPECT_EQ(rules::Discount(t, 0, owned, 100), 90);  // not the 89 of the float 0.1
    EXPECT_EQ(rules::Discount(t, 2, owned, 1000), 850);
    EXPECT_EQ(rules::Discount(t, 7, owned, 1000), 0);  // 105 % off
    EXPECT_EQ(rules::Discount(t, 0, rules::Owned(), 100), 100);
    EXPECT_EQ(rules::openingPrice(t, 2, owned), 850);
}

TEST(RulesPrices, TheLevelUpPriceIsCPlusOneAtLevelOneAndGrowsAfter) {
    // C = 100: 101 at level 1 whatever the growth values, even ones without a real power.
    for (const char* costup : {"400", "-400", "0"}) {
        rules::Tables t = tables("", config(costup, "-99999"));
        EXPECT_EQ(rules::levelupCost(t.plot(0), 0, 1), 101) << costup;
    }
    // Level 2 with C x U / 1000 = 40 and F = 0: 101 + 1 x 40^1 = 141.
    rules::Tables flat = tables("", config("400", "0"));
    EXPECT_EQ(rules::levelupCost(flat.plot(0), 0, 2), 141);
    // A negative growth base has no real power: refused as 0, never charged.
    rules::Tables broken = tables("", config("-400", "10"));
    EXPECT_EQ(rules::levelupCost(broken.plot(0), 0, 2), 0);
    EXPECT_EQ(rules::nextLevelupCost(broken, 0, 2, rules::Owned()), 0);
}

TEST(RulesPrices, ADiscountBoughtLowersTheKeptNextLevelUpPrice) {
    // C = 100: the level-up from level 1 costs 101; 10 % off: floor(90.9) = 90.
    rules::Tables t = tables("a,,,4,0.1,-1,0,1,0\n", config("400", "0"));
    rules::Park park = rules::newPark(t);
    park.money = 100000;
    ASSERT_TRUE(rules::open(t, park, 0));
    rules::PlotState& s = park.plots[0];
    ASSERT_EQ(rules::nextLevelupCost(t, 0, s, park.owned), 101);  // kept from now on
    ASSERT_TRUE(rules::buy(t, park, 0));
    EXPECT_EQ(rules::nextLevelupCost(t, 0, s, park.owned), 90);
    const cpp_int before = park.money;
    ASSERT_TRUE(rules::levelUp(t, park, 0));
    EXPECT_EQ(before - park.money, 90);
}

TEST(RulesTakings, CycleTakingsAndTheOneCycleCap) {
    rules::Tables t = tables("");
    // B x level x factors x bonus x rate, floored: 10 x 3 x 2 x 1.5 x 0.5 = 45.
    EXPECT_EQ(rules::cycleTakings(t.plot(0), 3, 1.0f, 2.0f, cpp_dec_float_50("1.5"), 0.5), 45);
    EXPECT_EQ(rules::cycleTakings(t.plot(0), 3, 1.0f, 1.0f, 1, 0.05), 1);  // 1.5 floored
    EXPECT_EQ(rules::cycleTakings(t.plot(0), 3, -1.0f, 1.0f, 1, 1.0), 0);  // never negative
    EXPECT_EQ(rules::baseTakings(t.plot(0), 12), 120);
    struct Case {
        int resource, amount, cap, added;
    };
    for (const Case& c : {Case{0, 5, 10, 5}, Case{8, 5, 10, 2}, Case{10, 5, 10, 0},
                          Case{30, 5, 10, 0}, Case{0, 10, 10, 10}}) {
        EXPECT_EQ(rules::cappedAddition(c.resource, c.amount, c.cap), c.added)
            << c.resource << " + " << c.amount << " under " << c.cap;
    }
    // 100 s at a 30 s cycle: one cycle for an ordinary plot, three when it collects by itself
    // or is credited every cycle.
    EXPECT_EQ(rules::bulkCycles(100, 1800, false, false), 1);
    EXPECT_EQ(rules::bulkCycles(100, 1800, true, false), 3);
    EXPECT_EQ(rules::bulkCycles(100, 1800, false, true), 3);
    EXPECT_EQ(rules::bulkCycles(20, 1800, true, false), 0);
}

// A plot of the small tables at `level`, ordinary or collecting by itself.
struct OnePlot {
    rules::Tables t = tables("");
    rules::PlotState s;
    rules::CycleFactors f;
    OnePlot(int level, bool autoCollect) {
        s.type = 0;
        s.level = level;
        s.autoCollect = autoCollect;
        f.config = &t.plot(0);
        f.level = level;
    }
};

TEST(RulesCycles, AFreshPlotFillsOnTheFrameItsProgressReachesTheCycle) {
    OnePlot p(1, false);
    for (int i = 0; i < 599; ++i) EXPECT_FALSE(rules::updateCycle(p.s, p.f, 600, 0, 1.0, false, 0));
    EXPECT_EQ(p.s.progress, 600);
    EXPECT_EQ(p.s.resource, 0);
    EXPECT_TRUE(rules::updateCycle(p.s, p.f, 600, 0, 1.0, false, 0));
    EXPECT_EQ(p.s.resource, 10);
    EXPECT_TRUE(p.s.ready);
    // Full: it waits; a second cycle's frames add nothing.
    for (int i = 0; i < 700; ++i) rules::updateCycle(p.s, p.f, 600, 0, 1.0, false, 0);
    EXPECT_EQ(p.s.resource, 10);
    // A guest's 30 frames on a filling plot: 31 frames with the call's own. A jump of 90: 30
    // frames, the call's own, and one second in bulk (which adds its own frame and drops the
    // second, the cycle being longer than 60 frames).
    OnePlot g(1, false);
    rules::updateCycle(g.s, g.f, 600, 0, 1.0, false, 30);
    EXPECT_EQ(g.s.progress, 32);
    OnePlot q(1, false);
    rules::updateCycle(q.s, q.f, 600, 0, 1.0, false, 90);
    EXPECT_EQ(q.s.progress, 33);
    EXPECT_EQ(q.s.resource, 0);
    // A cycle of one frame fills every frame; an ordinary plot stays at one cycle's takings.
    OnePlot one(1, false);
    for (int i = 0; i < 5; ++i) rules::updateCycle(one.s, one.f, 1, 0, 1.0, false, 0);
    EXPECT_EQ(one.s.resource, 10);
    OnePlot self(1, true);
    for (int i = 0; i < 5; ++i) rules::updateCycle(self.s, self.f, 1, 0, 1.0, false, 0);
    EXPECT_EQ(self.s.resource, 50);
}

TEST(RulesCycles, TimeInBulkKeepsTakingsAboveTheCapButAddsNoMoreThanOneCycle) {
    OnePlot p(1, false);
    p.s.resource = 100;  // a time skip's takings waiting
    rules::updateCycle(p.s, p.f, 1800, 100, 0.5, false, 0);
    EXPECT_EQ(p.s.resource, 100);
    OnePlot q(1, false);
    rules::updateCycle(q.s, q.f, 1800, 100, 0.5, false, 0);
    EXPECT_EQ(q.s.resource, 5);  // one cycle at rate 0.5, under the cap of 10
    OnePlot a(1, true);
    rules::updateCycle(a.s, a.f, 1800, 100, 0.5, false, 0);
    EXPECT_EQ(a.s.resource, 15);  // three cycles at 0.5
}

TEST(RulesCycles, AdvancingManyFramesAtOnceEqualsSteppingThemOneByOne) {
    const rules::Tables& t = realTables();
    for (bool autoCollect : {false, true}) {
        for (int progress : {0, 1, 17, 179, 180, 181, 100000}) {
            for (bool ready : {false, true}) {
                for (int64_t frames : {1, 2, 179, 180, 181, 360, 1000, 5437}) {
                    rules::Park a = rules::newPark(t);
                    a.money = cpp_int("1000000000000000000000");
                    ASSERT_TRUE(rules::open(t, a, 0));
                    ASSERT_TRUE(rules::open(t, a, 1));
                    if (autoCollect) a.owned[1] = a.owned[3] = true;
                    for (rules::PlotState& s : a.plots) {
                        if (s.type < 0) continue;
                        s.progress = progress;
                        s.ready = ready && !autoCollect;
                        s.resource = s.ready ? 6 : 0;
                    }
                    rules::Park b = a;
                    for (int64_t i = 0; i < frames; ++i) rules::stepFrame(t, a);
                    rules::advanceFrames(t, b, frames);
                    for (int p = 0; p < 2; ++p) {
                        const auto& x = a.plots[static_cast<size_t>(p)];
                        const auto& y = b.plots[static_cast<size_t>(p)];
                        ASSERT_EQ(x.resource, y.resource)
                            << "plot " << p << " auto " << autoCollect << " progress " << progress
                            << " ready " << ready << " frames " << frames;
                        ASSERT_EQ(x.progress, y.progress)
                            << "plot " << p << " auto " << autoCollect << " progress " << progress
                            << " ready " << ready << " frames " << frames;
                        ASSERT_EQ(x.ready, y.ready);
                    }
                }
            }
        }
    }
}

TEST(RulesLooks, TheLookVersionOfALevelAndWhereEachVersionBegins) {
    rules::Tables t = tables("");
    struct Case {
        int level, rank;
    };
    for (const Case& c : {Case{1, 1}, Case{25, 1}, Case{26, 2}, Case{50, 2}, Case{51, 3},
                          Case{100, 3}, Case{101, 7}}) {
        EXPECT_EQ(rules::rankOf(t, c.level, 7), c.rank) << c.level;
    }
    EXPECT_EQ(rules::versionLevel(t, 2), 50);
    EXPECT_EQ(rules::versionLevel(t, 3), 100);
    EXPECT_EQ(rules::versionLevel(t, 4), 0);
    ASSERT_NE(rules::milestoneAt(t, 50), nullptr);
    EXPECT_EQ(rules::milestoneAt(t, 50)->version, 2);
    EXPECT_EQ(rules::milestoneAt(t, 51), nullptr);
    EXPECT_TRUE(rules::versionReached(3, 2, 2));
    EXPECT_FALSE(rules::versionReached(3, 2, 3));
    EXPECT_FALSE(rules::versionReached(-1, 2, 1));
    // The level bar: from 25 to 50 at 30, a fifth of the way; full beyond the last milestone.
    EXPECT_FLOAT_EQ(rules::levelBarScale(t, 30), 0.2f);
    EXPECT_FLOAT_EQ(rules::levelBarScale(t, 5), 0.5f);
    EXPECT_FLOAT_EQ(rules::levelBarScale(t, 120), 1.0f);
}

TEST(RulesBonuses, TheValueOfOneSmileTheBonusAndRidasOffer) {
    // Row 0: +1 % per smile for the park; row 1 aimed at one plot counts nothing here.
    rules::Tables t = tables("a,,,3,0.01,-1,1,30,0\nb,,,3,0.5,2,1,30,0\n",
                             config("400", "10", ",\"gold_bonus\":0.02"));
    rules::Owned owned = all(t);
    EXPECT_EQ(rules::getGoldBonus(t, rules::Owned()), cpp_dec_float_50(0.02));
    const cpp_dec_float_50 value = rules::getGoldBonus(t, owned);
    EXPECT_NEAR(value.convert_to<double>(), 0.03, 1e-9);
    EXPECT_NEAR(rules::getBonus(t, owned, 100).convert_to<double>(), 4.0, 1e-6);
    EXPECT_EQ(rules::resultBonus(100, cpp_dec_float_50("0.03")), 4);
    EXPECT_EQ(rules::levelupSum({0, 141, 1000}), 1141);
    EXPECT_EQ(rules::ridaBonus(1141, 5), 5705);
    EXPECT_EQ(rules::ridaBonus(1141, -1), 0);
}

TEST(RulesTime, TimeAwayAndTheFreeSmileChange) {
    struct Case {
        double now;
        int64_t stored;
        double cap;
        int seconds;
    };
    for (const Case& c : {Case{1000, 400, 8, 600}, Case{100000, 0, 8, 28800}, Case{400, 1000, 8, 0},
                          Case{-1, 0, 8, 0}, Case{1000, 400, -1, 0}}) {
        EXPECT_EQ(rules::awaySeconds(c.now, c.stored, c.cap), c.seconds)
            << c.now << " " << c.stored;
    }
    EXPECT_EQ(rules::capSeconds(1e12), 604800);  // held at a week
    EXPECT_EQ(rules::secondsUntilFree(1000, 1000), 86400);
    EXPECT_EQ(rules::secondsUntilFree(1000, 87400), 0);
    EXPECT_EQ(rules::secondsUntilFree(5000000, 1000), 86400);  // the clock set back
}

TEST(RulesShop, ListedRowsAffordabilityAndTheMenuBadge) {
    // Coins: rows 0-5 (row 2 at a negative price); smiles: row 6; gold smiles: row 7.
    rules::Tables t = tables(
        "a,,,1,2,0,0,1,0\nb,,,1,2,0,0,2,0\nc,,,1,2,0,0,-1,0\nd,,,1,2,0,0,3,0\n"
        "e,,,1,2,0,0,4,0\nf,,,1,2,0,0,5,0\ng,,,1,2,0,1,30,0\nh,,,1,1,-1,2,10,0\n");
    rules::Owned owned(8, false);
    owned[1] = true;
    EXPECT_EQ(rules::listedRows(t, rules::kCoins, 0, owned), (std::vector<int>{0, 2, 3, 4, 5}));
    EXPECT_EQ(rules::listedRows(t, rules::kCoins, 1, owned), (std::vector<int>{1}));
    EXPECT_EQ(rules::listedRows(t, rules::kGoldSmiles, 0, owned), (std::vector<int>{7}));
    EXPECT_FALSE(rules::affordable(t.item(2), cpp_int(1) << 100, 0, 0));
    EXPECT_TRUE(rules::affordable(t.item(0), 1000, 0, 0));
    EXPECT_FALSE(rules::affordable(t.item(6), 0, 29, 0));
    // Only gold smiles to spend: the tab's badge, never the menu's.
    rules::Badges b = rules::badges(t, owned, 8, 0, 0, 10);
    EXPECT_TRUE(b.goldSmiles);
    EXPECT_FALSE(b.coins || b.smiles);
    EXPECT_FALSE(rules::menuBadge(b));
    EXPECT_TRUE(rules::menuBadge(rules::badges(t, owned, 8, 0, 30, 0)));
    EXPECT_FALSE(rules::menuBadge(rules::badges(t, owned, 6, 0, 30, 0)));  // row 6 unknown
}

TEST(RulesPark, OpeningLevellingBuyingCollectingAndTheSmileChangeOnTheRealTables) {
    const rules::Tables& t = realTables();
    rules::Park park = rules::newPark(t);
    park.money = 10000;
    // Plot 0 is free, plot 1 costs 120, plot 2 3,000.
    EXPECT_TRUE(rules::open(t, park, 0));
    EXPECT_TRUE(rules::open(t, park, 1));
    EXPECT_TRUE(rules::open(t, park, 2));
    EXPECT_FALSE(rules::open(t, park, 2));
    EXPECT_EQ(park.money, 6880);
    // Plot 0's 180-frame cycle: 6 coins at level 1 on its 180th frame, then it waits.
    rules::advanceFrames(t, park, 179);
    EXPECT_EQ(park.plots[0].resource, 0);
    rules::advanceFrames(t, park, 1);
    EXPECT_EQ(park.plots[0].resource, 6);
    rules::advanceFrames(t, park, 420);
    EXPECT_EQ(park.plots[0].resource, 6);
    EXPECT_EQ(park.plots[1].resource, 45);
    EXPECT_EQ(park.plots[2].resource, 350);
    EXPECT_EQ(rules::collect(park, 0), 6);
    EXPECT_EQ(rules::collect(park, 0), 0);
    EXPECT_EQ(park.money, 6886);
    // Level-ups of plot 0 cost 10 at level 1.
    EXPECT_TRUE(rules::levelUp(t, park, 0));
    EXPECT_EQ(park.money, 6876);
    EXPECT_EQ(park.plots[0].level, 2);
    // Row 0 (plot 0's takings x 2) for 2,000 coins, once.
    EXPECT_TRUE(rules::buy(t, park, 0));
    EXPECT_FALSE(rules::buy(t, park, 0));
    EXPECT_EQ(park.money, 4876);
    // A gold-smile power-up without gold smiles does nothing; with them it adds.
    EXPECT_FALSE(rules::buy(t, park, 22));
    park.goldSmiles = 10;
    EXPECT_TRUE(rules::buy(t, park, 22));
    EXPECT_EQ(park.goldSmiles, 0);
    EXPECT_EQ(park.powerup, 2);
    // The smile change clears the park and keeps the power-ups.
    const cpp_int score = rules::parkScore(t, park);
    EXPECT_EQ(rules::smileChange(t, park), score);
    EXPECT_EQ(park.smiles, score);
    EXPECT_EQ(park.money, 0);
    EXPECT_EQ(park.plots[0].type, -1);
    EXPECT_EQ(park.plots[0].level, 0);
    EXPECT_FALSE(park.owned[0]);
    EXPECT_EQ(park.powerup, 2);
    EXPECT_EQ(park.changes, 1);
}

}  // namespace
