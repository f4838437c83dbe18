// The rules against hostile numbers: item rows whose price or effect is no finite number or out
// of range are refused (never sold, no effect), the power-up sum and the time skip's seconds
// are worked out in 64 bits and held, and every sum of money, smiles, takings and scores stops
// at the bound of big numbers (1000^30 - 1).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "EqualPlots.h"
#include "Rules/Rules.h"

namespace {

// Nine equal plots: opening 1,000, level-up base 100, takings 10 a 60-second cycle, smile
// factor 0.5 x 1000^`scoreSub`.
std::string config(int scoreSub = 0) {
    return rulestest::equalPlots({"400", "10", std::to_string(scoreSub), ""});
}

const char* const kItemHeader =
    "name,description,effect,effect_type,effect_value,target,item_type,price,price_sub\n";
const char* const kLevels = "lv,effect_type,effect_value,version,description\n10,1,2,1,x\n";

rules::Tables tables(const std::string& itemRows, const std::string& json = config()) {
    rules::Tables t;
    std::string reason;
    EXPECT_TRUE(rules::loadTablesFromText(kItemHeader + itemRows, kLevels, json, t, reason))
        << reason;
    return t;
}

// An open plot with takings waiting.
rules::PlotState openPlot(int plot, const cpp_int& resource, bool autoCollect = false) {
    rules::PlotState s;
    s.type = plot;
    s.level = 1;
    s.resource = resource;
    s.autoCollect = autoCollect;
    return s;
}

TEST(RulesItemCheck, RowsOfNoFiniteOrOutOfRangeNumbersAreRefused) {
    struct Case {
        const char* row;
        bool refused;
        const char* named;  // a text the refusal must contain
    };
    const Case cases[] = {
        {"a,,,1,2,0,0,2,1", false, ""},          // 2,000 coins: takings x 2
        {"a,,,1,2,0,0,0,0", false, ""},          // free is a price
        {"a,,,1,2,0,0,1e400,0", true, "price"},  // beyond a double
        {"a,,,1,2,0,0,1e39,0", true, "price"},   // beyond a float
        {"a,,,1,2,0,0,nan,0", true, "price"},    // read as 0 before
        {"a,,,1,2,0,0,inf,0", true, "price"},    //
        {"a,,,1,2,0,0,,0", true, "price"},       // empty
        {"a,,,1,2,0,0,12abc,0", true, "price"},  // trailing junk
        {"a,,,1,2,0,0,999,29", false, ""},       // just below the bound
        {"a,,,1,2,0,0,1,30", true, "bound"},     // 1000^30
        {"a,,,1,nan,0,0,10,0", true, "effect_value"},
        {"a,,,1,1e400,0,0,10,0", true, "effect_value"},
        {"a,,,0,1e39,-1,1,10,0", true, "effect_value"},
        {"v,,,3,0.02,-1,1,500,0", false, ""},  // +2 % a smile
        {"v,,,3,1,-1,1,500,0", false, ""},
        {"v,,,3,1.5,-1,1,500,0", true, "smile value"},
        {"v,,,3,-0.5,-1,1,500,0", true, "smile value"},
        {"p,,,1,10,-1,2,70,0", false, ""},    // +10 power-ups
        {"p,,,1,1000,-1,2,70,0", false, ""},  //
        {"p,,,1,1001,-1,2,70,0", true, "power-up"},
        {"p,,,1,2147483647,-1,2,70,0", true, "power-up"},
        {"p,,,1,0,-1,2,70,0", true, "power-up"},
        {"p,,,1,-3,-1,2,70,0", true, "power-up"},
        {"s,,,5,24,-1,2,70,0", false, ""},   // a 24-hour skip
        {"s,,,5,168,-1,2,70,0", false, ""},  //
        {"s,,,5,169,-1,2,70,0", true, "time skip"},
        {"s,,,5,1000000000,-1,2,70,0", true, "time skip"},
        {"s,,,5,-24,-1,2,70,0", true, "time skip"},
        {"s,,,5,0,-1,2,70,0", true, "time skip"},
    };
    for (const Case& c : cases) {
        rules::Tables t = tables(std::string(c.row) + "\n");
        ASSERT_EQ(t.itemCount(), 1) << c.row;
        const rules::ItemRow& it = t.item(0);
        EXPECT_EQ(it.refused(), c.refused) << c.row << ": " << it.refusal;
        EXPECT_NE(it.refusal.find(c.named), std::string::npos) << c.row << ": " << it.refusal;
        if (c.refused) {
            EXPECT_FALSE(it.sellable) << c.row;
            // Never affordable, whatever the balances.
            EXPECT_FALSE(rules::affordable(it, bigBound(), bigBound(), INT_MAX)) << c.row;
        }
    }
}

TEST(RulesItemCheck, TheShippedItemTablePassesWhole) {
    rules::Tables t;
    std::string reason;
    const std::string source = VORN_TEST_SOURCE_DIR;
    ASSERT_TRUE(rules::loadTables(source + "/Resources/res",
                                  source + "/host/vorn/android/init.json", t, reason))
        << reason;
    ASSERT_GT(t.itemCount(), 0);
    for (const rules::ItemRow& it : t.items) {
        EXPECT_FALSE(it.refused()) << "row " << it.row << ": " << it.refusal;
        EXPECT_TRUE(it.sellable) << "row " << it.row;
    }
}

TEST(RulesItemCheck, ARefusedRowIsNeverSoldAndHasNoEffectEvenWhenOwned) {
    // Row 0: a fine +100 % takings item; row 1: the same with a price of no number; row 2:
    // takings x NaN; row 3: a smile value of infinity; row 4: a discount of NaN.
    rules::Tables t = tables(
        "a,,,1,2,0,0,10,0\nb,,,1,2,0,0,nan,0\nc,,,1,nan,0,0,10,0\nd,,,3,1e400,-1,1,10,0\n"
        "e,,,4,nan,-1,0,10,0\n");
    rules::Park park = rules::newPark(t);
    park.money = 1000000;
    park.smiles = 1000000;
    park.plots[0] = openPlot(0, 0);
    EXPECT_FALSE(rules::buy(t, park, 1));  // sold for 0 before
    EXPECT_EQ(park.money, 1000000);
    EXPECT_FALSE(park.owned[1]);
    EXPECT_TRUE(rules::buy(t, park, 0));
    EXPECT_EQ(park.money, 1000000 - 10);

    // A save that marks every row owned: only row 0 works.
    std::fill(park.owned.begin(), park.owned.end(), true);
    const rules::PlotRates r = rules::ratesOf(t, park, 0);
    EXPECT_EQ(r.itemIncome, 2.0f);
    EXPECT_EQ(rules::getGoldBonus(t, park.owned), cpp_dec_float_50(0));
    EXPECT_EQ(rules::discountSum(t, 0, park.owned), cpp_dec_float_50(0));
}

TEST(RulesItemCheck, PowerUpsAndTimeSkipsAreWorkedOutIn64BitsAndHeld) {
    EXPECT_EQ(rules::addedPowerups(0, 1), 2);  // the takings use at least 1
    EXPECT_EQ(rules::addedPowerups(5, 10), 15);
    EXPECT_EQ(rules::addedPowerups(1000, INT_MAX), INT_MAX);  // earlier ones are never lost
    EXPECT_EQ(rules::addedPowerups(INT_MAX, 1000), INT_MAX);
    EXPECT_EQ(rules::addedPowerups(5, -100), 1);
    EXPECT_EQ(rules::timeskipSeconds(1), 3600);
    EXPECT_EQ(rules::timeskipSeconds(24), 86400);
    EXPECT_EQ(rules::timeskipSeconds(1000000000), INT_MAX);
    EXPECT_EQ(rules::timeskipSeconds(INT_MAX), INT_MAX);
    EXPECT_EQ(rules::timeskipSeconds(0), 0);
    EXPECT_EQ(rules::timeskipSeconds(-24), 0);

    // A time skip of a billion hours to an automatic plot: the credit is held, not wrapped to
    // a negative number of seconds that credits nothing.
    rules::Tables t = tables("");
    rules::Park park = rules::newPark(t);
    park.plots[0] = openPlot(0, 0, true);
    rules::timeskip(t, park, 1000000000);
    EXPECT_GT(park.plots[0].resource, 0);
    rules::Park skipped = rules::newPark(t);
    skipped.plots[0] = openPlot(0, 0, true);
    rules::timeskip(t, skipped, -24);
    EXPECT_EQ(skipped.plots[0].resource, 0);
}

TEST(RulesBound, EverySumOfTheEconomyStopsAtTheBound) {
    const cpp_int& bound = bigBound();
    rules::Tables t = tables("");
    rules::Park park = rules::newPark(t);

    // Money at the bound (as a stored 120-digit value reads) plus one collection of 30.
    park.money = bound;
    park.plots[0] = openPlot(0, 30);
    EXPECT_EQ(rules::collect(park, 0), 30);
    EXPECT_EQ(park.money, bound);

    // Takings waiting at the bound plus cycles, frame by frame, in bulk and away.
    park.plots[0] = openPlot(0, bound, true);
    park.plots[1] = openPlot(1, bound - 3, true);
    park.plots[2] = openPlot(2, bound);
    rules::advanceFrames(t, park, 3600 * 60);
    EXPECT_EQ(park.plots[0].resource, bound);
    EXPECT_EQ(park.plots[1].resource, bound);
    for (int i = 0; i < 120; ++i) rules::stepFrame(t, park);
    EXPECT_EQ(park.plots[1].resource, bound);
    EXPECT_EQ(rules::timeAway(t, park, 3600), bound);  // the sum of three plots at the bound
    EXPECT_EQ(park.plots[0].resource, bound);
    rules::timeskip(t, park, 24);
    EXPECT_EQ(park.plots[1].resource, bound);
    EXPECT_EQ(park.plots[2].resource, bound);

    // Bonuses made of sums: the next level-up prices.
    EXPECT_EQ(rules::levelupSum({bound, bound, 1}), bound);

    // Nine scores of 999 x 0.5 x 1000^29 each pass the bound together; the smiles too.
    rules::Tables scores = tables("", config(29));
    rules::Park big = rules::newPark(scores);
    for (int p = 0; p < rules::kPlots; ++p) {
        big.plots[static_cast<size_t>(p)] = openPlot(p, 0);
        big.plots[static_cast<size_t>(p)].level = 999;
    }
    EXPECT_LT(rules::score(scores.plot(0), 999), bound);
    EXPECT_EQ(rules::parkScore(scores, big), bound);
    big.smiles = bound - 1;
    EXPECT_EQ(rules::smileChange(scores, big), bound);
    EXPECT_EQ(big.smiles, bound);

    EXPECT_EQ(addBounded(bound, 1), bound);
    EXPECT_EQ(addBounded(-bound, -1), -bound);
    EXPECT_EQ(addBounded(bound, -1), bound - 1);
    EXPECT_EQ(clampToBound(bound * bound), bound);
}

}  // namespace
