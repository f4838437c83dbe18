// The park's purchases and rewards as actions with outcomes: a purchase in each currency (and
// what it refuses), a time skip, the time away under its cap with the return popup's threshold
// and the doubled return, the boost's clock, Rida's bonus, a first meeting, the tutorial's
// bonuses and the smile change's reset.
#include <gtest/gtest.h>

#include <string>

#include "EqualPlots.h"
#include "Rules/Rules.h"

namespace {

// Nine equal plots: level-up base 100 (101 coins at level 1), takings 10 a 60-second cycle,
// smile factor 0.5; the time away counts 8 hours at half the rate; Rida pays 4 times.
std::string config() {
    return rulestest::equalPlots(
        {"400", "10", "0", ",\"background_time\":8,\"background_blend\":0.5,\"dead_bonus\":4"});
}

// Row 0: plot 0's takings x 2 for 2,000 coins; 1: a 10 % discount on plot 0 for 30 smiles;
// 2: one power-up for 10 gold smiles; 3: a 4-hour skip and 4: a 2-hour skip for 20; 5: a
// gold-smile row whose effect buys nothing.
const char* const kItems =
    "name,description,effect,effect_type,effect_value,target,item_type,price,price_sub\n"
    "a,,x2,1,2,0,0,2,1\n"
    "d,,-10%,4,0.1,0,1,30,0\n"
    "p,,%d,1,1,-1,2,10,0\n"
    "t,,,5,4,-1,2,20,0\n"
    "u,,,5,2,-1,2,20,0\n"
    "n,,,0,0.5,-1,2,5,0\n";
const char* const kLevels = "lv,effect_type,effect_value,version,description\n10,1,2,1,x\n";

class RulesRewards : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(rules::loadTablesFromText(kItems, kLevels, config(), t_, reason)) << reason;
        park_ = rules::newPark(t_);
    }
    void openAt(int plot, int level, const cpp_int& waiting = 0) {
        rules::PlotState& s = park_.plots[static_cast<size_t>(plot)];
        s.type = plot;
        s.level = level;
        s.resource = waiting;
    }
    rules::Tables t_;
    rules::Park park_;
};

TEST_F(RulesRewards, APurchaseAnswersWhatItPaidAndRefusesWhatItCannotSell) {
    openAt(0, 1);
    // Too few coins, then enough: paid, owned, once.
    park_.money = 1999;
    rules::BuyOutcome o = rules::buy(t_, park_, 0);
    EXPECT_EQ(o.refusal, rules::BuyRefusal::TooFew);
    EXPECT_EQ(park_.money, 1999);
    park_.money = 2500;
    o = rules::buy(t_, park_, 0);
    ASSERT_TRUE(o);
    EXPECT_EQ(o.currency, rules::kCoins);
    EXPECT_EQ(o.paid, 2000);
    EXPECT_TRUE(o.owned);
    EXPECT_EQ(park_.money, 500);
    EXPECT_EQ(rules::buy(t_, park_, 0).refusal, rules::BuyRefusal::Owned);
    EXPECT_EQ(park_.money, 500);

    // A discount for smiles drops the kept price: 101 becomes 90 (101 less 10 %, floored).
    EXPECT_EQ(rules::nextLevelupCost(t_, 0, park_.plots[0], park_.owned), 101);
    park_.smiles = 35;
    o = rules::buy(t_, park_, 1);
    ASSERT_TRUE(o);
    EXPECT_EQ(o.paid, 30);
    EXPECT_TRUE(o.discount);
    EXPECT_EQ(park_.smiles, 5);
    EXPECT_EQ(rules::nextLevelupCost(t_, 0, park_.plots[0], park_.owned), 90);

    // A stored power-up count of 0 reads as 1: one more makes 2, the message shows 1.
    park_.goldSmiles = 12;
    o = rules::buy(t_, park_, 2);
    ASSERT_TRUE(o);
    EXPECT_EQ(o.currency, rules::kGoldSmiles);
    EXPECT_EQ(o.paid, 10);
    EXPECT_FALSE(o.owned);
    EXPECT_EQ(o.powerupsBefore, 1);
    EXPECT_EQ(o.powerupsAfter, 2);
    EXPECT_EQ(park_.goldSmiles, 2);
    EXPECT_FALSE(park_.owned[2]);  // gold-smile rows are never owned
    EXPECT_EQ(rules::buy(t_, park_, 2).refusal, rules::BuyRefusal::TooFew);

    // A gold-smile row of another effect buys nothing and keeps the balance; a row outside the
    // table is refused.
    park_.goldSmiles = 5;
    EXPECT_EQ(rules::buy(t_, park_, 5).refusal, rules::BuyRefusal::NothingToDo);
    EXPECT_EQ(park_.goldSmiles, 5);
    EXPECT_EQ(rules::buy(t_, park_, 6).refusal, rules::BuyRefusal::NoSuchRow);
    EXPECT_EQ(rules::buy(t_, park_, -1).refusal, rules::BuyRefusal::NoSuchRow);
}

TEST_F(RulesRewards, ATimeSkipCreditsEveryWholeCycleAndEndsABoostOnlyPastThreeHours) {
    openAt(0, 1);
    openAt(4, 1, 7);
    park_.goldSmiles = 40;
    park_.boost = true;
    // Two hours are due for 20 gold smiles, then credited: 120 cycles of 10, which the boost
    // (half the cycle, three times the takings) makes 240 of 30; the boost stays.
    rules::BuyOutcome o = rules::buy(t_, park_, 4);
    ASSERT_TRUE(o);
    EXPECT_EQ(o.skipHours, 2);
    EXPECT_EQ(park_.goldSmiles, 20);
    EXPECT_EQ(park_.plots[0].resource, 0);  // nothing credited by the purchase itself
    rules::SkipOutcome skip = rules::skipTime(t_, park_, o.skipHours);
    EXPECT_EQ(skip.seconds, 7200);
    EXPECT_FALSE(skip.boostEnded);
    EXPECT_TRUE(park_.boost);
    EXPECT_EQ(park_.plots[0].resource, 240 * 30);
    EXPECT_EQ(park_.plots[4].resource, 7 + 240 * 30);
    EXPECT_TRUE(skip.credited[4]);
    EXPECT_FALSE(skip.credited[1]);
    EXPECT_EQ(park_.plots[1].resource, 0);  // empty plots earn nothing
    // Four hours end the boost, after their cycles were counted at the boosted rates.
    o = rules::buy(t_, park_, 3);
    ASSERT_TRUE(o);
    EXPECT_EQ(o.skipHours, 4);
    EXPECT_EQ(park_.goldSmiles, 0);
    skip = rules::skipTime(t_, park_, o.skipHours);
    EXPECT_EQ(skip.seconds, 14400);
    EXPECT_TRUE(skip.boostEnded);
    EXPECT_FALSE(park_.boost);
    EXPECT_EQ(park_.plots[0].resource, 240 * 30 + 480 * 30);
    // No hours credit nothing.
    EXPECT_EQ(rules::skipTime(t_, park_, 0).seconds, 0);
    EXPECT_EQ(park_.plots[0].resource, 240 * 30 + 480 * 30);
}

TEST_F(RulesRewards, TheTimeAwayCountsUpToItsCapAndOpensThePopupOnlyPast900Seconds) {
    const int64_t left = 1780000000;
    struct Case {
        double away;
        int seconds;
        bool popup;
    };
    const Case cases[] = {
        {600, 600, false},            // ten minutes: credited silently
        {900, 900, false},            //
        {901, 901, true},             //
        {30 * 3600, 8 * 3600, true},  // thirty hours count eight
        {-60, 0, false},              // a clock set back credits nothing
    };
    for (const Case& c : cases) {
        rules::Park park = rules::newPark(t_);
        park.plots[2].type = 2;
        park.plots[2].level = 1;
        const rules::AwayCredit a = rules::creditAway(t_, park, left + c.away, left);
        EXPECT_EQ(a.seconds, c.seconds) << c.away;
        EXPECT_EQ(a.popup, c.popup) << c.away;
        // One cycle of 10 at half the rate, whatever the time (an ordinary plot holds one).
        EXPECT_EQ(a.total, c.seconds > 0 ? 5 : 0) << c.away;
        EXPECT_EQ(a.waiting[2], a.total);
        EXPECT_EQ(a.credited[2], c.seconds > 0);  // takings added, to be stored
        EXPECT_FALSE(a.credited[0]);
    }
    // Nothing open: nothing earned, no popup however long the absence.
    const rules::AwayCredit none = rules::creditAway(t_, park_, left + 5000.0, left);
    EXPECT_EQ(none.seconds, 5000);
    EXPECT_EQ(none.total, 0);
    EXPECT_FALSE(none.popup);
}

TEST_F(RulesRewards, TheDoubledReturnAddsWhatWaitsOnceMoreOnlyAfterSomeTimeAway) {
    openAt(0, 1, 5);
    openAt(3, 1, 120);
    rules::DoubledReturn d = rules::doubleReturn(t_, park_, 0, 125);
    EXPECT_FALSE(d.added);
    EXPECT_EQ(d.shown, 250);  // the shown amount doubles either way
    EXPECT_EQ(park_.plots[0].resource, 5);
    d = rules::doubleReturn(t_, park_, 3600, 125);
    EXPECT_TRUE(d.added);
    EXPECT_EQ(d.shown, 250);
    EXPECT_EQ(park_.plots[0].resource, 10);
    EXPECT_EQ(park_.plots[3].resource, 240);  // beyond one cycle: no cap
    EXPECT_TRUE(d.credited[3]);
    EXPECT_FALSE(d.credited[1]);
}

TEST_F(RulesRewards, ABoostRunsFiveMinutesFromItsLastStart) {
    const double noon = 1780000000;
    rules::BoostStart b = rules::startBoost(park_, noon);
    ASSERT_TRUE(b.started);
    EXPECT_EQ(b.end, 1780000300);
    EXPECT_TRUE(park_.boost);
    EXPECT_TRUE(rules::boostRuns(noon + 299, b.end));
    EXPECT_FALSE(rules::boostRuns(noon + 300, b.end));
    // Again at 12:03: the end moves to 12:08, not 12:10.
    b = rules::startBoost(park_, noon + 180);
    EXPECT_EQ(b.end, 1780000480);
    // An end more than five minutes ahead (a clock set back) or none is no boost.
    EXPECT_FALSE(rules::boostRuns(noon, 1780000301));
    EXPECT_FALSE(rules::boostRuns(noon, 0));
    rules::Park other = rules::newPark(t_);
    EXPECT_FALSE(rules::startBoost(other, -1).started);
    EXPECT_FALSE(rules::startBoost(other, std::nan("")).started);
    EXPECT_FALSE(other.boost);
}

TEST_F(RulesRewards, RidaAndTheFirstMeetingPayOnTheSumOfTheNextLevelUpPrices) {
    // Every plot empty: Rida offers 0, a first meeting pays 0 but counts.
    EXPECT_EQ(rules::ridaOffer(t_, park_), 0);
    rules::Meeting m = rules::meetGuest(t_, park_, 3);
    EXPECT_TRUE(m.first);
    EXPECT_EQ(m.credited, 0);
    // Three plots at level 1: 3 x 101 = 303; Rida's multiple 4 gives 1,212, and so does the
    // first meeting's factor.
    openAt(0, 1);
    openAt(5, 1);
    openAt(8, 1);
    park_.money = 10;
    EXPECT_EQ(rules::ridaOffer(t_, park_), 1212);
    EXPECT_EQ(rules::payRidaBonus(park_, 1212), 1222);
    m = rules::meetGuest(t_, park_, 7);
    EXPECT_TRUE(m.first);
    EXPECT_EQ(m.sum, 303);
    EXPECT_EQ(m.credited, 1212);
    EXPECT_EQ(park_.money, 2434);
    // Met before, or no guest kind: nothing paid.
    EXPECT_FALSE(rules::meetGuest(t_, park_, 7).first);
    EXPECT_FALSE(rules::meetGuest(t_, park_, 37).first);
    EXPECT_FALSE(rules::meetGuest(t_, park_, -1).first);
    EXPECT_EQ(park_.money, 2434);
    EXPECT_TRUE(park_.humanHistory[7]);
    // Each tutorial bonus pays exactly 5.
    EXPECT_EQ(rules::payTutorialBonus(park_), 5);
    EXPECT_EQ(rules::payTutorialBonus(park_), 5);
    EXPECT_EQ(park_.money, 2444);
}

TEST_F(RulesRewards, TheSmileChangeCreditsTheScoreAndClearsThePark) {
    // Scores 60, 30 and 15 (levels 120, 60, 30 at 0.5 a level) and 1,000 smiles before.
    openAt(0, 120, 77);
    openAt(1, 60);
    openAt(2, 30);
    park_.smiles = 1000;
    park_.money = 123456;
    park_.owned[0] = true;
    park_.powerup = 5;
    park_.goldSmiles = 9;
    park_.humanHistory[4] = true;
    const rules::SmileChangeOutcome o = rules::changeSmiles(t_, park_);
    EXPECT_EQ(o.score, 105);
    EXPECT_EQ(o.smiles, 1105);
    EXPECT_EQ(o.changes, 1);
    EXPECT_EQ(o.itemsCleared, 6);
    EXPECT_EQ(park_.smiles, 1105);
    EXPECT_EQ(park_.bonusAdd, cpp_dec_float_50(1105));
    EXPECT_EQ(park_.money, 0);
    for (const rules::PlotState& s : park_.plots) {
        EXPECT_EQ(s.type, -1);
        EXPECT_EQ(s.level, 0);
        EXPECT_EQ(s.resource, 0);
    }
    // The items read as owned until the rebuild, which reads none.
    EXPECT_TRUE(park_.owned[0]);
    rules::clearItems(park_);
    EXPECT_FALSE(park_.owned[0]);
    EXPECT_EQ(park_.powerup, 5);
    EXPECT_EQ(park_.goldSmiles, 9);
    EXPECT_TRUE(park_.humanHistory[4]);
    // floor(1 + 105 x 0.01) = 2 is the multiplier the result shows with "gold_bonus" 0.01.
    EXPECT_EQ(rules::resultBonus(105, cpp_dec_float_50("0.01")), 2);
}

}  // namespace
