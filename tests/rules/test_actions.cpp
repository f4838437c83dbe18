// The park's actions as one call each that changes the park and answers what happened: the
// opening, a level-up, a smile-change touch, a cycle update; what they refuse leaves the park
// as it was, and what the boards ask (canOpen, canLevelUp) agrees with what the action does.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "EqualPlots.h"
#include "Rules/Rules.h"

namespace {

// Nine equal plots: opening 1,000 ("price_ini" 1 x 1000^1), level-up base C = 100 with
// C x "costup" / 1000 = 40 and no inflation (the price at level L is 101 + (L - 1) x 40),
// takings base B = 10, a 60-second cycle, smile factor G = 0.5.
std::string config(const std::string& costup = "400", const std::string& inflation = "0") {
    return rulestest::equalPlots({costup, inflation, "0", ""});
}

const char* const kItemHeader =
    "name,description,effect,effect_type,effect_value,target,item_type,price,price_sub\n";
const char* const kLevels =
    "lv,effect_type,effect_value,version,description\n"
    "10,1,2,1,%sの稼ぎが2倍\n"
    "50,1,3,2,%sの稼ぎが3倍\n";

rules::Tables tables(const std::string& itemRows = "", const std::string& json = config()) {
    rules::Tables t;
    std::string reason;
    EXPECT_TRUE(rules::loadTablesFromText(kItemHeader + itemRows, kLevels, json, t, reason))
        << reason;
    return t;
}

// A park whose plot 0 is open at `level`, holding `money`.
rules::Park parkAt(const rules::Tables& t, int level, const cpp_int& money) {
    rules::Park park = rules::newPark(t);
    park.plots[0].type = 0;
    park.plots[0].level = level;
    park.money = money;
    return park;
}

bool samePlot(const rules::PlotState& a, const rules::PlotState& b) {
    return a.type == b.type && a.level == b.level && a.rank == b.rank && a.resource == b.resource &&
           a.progress == b.progress && a.touches == b.touches;
}

}  // namespace

TEST(RulesActions, ALevelUpAnswersThePricePaidTheLevelsAndTheMilestone) {
    const rules::Tables t = tables();
    struct Case {
        int level;
        int price;  // 101 + (level - 1) x 40
        bool milestone;
        bool renewed;
        int newRank;
    };
    const Case cases[] = {
        {1, 101, false, false, 1},
        {9, 421, true, false, 1},   // 10: the takings double, same look
        {49, 2021, true, true, 2},  // 50: the second look
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        rules::Park park = parkAt(t, c.level, 5000);
        const rules::LevelupOutcome out = rules::levelUp(t, park, 0);
        ASSERT_TRUE(out);
        EXPECT_EQ(out.refused, rules::Refusal::None);
        EXPECT_EQ(out.price, c.price);
        EXPECT_EQ(park.money, 5000 - c.price);
        EXPECT_EQ(out.oldLevel, c.level);
        EXPECT_EQ(out.newLevel, c.level + 1);
        EXPECT_EQ(park.plots[0].level, c.level + 1);
        EXPECT_EQ(out.milestone != nullptr, c.milestone);
        EXPECT_EQ(out.renewed, c.renewed);
        EXPECT_EQ(out.oldRank, 1);
        EXPECT_EQ(out.newRank, c.newRank);
        EXPECT_EQ(park.plots[0].rank, c.newRank);
        EXPECT_EQ(out.baseTakings, 10 * (c.level + 1));  // floor(B x the new level)
    }
}

TEST(RulesActions, ARefusedLevelUpSaysWhyAndChangesNothing) {
    const rules::Tables t = tables();
    // A negative growth base has no real power at a fractional exponent: the price from level
    // 2 on is refused.
    const rules::Tables broken = tables("", config("-400", "10"));
    struct Case {
        const char* what;
        const rules::Tables* tables;
        int plot;
        int level;
        int money;
        rules::Refusal refused;
    };
    const Case cases[] = {
        {"a plot beyond the park", &t, 9, 5, 100000, rules::Refusal::NoPlot},
        {"a negative plot", &t, -1, 5, 100000, rules::Refusal::NoPlot},
        {"an empty plot", &t, 1, 5, 100000, rules::Refusal::NotOpen},
        {"the top level", &t, 0, rules::kMaxLevel, 100000000, rules::Refusal::TopLevel},
        {"no price", &broken, 0, 2, 100000, rules::Refusal::NoPrice},
        {"one coin short", &t, 0, 1, 100, rules::Refusal::Money},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules::Park park = parkAt(*c.tables, c.level, c.money);
        const rules::Park before = park;
        const rules::LevelupOutcome out = rules::levelUp(*c.tables, park, c.plot);
        EXPECT_FALSE(out);
        EXPECT_EQ(out.refused, c.refused);
        EXPECT_EQ(park.money, before.money);
        for (int p = 0; p < rules::kPlots; ++p)
            EXPECT_TRUE(samePlot(park.plots[p], before.plots[p])) << p;
        EXPECT_FALSE(rules::canLevelUp(*c.tables, park, c.plot));
    }
    // The exact price is enough.
    rules::Park exact = parkAt(t, 1, 101);
    EXPECT_TRUE(rules::canLevelUp(t, exact, 0));
    EXPECT_TRUE(rules::levelUp(t, exact, 0));
    EXPECT_EQ(exact.money, 0);
}

TEST(RulesActions, ARefusedPriceIsNoPriceNeverZeroAndNeverFree) {
    const rules::Tables broken = tables("", config("-400", "10"));
    rules::Park park = parkAt(broken, 2, 100000);
    EXPECT_FALSE(rules::nextLevelupPrice(broken, park, 0).has_value());
    EXPECT_FALSE(rules::levelupPrice(broken.plot(0), 0, 2).has_value());
    EXPECT_FALSE(rules::affordsLevelUp(broken, park, 0));
    // A discount of the whole price does not make the level-up free: it has no price.
    const rules::Tables t = tables("all,,,4,1.0,-1,0,1,0\n");
    rules::Park discounted = parkAt(t, 1, 100000);
    discounted.owned[0] = true;
    EXPECT_FALSE(rules::nextLevelupPrice(t, discounted, 0).has_value());
    const rules::LevelupOutcome out = rules::levelUp(t, discounted, 0);
    EXPECT_EQ(out.refused, rules::Refusal::NoPrice);
    EXPECT_EQ(discounted.plots[0].level, 1);
    EXPECT_EQ(discounted.money, 100000);
    // An empty plot has no price either; its opening price of 0 still means free.
    rules::Park empty = rules::newPark(t);
    EXPECT_FALSE(rules::nextLevelupPrice(t, empty, 3).has_value());
}

TEST(RulesActions, TheKeptPriceIsWorkedOutAgainOnceTheItemsChange) {
    const rules::Tables t = tables("ten,,,4,0.1,-1,0,1,0\n");
    rules::Park park = parkAt(t, 1, 100000);
    ASSERT_EQ(rules::nextLevelupPrice(t, park, 0), cpp_int(101));
    park.owned[0] = true;
    EXPECT_EQ(rules::nextLevelupPrice(t, park, 0), cpp_int(101));  // kept
    rules::forgetPrices(park);
    EXPECT_EQ(rules::nextLevelupPrice(t, park, 0), cpp_int(90));  // floor(101 x 0.9)
    EXPECT_EQ(rules::levelUp(t, park, 0).price, 90);
}

TEST(RulesActions, AnOpeningChargesItsPriceAndGivesTheFreeFirstLevel) {
    const rules::Tables t = tables();
    rules::Park park = rules::newPark(t);
    park.money = 999;
    EXPECT_FALSE(rules::canOpen(t, park, 4));
    rules::OpenOutcome out = rules::open(t, park, 4);
    EXPECT_FALSE(out);
    EXPECT_EQ(out.refused, rules::Refusal::Money);
    EXPECT_EQ(park.plots[4].type, -1);
    EXPECT_EQ(park.money, 999);

    park.money = 1000;
    EXPECT_TRUE(rules::canOpen(t, park, 4));
    out = rules::open(t, park, 4);
    ASSERT_TRUE(out);
    EXPECT_EQ(out.price, 1000);
    EXPECT_EQ(park.money, 0);
    EXPECT_EQ(out.level.price, 0);
    EXPECT_EQ(out.level.oldLevel, 0);
    EXPECT_EQ(out.level.newLevel, 1);
    EXPECT_EQ(park.plots[4].type, 4);
    EXPECT_EQ(park.plots[4].level, 1);

    park.money = 100000;
    EXPECT_FALSE(rules::canOpen(t, park, 4));
    EXPECT_EQ(rules::open(t, park, 4).refused, rules::Refusal::NotEmpty);
    EXPECT_EQ(rules::open(t, park, 9).refused, rules::Refusal::NoPlot);
    EXPECT_EQ(park.money, 100000);
}

TEST(RulesActions, TheFifthSmileChangeTouchCompletesAndAnswersTheScoreOnce) {
    const rules::Tables t = tables();
    rules::Park park = parkAt(t, 100, 0);  // score floor(100 x 0.5) = 50
    for (int i = 1; i < rules::kResetTouches; ++i) {
        const rules::TouchOutcome out = rules::smileTouch(t, park, 0);
        ASSERT_TRUE(out);
        EXPECT_EQ(out.touches, i);
        EXPECT_FALSE(out.completed);
        EXPECT_EQ(out.score, 0);
    }
    const rules::TouchOutcome last = rules::smileTouch(t, park, 0);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last.completed);
    EXPECT_EQ(last.score, 50);
    const rules::TouchOutcome more = rules::smileTouch(t, park, 0);
    EXPECT_FALSE(more);
    EXPECT_EQ(more.refused, rules::Refusal::Done);
    EXPECT_EQ(park.plots[0].touches, rules::kResetTouches);
    EXPECT_EQ(rules::smileTouch(t, park, 1).refused, rules::Refusal::NotOpen);
    EXPECT_EQ(rules::smileTouch(t, park, rules::kPlots).refused, rules::Refusal::NoPlot);
}

TEST(RulesActions, AJumpWithWholeSecondsAnswersTheProgressBeforeTheirBulkCredit) {
    const rules::Tables t = tables();
    struct Case {
        int frames;
        int jumpProgress;  // -1: no whole second in the jump
    };
    // A 3600-frame cycle at progress 1: the frames within a second come first.
    const Case cases[] = {{30, -1}, {59, -1}, {60, 1}, {90, 31}, {150, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        rules::Park park = parkAt(t, 1, 0);
        const rules::PlotRates r = rules::ratesOf(t, park, 0);
        ASSERT_EQ(r.cycleFrames, 3600);
        const rules::CycleOutcome out = rules::speedup(t, park, 0, r, c.frames);
        EXPECT_EQ(out.jumpProgress, c.jumpProgress);
        EXPECT_FALSE(out);  // a second or two is no whole cycle
    }
    // An empty plot runs no cycle.
    rules::Park park = rules::newPark(t);
    const rules::CycleOutcome none =
        rules::runCycle(t, park, 2, rules::ratesOf(t, park, 2), 0, 1.0, false, 120);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.jumpProgress, -1);
    EXPECT_EQ(park.plots[2].progress, 1);
}

// The smile change is offered once the open plots' scores sum to 100; a plot not open counts
// nothing, and a negative score (only a hand-made table has one) makes it the whole sum.
TEST(RulesActions, TheSmileChangeIsOfferedAtAParkScoreOfAHundred) {
    struct Case {
        std::vector<int> scores;  // -1000 marks a plot that is not open
        bool offered;
    };
    const Case cases[] = {
        {{}, false},
        {{99}, false},
        {{100}, true},
        {{60, -1000, 40}, true},
        {{60, -1000, 39}, false},
        {{150, -60}, false},
        {{150, -50}, true},
        {{-50, 150}, true},
    };
    for (const Case& c : cases) {
        std::array<cpp_int, rules::kPlots> values{};
        std::array<const cpp_int*, rules::kPlots> scores{};
        for (size_t i = 0; i < c.scores.size(); ++i) {
            values[i] = c.scores[i];
            if (c.scores[i] != -1000) scores[i] = &values[i];
        }
        EXPECT_EQ(rules::reachesResetScore(scores), c.offered)
            << ::testing::PrintToString(c.scores);
    }
}
