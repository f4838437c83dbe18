// AdUtils set-up: the gold smile balance (stored, never below 0) and the Java calls.
#include <gtest/gtest.h>

#include <climits>

#include "Bridges/AdUtils.h"
#include "Config/SaveKeys.h"
#include "common/FreshGameContext.h"
#include "platform/JavaBridge.h"
#include "test_game_support.h"

namespace {

// Each test opens a store file in its own temporary directory and resets the Java bridge, then
// drives AdUtils through its static functions. A starting balance has to be in the store before a
// FreshGameContext is built, since a new run takes the balance from there. Results are read back
// from getItemNum, from the stored gold_smile value and from the calls the bridge recorded.
class AdUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Store::instance().open(dir_.file("save.sqlite")));
        platform::JavaBridge::reset();
    }
    void TearDown() override {
        engine::Store::instance().close();
        platform::JavaBridge::reset();
    }
    // Joins each recorded name to its JNI signature, so one string comparison checks both:
    // "initAd" and "()V" give "initAd()V".
    std::vector<std::string> methods() {
        std::vector<std::string> out;
        for (const auto& c : platform::JavaBridge::takeCalls())
            out.push_back(c.method + c.signature);
        return out;
    }
    gametest::FreshGameContext context_;
    gametest::TempDir dir_;
};

TEST_F(AdUtilsTest, InitAdCreatesTheInstanceAndTellsTheJavaSide) {
    AdUtils::initAd();
    EXPECT_NE(AdUtils::getInstance(), nullptr);
    EXPECT_EQ(methods(), std::vector<std::string>{"initAd()V"});
}

TEST_F(AdUtilsTest, BalanceIsLoadedFromTheStore) {
    SaveKeys::setGoldSmile(12);
    {
        gametest::FreshGameContext run;  // a new run reads the balance from the store
        EXPECT_EQ(AdUtils::getItemNum(), 12);
    }
    // Writing the key directly puts a negative balance in the store; the run built next reads -4
    // as 0.
    engine::Store::instance().setInt("gold_smile", -4);  // edited by hand
    gametest::FreshGameContext run;
    EXPECT_EQ(AdUtils::getItemNum(), 0);
}

TEST_F(AdUtilsTest, SpendingNeverGoesBelowZero) {
    struct Case {
        int start, add, expected;
    };
    // The last two rows need a sum that saturates: INT_MAX - 1 plus 5 does not fit an int and has
    // to stop at INT_MAX.
    const Case cases[] = {{3, -5, 0},
                          {3, -3, 0},
                          {3, -2, 1},
                          {0, 7, 7},
                          {10, 0, 10},
                          {5, INT_MIN, 0},
                          {INT_MAX - 1, 5, INT_MAX}};
    for (const Case& c : cases) {
        SaveKeys::setGoldSmile(c.start);
        gametest::FreshGameContext run;  // a new run reads the balance from the store
        AdUtils::addItemNum(c.add);
        EXPECT_EQ(AdUtils::getItemNum(), c.expected) << c.start << " + " << c.add;
        // The default of -1 matches no expected value, so a balance that was never stored fails
        // here.
        EXPECT_EQ(engine::Store::instance().getInt("gold_smile", -1), c.expected);
    }
}

TEST_F(AdUtilsTest, LoadMovieCheckAsksTheJavaSide) {
    AdUtils::loadMovieCheck();
    EXPECT_EQ(methods(), std::vector<std::string>{"loadMovieCheck()Z"});
}

}  // namespace
