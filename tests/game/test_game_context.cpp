// GameContext: two contexts share nothing — services, random generators, the boost clock's
// cache, the game manager they run — a service goes with its context, and without a current
// context the game manager is absent while any other service is a reported programmer error.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Bridges/AdUtils.h"
#include "Bridges/AlertViewManager.h"
#include "Common/GameContext.h"
#include "Common/Random.h"
#include "Config/GameData.h"
#include "Config/SaveKeys.h"
#include "Park/Boost.h"
#include "Park/GameManager.h"
#include "System/Data/MasterData.h"
#include "common/FreshGameContext.h"
#include "engine/Automation.h"
#include "engine/Device.h"
#include "engine/Store.h"
#include "test_game_support.h"

namespace {

using gametest::FreshGameContext;

class GameContextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Store::instance().open(dir_.file("save.sqlite")));
        clock_ = std::make_shared<engine::FakeClock>(1800000000.0);
        engine::Device::instance().setClock(clock_);
        seed(9);
    }
    void TearDown() override {
        engine::Device::instance().setClock(nullptr);
        engine::Device::instance().setRandom(nullptr);
        engine::Store::instance().close();
    }
    static void seed(uint32_t s) {
        engine::Device::instance().setRandom(std::make_shared<engine::SeededRandom>(s));
    }
    static std::vector<int> draws(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(Random::getRandom(1000000, 0));
        return out;
    }

    gametest::TempDir dir_;
    std::shared_ptr<engine::FakeClock> clock_;
};

TEST_F(GameContextTest, TwoContextsHoldTheirOwnServicesAndFindThemAgain) {
    FreshGameContext a;
    GameData* dataA = GameData::getInstance();
    MasterData* tablesA = MasterData::getInstance();
    AlertViewManager* alertsA = AlertViewManager::getInstance();
    AdUtils::addItemNum(3);
    EXPECT_EQ(GameData::getInstance(), dataA);  // made once, then found
    dataA->setDead(7);
    {
        FreshGameContext b;
        EXPECT_NE(GameData::getInstance(), dataA);
        EXPECT_NE(MasterData::getInstance(), tablesA);
        EXPECT_NE(AlertViewManager::getInstance(), alertsA);
        EXPECT_EQ(AdUtils::getInstance(), nullptr);  // b's bridge is made at its first use
        EXPECT_EQ(GameData::getInstance()->getDead(), 0);
    }
    EXPECT_EQ(GameData::getInstance(), dataA);
    EXPECT_EQ(MasterData::getInstance(), tablesA);
    EXPECT_EQ(AlertViewManager::getInstance(), alertsA);
    EXPECT_EQ(GameData::getInstance()->getDead(), 7);
    EXPECT_EQ(AdUtils::getItemNum(), 3);
}

TEST_F(GameContextTest, EachContextDrawsItsOwnSequence) {
    std::vector<int> alone;
    {
        FreshGameContext reference;
        alone = draws(10);
    }
    seed(9);
    FreshGameContext a;
    std::vector<int> first = draws(5);
    {
        seed(9);
        FreshGameContext b;  // seeds its generators afresh from the device
        EXPECT_EQ(draws(5), std::vector<int>(alone.begin(), alone.begin() + 5));
        draws(20);
    }
    // a goes on with its own generator, whatever b drew meanwhile.
    EXPECT_EQ(first, std::vector<int>(alone.begin(), alone.begin() + 5));
    EXPECT_EQ(draws(5), std::vector<int>(alone.begin() + 5, alone.end()));
}

TEST_F(GameContextTest, EachContextCachesTheBoostClockItself) {
    SaveKeys::setBoost(static_cast<int64_t>(clock_->now()) + 100);
    FreshGameContext a;
    EXPECT_TRUE(Boost::isRunning());  // loaded at a's first reading
    SaveKeys::setBoost(0);            // a's flag is not set: a keeps its copy
    EXPECT_TRUE(Boost::isRunning());
    {
        FreshGameContext b;
        EXPECT_TRUE(b->s_dirtyBoost);
        EXPECT_FALSE(Boost::isRunning());  // b reads the store
        EXPECT_FALSE(b->s_dirtyBoost);
    }
    EXPECT_TRUE(Boost::isRunning());
    a->s_dirtyBoost = true;
    EXPECT_FALSE(Boost::isRunning());
}

TEST_F(GameContextTest, TheGameManagerRunsInTheContextItWasMadeIn) {
    FreshGameContext a;
    auto gm = std::make_unique<GameManager>();
    EXPECT_EQ(a->gameManager, gm.get());
    EXPECT_EQ(GameManager::getInstance(), gm.get());
    {
        FreshGameContext b;
        EXPECT_EQ(GameManager::getInstance(), nullptr);
    }
    EXPECT_EQ(GameManager::getInstance(), gm.get());
    gm.reset();
    EXPECT_EQ(a->gameManager, nullptr);
    EXPECT_EQ(GameManager::getInstance(), nullptr);
}

TEST_F(GameContextTest, AGameManagerThatOutlivesItsContextEndsQuietly) {
    // The program's end: the application's context goes before the stage drops the scenes.
    std::unique_ptr<GameManager> gm;
    {
        FreshGameContext a;
        gm = std::make_unique<GameManager>();
        AdUtils::getItemNum();
    }
    ASSERT_EQ(GameContext::current(), nullptr);
    gametest::LogCapture log;
    gm.reset();
    EXPECT_FALSE(log.contains("Assert failed"));
}

TEST_F(GameContextTest, AServiceGoesWithItsContext) {
    auto hasConfig = [] { return engine::Automation::instance().state().count("config") == 1; };
    {
        FreshGameContext a;
        GameData::getInstance();
        EXPECT_TRUE(hasConfig());
    }
    EXPECT_FALSE(hasConfig());
}

TEST_F(GameContextTest, WithoutACurrentContextTheGameIsAbsentAndAServiceIsAnError) {
    GameContext* before = GameContext::current();
    GameContext::setCurrent(nullptr);
    EXPECT_EQ(GameManager::getInstance(), nullptr);
    gametest::LogCapture log;
    GameData* spare = GameData::getInstance();
    EXPECT_NE(spare, nullptr);  // the caller goes on
    EXPECT_TRUE(log.contains("Assert failed: no game context is current")) << log.lines().size();
    GameContext::setCurrent(before);
}

}  // namespace
