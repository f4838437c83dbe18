// Points in time past 2038-01-19 (the last second of a signed 32-bit count) and times that
// cannot be used: the store keeps the game's times in 64 bits and reads an older save's 32-bit
// ones as the same numbers; the time away, the boost and the free smile change keep their
// rules in 2040; a leave time the clock cannot give credits nothing; a smile change stored
// ahead of the clock counts as made now, so its countdown runs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Config/SaveKeys.h"
#include "Park/House.h"
#include "Park/SmileChange.h"
#include "test_game_support.h"
#include "test_park_support.h"
#include "test_program_runs.h"

namespace {

using parktest::localTime;

// 2040-06-01 12:00 at UTC+9, beyond every 32-bit count of seconds.
const double k2040 = 2222132400;

// ---------------------------------------------------------------- the store

class TimeKeysTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(engine::Store::instance().open(path())); }
    void TearDown() override { engine::Store::instance().close(); }
    std::string path() const { return dir_.file("save.sqlite"); }
    void restart() {
        engine::Store::instance().close();
        ASSERT_TRUE(engine::Store::instance().open(path()));
    }
    gametest::TempDir dir_;
};

TEST_F(TimeKeysTest, AnOlderSavesThirtyTwoBitTimesReadTheSameAndLaterOnesSurviveARestart) {
    engine::Store& store = engine::Store::instance();
    // As an older build wrote them: 32-bit integers.
    ASSERT_TRUE(store.setInt("background_time", 1780000000));
    ASSERT_TRUE(store.setInt("boost", 1780000300));
    ASSERT_TRUE(store.setInt("reset_time", 2147483647));
    restart();
    EXPECT_EQ(SaveKeys::getBackgroundTime(), 1780000000);
    EXPECT_EQ(SaveKeys::getBoost(), 1780000300);
    EXPECT_EQ(SaveKeys::getResetTime(), 2147483647);
    ASSERT_TRUE(store.setInt("reset_time", -5));
    EXPECT_EQ(SaveKeys::getResetTime(), -5);

    // Times of 2040 and of the year 9999.
    const int64_t late = static_cast<int64_t>(k2040);
    ASSERT_TRUE(SaveKeys::setBackgroundTime(late));
    ASSERT_TRUE(SaveKeys::setBoost(late + 300));
    ASSERT_TRUE(SaveKeys::setResetTime(253402300799));
    restart();
    EXPECT_EQ(SaveKeys::getBackgroundTime(), late);
    EXPECT_EQ(SaveKeys::getBoost(), late + 300);
    EXPECT_EQ(SaveKeys::getResetTime(), 253402300799);
    // One integer type: a 32-bit reader of a later time gets its default, logged.
    EXPECT_EQ(store.typeOf("boost"), engine::Store::StoredType::Int);
    EXPECT_EQ(store.getInt("boost", -1), -1);
    EXPECT_EQ(store.getInt64("tutorial", 7), 7);  // absent
}

// ---------------------------------------------------------------- the park

class LateClockTest : public parktest::ManagerTest {
  protected:
    void SetUp() override {
        ManagerTest::SetUp();
        SaveKeys::setHouseType(0, 0);
        SaveKeys::setHouseLevel(0, 1);
    }
};

TEST_F(LateClockTest, InTwentyFortyATripAwayCreditsTheTimeAwayAndNoMore) {
    setClock(k2040);
    build();
    frame();
    struct Case {
        double away;
        int credited;
    };
    for (const Case& c : {Case{0, 0}, Case{600, 600}, Case{7200, 7200}, Case{86400, 28800}}) {
        SCOPED_TRACE(c.away);
        gm_->setBackgroundTimeInit();
        EXPECT_EQ(SaveKeys::getBackgroundTime(), static_cast<int64_t>(clock_->now()));
        setClock(clock_->now() + c.away);
        gm_->setBackgroundTime();
        EXPECT_EQ(gm_->getAwaySeconds(), c.credited);
        popups_->removeAllChildren();
    }
}

TEST_F(LateClockTest, InTwentyFortyAWatchedBoostVideoGivesAFiveMinuteBoost) {
    setClock(k2040);
    build();
    gm_->movieBoost();
    EXPECT_TRUE(gm_->isBoost());
    EXPECT_EQ(SaveKeys::getBoost(), static_cast<int64_t>(k2040) + 300);
    setClock(k2040 + 299);
    EXPECT_TRUE(gm_->isBoost());
    setClock(k2040 + 300);
    EXPECT_FALSE(gm_->isBoost());
}

TEST_F(LateClockTest, InTwentyFortyTheFreeSmileChangeReturnsADayAfterTheLast) {
    setClock(k2040);
    build();
    gm_->setSmileChange();
    EXPECT_EQ(SaveKeys::getResetTime(), static_cast<int64_t>(k2040));
    EXPECT_EQ(gm_->nowSmileChangeTime(), 86400);
    setClock(k2040 + 86340);
    EXPECT_EQ(gm_->nowSmileChangeTime(), 60);
    setClock(k2040 + 86400);
    EXPECT_TRUE(gm_->isSmileChange());
    // The last 32-bit second, as a build that held its clock in 32 bits stored it, lies long
    // before 2040: free.
    SaveKeys::setResetTime(2147483647);
    GameContext::get().s_smileChange = true;
    EXPECT_TRUE(gm_->isSmileChange());
}

TEST_F(LateClockTest, ALeaveTimeTheClockCannotGiveCreditsNothingOnTheReturn) {
    const double noon = localTime(2026, 6, 1, 12, 0, 0);
    // (The test clock takes finite times only; Device::now() answers no others to the game.)
    for (double bad : {1e300, 2.6e11, -3600.0}) {
        SCOPED_TRACE(bad);
        setClock(noon);
        SaveKeys::setBackgroundTime(static_cast<int64_t>(noon) - 7200);  // an older trip
        build();
        setClock(bad);
        gm_->setBackgroundTimeInit();
        setClock(noon + 600);
        gm_->setBackgroundTime();
        EXPECT_EQ(gm_->getAwaySeconds(), 0);
        EXPECT_EQ(gm_->getHouse(0)->getResource(), 0);
        EXPECT_TRUE(gm_->isNoPopup());
    }
}

TEST_F(LateClockTest, ASmileChangeStoredAheadOfTheClockCountsAsMadeNow) {
    const double noon = localTime(2026, 6, 1, 12, 0, 0);
    setClock(noon);
    build();
    // The stored change an hour and ten years after the clock.
    for (double ahead : {3600.0, 86400.0 * 365 * 10}) {
        SCOPED_TRACE(ahead);
        setClock(noon);
        SaveKeys::setResetTime(static_cast<int64_t>(noon + ahead));
        GameContext::get().s_smileChange = true;
        EXPECT_EQ(gm_->nowSmileChangeTime(), 86400);
        EXPECT_EQ(SaveKeys::getResetTime(), static_cast<int64_t>(noon));
        setClock(noon + 3600);
        EXPECT_EQ(gm_->nowSmileChangeTime(), 86400 - 3600);
        // Read again (a new process): the countdown goes on from where it was.
        GameContext::get().s_smileChange = true;
        setClock(noon + 86399);
        EXPECT_EQ(gm_->nowSmileChangeTime(), 1);
        setClock(noon + 86400);
        EXPECT_TRUE(gm_->isSmileChange());
    }
    // A clock that reads no usable time changes nothing that is stored.
    SaveKeys::setResetTime(static_cast<int64_t>(noon));
    GameContext::get().s_smileChange = true;
    setClock(-7200);
    EXPECT_EQ(gm_->nowSmileChangeTime(), 86400);
    gm_->setSmileChange();
    EXPECT_EQ(SaveKeys::getResetTime(), static_cast<int64_t>(noon));
}

// ---------------------------------------------------------------- through the program

class LateClockScript : public gametest::ProgramRuns {};

TEST_F(LateClockScript, InTwentyFortyABackgroundTripWithoutTimePassingCreditsNothing) {
    ASSERT_EQ(run("store set tutorial int 5\nstore set house_save_0 int 0\n"
                  "store set house_level_save_0 int 1\nquit\n"),
              0)
        << stderr_;
    ASSERT_EQ(run("clock set 2040-06-01T12:00:00+09:00\n"
                  "wait scene MainScene 10\nframes 2\n"
                  "background\nforeground\nframes 1\n"
                  "expect awaySeconds 0\n"
                  "expect houses.0.resource \"0\"\n"
                  "store get background_time\n"
                  "background\nclock advance 600\nforeground\nframes 1\n"
                  "expect awaySeconds 600\n"
                  "quit\n"),
              0)
        << stderr_;
    // The leave time, seconds after 12:00 (the frames before the trip take game time).
    const size_t at = stdout_.find("22221324");
    ASSERT_NE(at, std::string::npos) << stdout_;
    EXPECT_LT(std::stoll(stdout_.substr(at)) - 2222132400, 10) << stdout_;
    // A time of 2040 written by a script reads back whole.
    ASSERT_EQ(run("store set boost int 2222132700\nstore get boost\nquit\n"), 0) << stderr_;
    EXPECT_NE(stdout_.find("2222132700"), std::string::npos) << stdout_;
}

}  // namespace
