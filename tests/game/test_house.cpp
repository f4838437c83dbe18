// House: one attraction plot's economy — cycle lengths and takings with their factors, the
// four modes of the cycle update, the one-cycle cap (which never cuts takings already
// waiting), collecting, the display step, opening, discounts, level-up prices and level-ups,
// press-and-hold, smile-change touches and persistence — and its board: the drawing table,
// the gauge, touches with the swipe guard, one touch listener for the attraction's life, the
// bursts and the speed-up label.
//
// The plots run on a small configuration of the test's own (below) and a test item table;
// the level and house tables are the game's.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Random.h"
#include "Config/GameData.h"
#include "Config/SaveKeys.h"
#include "Park/GameManager.h"
#include "Park/House.h"
#include "Park/ItemShop.h"
#include "Park/RulesData.h"
#include "Startup/AppDelegate.h"
#include "Startup/GameParts.h"
#include "System/Data/MasterData.h"
#include "engine/Device.h"
#include "engine/Events.h"
#include "engine/Files.h"
#include "engine/FrameCache.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/Store.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "test_game_support.h"

namespace {

// The test's item table: rows the effects read, aimed at plots 2, 3, 4 and 5 or at every plot.
const char* kItems =
    "name,description,effect,effect_type,effect_value,target,item_type,price,price_sub\n"
    "discount all,d,e,4,0.1,-1,0,1,0\n"  // 0: 10 % off everywhere
    "discount two,d,e,4,0.05,2,0,1,0\n"  // 1: 5 % off on plot 2
    "discount five,d,e,4,0.2,5,0,1,0\n"  // 2: 20 % off on plot 5
    "auto two,d,e,2,1,2,0,1,0\n"         // 3: plot 2 collects by itself
    "takings all,d,e,1,2,-1,0,1,0\n"     // 4: x2 takings everywhere
    "wait two,d,e,0,0.5,2,0,1,0\n"       // 5: half the wait on plot 2
    "auto all,d,e,2,1,-1,0,1,0\n"        // 6: aimed at every plot: switches nothing on
    "takings four,d,e,1,3,4,0,1,0\n";    // 7: x3 takings on plot 4

using gametest::testPlot;

class HouseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock_ = gametest::startHeadlessGame(dir_, 1800000000.0);
        engine::Device::instance().setRandom(std::make_shared<engine::SeededRandom>(7));
        Random::reset();
        House::resetFaceCounter();

        dir_.write("house_test_item.csv", kItems);
        MasterData* md = MasterData::getInstance();
        md->clear();
        md->load("house", "house.csv");
        md->load("level", "level.csv");
        md->load("item", dir_.file("house_test_item.csv"));
        ASSERT_EQ(md->getDataSizeForKey("item"), 8);

        GameData::getInstance()->reset();
        for (int i = 0; i < House::kPlots; ++i)
            GameData::getInstance()->setHouseData(i, testPlot());
        GameManager::s_dirtyBoost = true;
        GameManager::s_smileChange = true;
        startPark();
    }

    void TearDown() override {
        gm_.reset();
        root_.reset();
        engine::Stage::instance().shutdown();
        engine::Store::instance().close();
        engine::Device::instance().setClock(nullptr);
        engine::Device::instance().setRandom(nullptr);
        Random::reset();
        GameData::getInstance()->reset();
        // Other suites of this program read the game's own tables.
        MasterData* md = MasterData::getInstance();
        md->clear();
        md->load("house", "house.csv");
        md->load("item", "item.csv");
        md->load("level", "level.csv");
        md->load("human", "human.csv");
        engine::setAbortOnCheck(true);
    }

    // A game manager on a bare park root (balances and items read from the store).
    void startPark() {
        gm_.reset();
        gm_ = std::make_unique<GameManager>();
        GameParts::install(*gm_);
        root_ = engine::Node::create();
        root_->addChild(engine::Node::create(), 0, "Main");
        for (int i = 0; i < House::kPlots; ++i)
            root_->addChild(engine::Node::create(), 0, "a" + std::to_string(i));
        gm_->init(root_);
    }

    // A plot as load() finds it in the store.
    std::shared_ptr<House> plot(int index, int type, int level, const cpp_int& resource = 0) {
        SaveKeys::setHouseType(index, type);
        SaveKeys::setHouseLevel(index, level);
        SaveKeys::setHouseResource(index, resource);
        auto h = House::create();
        h->setHouseIndex(index);
        h->load();
        return h;
    }
    std::shared_ptr<House> openPlot(int index, int level, const cpp_int& resource = 0) {
        return plot(index, index, level, resource);
    }

    void setBoost(bool on) {
        SaveKeys::setBoost(on ? static_cast<int32_t>(clock_->now()) + 300 : 0);
        GameManager::s_dirtyBoost = true;
    }

    static void steps(House& h, int n) {
        for (int i = 0; i < n; ++i) h.step(0);
    }

    gametest::TempDir dir_;
    std::shared_ptr<engine::FakeClock> clock_;
    std::unique_ptr<GameManager> gm_;
    engine::NodePtr root_;
};

// ---------------------------------------------------------------- cycle length and takings

TEST_F(HouseTest, CycleLengthAndTakingsFollowLevelsItemsPowerUpsAndBoost) {
    struct Case {
        const char* what;
        int plot;
        int level;
        std::vector<int> items;
        int powerups;
        bool boost;
        int cycleFrames;
        int takings;
    };
    const std::vector<Case> cases = {
        {"level 1, nothing owned", 0, 1, {}, 0, false, 600, 10},
        {"level 9: no milestone yet", 0, 9, {}, 0, false, 600, 90},
        {"level 10: takings x2", 0, 10, {}, 0, false, 600, 200},
        {"level 25: and the wait x0.8", 0, 25, {}, 0, false, 480, 500},
        {"takings item for every plot", 0, 1, {4}, 0, false, 600, 20},
        {"takings item for another plot", 0, 1, {7}, 0, false, 600, 10},
        {"takings item for this plot", 4, 1, {7}, 0, false, 600, 30},
        {"wait item for this plot", 2, 1, {5}, 0, false, 300, 10},
        {"wait item for another plot", 3, 1, {5}, 0, false, 600, 10},
        {"one power-up doubles", 0, 1, {}, 1, false, 600, 20},
        {"boost: half the wait, three times the takings", 0, 1, {}, 0, true, 300, 30},
        {"all at once", 2, 25, {4, 5}, 1, true, 120, 25 * 10 * 2 * 2 * 2 * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 8; ++i) SaveKeys::setItem(i, false);
        for (int i : c.items) SaveKeys::setItem(i, true);
        SaveKeys::setPowerup(c.powerups == 0 ? 0 : 1 + c.powerups);
        setBoost(c.boost);
        startPark();
        auto h = openPlot(c.plot, c.level);
        h->ResourceUpdate(0, 1.0, false, 0);
        EXPECT_EQ(h->getCycleFrames(), c.cycleFrames);
        EXPECT_EQ(h->cycleTakings(1.0), c.takings);
    }
}

// One plot through a sequence of changes: idle frames derive nothing again, and each change
// of an input shows in the very next step's cycle and takings.
TEST_F(HouseTest, RatesAreDerivedAgainExactlyWhenAnInputChanges) {
    auto h = openPlot(0, 9);
    h->step(0);
    const unsigned first = h->rateComputations();
    steps(*h, 120);
    EXPECT_EQ(h->rateComputations(), first) << "idle frames";
    EXPECT_EQ(h->getCycleFrames(), 600);
    EXPECT_EQ(h->cycleTakings(1.0), 90);

    struct Change {
        const char* what;
        std::function<void()> apply;
        int cycleFrames;
        int takings;
    };
    HouseData slow = testPlot();
    slow.produce_interval = 20;
    const std::vector<Change> changes = {
        {"level 10: takings x2", [&] { h->setLevel(10); }, 600, 200},
        {"an item for every plot: x2", [&] { gm_->addItem(4); }, 600, 400},
        {"a power-up: x2", [&] { gm_->addPowerup(1); }, 600, 800},
        {"a boost", [&] { setBoost(true); }, 300, 2400},
        {"the boost's end", [&] { clock_->advance(301); }, 600, 800},
        {"a 20 s cycle configured", [&] { GameData::getInstance()->setHouseData(0, slow); }, 1200,
         800},
        {"the item table loaded again with x5 for every plot",
         [&] {
             std::string items = kItems;
             items.replace(items.find("takings all,d,e,1,2"), 19, "takings all,d,e,1,5");
             dir_.write("house_test_item.csv", items);
             MasterData::getInstance()->load("item", dir_.file("house_test_item.csv"));
         },
         1200, 2000},
    };
    unsigned expected = first;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        steps(*h, 3);
        EXPECT_EQ(h->rateComputations(), ++expected);
        EXPECT_EQ(h->getCycleFrames(), c.cycleFrames);
        EXPECT_EQ(h->cycleTakings(1.0), c.takings);
        EXPECT_EQ(h->rateComputations(), expected) << "the takings read the kept rates";
    }
}

TEST_F(HouseTest, ShortCyclesNeverDropBelowOneFrame) {
    HouseData h = testPlot();
    h.produce_interval = 0.001;  // 0.06 frames
    GameData::getInstance()->setHouseData(0, h);
    auto p = openPlot(0, 1);
    p->ResourceUpdate(0, 1.0, false, 0);
    EXPECT_EQ(p->getCycleFrames(), 1);
}

// ---------------------------------------------------------------- the per-frame cycle

TEST_F(HouseTest, A600FrameCycleIsFullOnTheStepWhereProgressReaches600) {
    auto h = openPlot(0, 1);
    EXPECT_EQ(h->getProgress(), 1);
    for (int i = 1; i < 600; ++i) {
        h->step(0);
        ASSERT_EQ(h->getResource(), 0) << "step " << i;
    }
    EXPECT_EQ(h->getProgress(), 600);
    EXPECT_FALSE(h->isReady());
    h->step(0);
    EXPECT_EQ(h->getResource(), 10);
    EXPECT_TRUE(h->isReady());
    EXPECT_EQ(SaveKeys::getHouseResource(0), 10);
    // Full, it waits: further steps add nothing.
    steps(*h, 1200);
    EXPECT_EQ(h->getResource(), 10);
    EXPECT_EQ(h->getProgress(), 601);  // clamped to the cycle, then the step's own frame
}

TEST_F(HouseTest, AOneFrameCycleCompletesEveryStepButHoldsOneCycleUntilCollected) {
    HouseData d = testPlot();
    d.produce_interval = 1.0 / 60;
    GameData::getInstance()->setHouseData(0, d);
    auto h = openPlot(0, 3);
    h->step(0);
    EXPECT_EQ(h->getCycleFrames(), 1);
    EXPECT_EQ(h->getResource(), 30);
    steps(*h, 10);
    EXPECT_EQ(h->getResource(), 30);
    ASSERT_TRUE(h->collect());
    h->step(0);
    EXPECT_EQ(h->getResource(), 30);
}

TEST_F(HouseTest, AnAutomaticAttractionAddsEveryCycleAndKeepsFilling) {
    SaveKeys::setItem(3, true);  // plot 2 collects by itself
    startPark();
    auto h = openPlot(2, 1);
    EXPECT_TRUE(h->isAutoCollect());
    steps(*h, 1800);
    EXPECT_EQ(h->getResource(), 30);  // three cycles of 600 frames, no cap
    EXPECT_FALSE(h->isReady());
    EXPECT_EQ(h->getProgress(), 1);
}

TEST_F(HouseTest, OnlyAnItemAimedAtThePlotSwitchesAutomaticCollectingOn) {
    SaveKeys::setItem(6, true);  // aimed at every plot
    startPark();
    EXPECT_FALSE(openPlot(2, 1)->isAutoCollect());
    EXPECT_FALSE(openPlot(3, 1)->isAutoCollect());
    gm_->addItem(3);
    auto h = openPlot(3, 1);
    h->autocheck();
    EXPECT_FALSE(h->isAutoCollect());
    auto two = openPlot(2, 1);
    two->autocheck();
    EXPECT_TRUE(two->isAutoCollect());
}

// ---------------------------------------------------------------- time in bulk

TEST_F(HouseTest, HundredSecondsAwayAtAThirtySecondCycle) {
    HouseData d = testPlot();
    d.produce_interval = 30;
    for (int i = 0; i < House::kPlots; ++i) GameData::getInstance()->setHouseData(i, d);
    SaveKeys::setItem(3, true);  // plot 2 collects by itself
    startPark();

    // Ordinary: one cycle at the background rate, held at one cycle at rate 1.
    auto ordinary = openPlot(0, 1);
    ordinary->ResourceUpdate(100, 0.5, false, 0);
    EXPECT_EQ(ordinary->getResource(), 5);
    EXPECT_EQ(ordinary->getProgress(), 1801);  // full gauge, then the call's frame
    auto waiting = openPlot(1, 1, 8);
    waiting->ResourceUpdate(100, 0.5, false, 0);
    EXPECT_EQ(waiting->getResource(), 10);

    // Automatic: three whole cycles at the rate; the rest of the time is dropped.
    auto automatic = openPlot(2, 1);
    automatic->ResourceUpdate(100, 0.5, false, 0);
    EXPECT_EQ(automatic->getResource(), 15);

    // Less than a cycle credits nothing.
    auto shortAway = openPlot(3, 1);
    shortAway->ResourceUpdate(29, 0.5, false, 0);
    EXPECT_EQ(shortAway->getResource(), 0);
}

TEST_F(HouseTest, ATimeSkipCreditsEveryWholeCycleWithoutTheCap) {
    auto h = openPlot(0, 2);
    h->ResourceUpdate(3600, 1.0, true, 0);  // 360 cycles of 20
    EXPECT_EQ(h->getResource(), 7200);
    EXPECT_EQ(SaveKeys::getHouseResource(0), 7200);
}

TEST_F(HouseTest, AJumpOfFramesAddsTheRestAndCreditsWholeSeconds) {
    // 90 frames on a 600-frame cycle: 30 frames, plus one frame for the inner whole-second
    // call (which completes no cycle) and one for the call itself.
    auto slow = openPlot(0, 1);
    steps(*slow, 99);
    ASSERT_EQ(slow->getProgress(), 100);
    slow->ResourceUpdate(0, 1.0, false, 90);
    EXPECT_EQ(slow->getProgress(), 132);
    EXPECT_EQ(slow->getResource(), 0);

    // On a 30-frame cycle the whole second is two cycles, credited without the cap, and the
    // next step (which completes the full cycle) does not take them away.
    HouseData d = testPlot();
    d.produce_interval = 0.5;
    GameData::getInstance()->setHouseData(1, d);
    auto fast = openPlot(1, 1);
    fast->ResourceUpdate(0, 1.0, false, 90);
    EXPECT_EQ(fast->getResource(), 20);
    fast->step(0);
    EXPECT_EQ(fast->getResource(), 20);

    // A guest's half second on a filling attraction: 31 frames on top of the normal step.
    auto guest = openPlot(2, 1);
    steps(*guest, 9);
    ASSERT_EQ(guest->getProgress(), 10);
    guest->speedup(30);
    EXPECT_EQ(guest->getProgress(), 41);
    guest->step(0);
    EXPECT_EQ(guest->getProgress(), 42);
}

TEST_F(HouseTest, EmptyPlotsRunNoCycles) {
    auto h = plot(0, -1, 0);
    h->ResourceUpdate(3600, 1.0, true, 0);
    h->speedup(600);
    steps(*h, 700);
    EXPECT_EQ(h->getResource(), 0);
    EXPECT_EQ(h->getProgress(), 1);
}

// ---------------------------------------------------------------- the cap decision

TEST_F(HouseTest, TakingsAboveOneCycleSurviveTheNextCycleRebuildsAndRestarts) {
    // A time skip fills plot 0 far above one cycle (360 cycles of 10).
    auto skipped = openPlot(0, 1);
    skipped->ResourceUpdate(3600, 1.0, true, 0);
    ASSERT_EQ(skipped->getResource(), 3600);
    steps(*skipped, 2);  // the full gauge completes its cycle: the cap adds nothing
    EXPECT_EQ(skipped->getResource(), 3600);
    EXPECT_TRUE(skipped->isReady());

    // The doubled return of a time away on plot 1.
    auto away = openPlot(1, 1);
    away->ResourceUpdate(600, 0.5, false, 0);
    ASSERT_EQ(away->getResource(), 5);
    away->addResource(away->getResource(), 1.0f, true);
    EXPECT_EQ(away->getResource(), 10);
    away->addResource(away->getResource(), 1.0f, true);
    EXPECT_EQ(away->getResource(), 20);
    steps(*away, 3);
    EXPECT_EQ(away->getResource(), 20);

    // A rebuild or a restart makes new plots from the store: the takings are still there and
    // stay through the first cycles, and collecting takes them whole.
    startPark();
    auto again0 = House::create();
    again0->setHouseIndex(0);
    again0->load();
    auto again1 = House::create();
    again1->setHouseIndex(1);
    again1->load();
    EXPECT_EQ(again0->getProgress(), INT_MAX);  // shows full at the next step
    steps(*again0, 5);
    steps(*again1, 5);
    EXPECT_EQ(again0->getResource(), 3600);
    EXPECT_EQ(again1->getResource(), 20);
    cpp_int before = gm_->getMoney();
    ASSERT_TRUE(again0->collect());
    EXPECT_EQ(gm_->getMoney() - before, 3600);
}

TEST_F(HouseTest, TheCapStillLimitsWhatAnOrdinaryCycleAdds) {
    // Takings below one cycle (saved at a lower level) are filled up to one cycle, not beyond.
    auto h = openPlot(0, 3, 10);
    h->step(0);
    EXPECT_EQ(h->getResource(), 30);
    // The time away of an ordinary attraction that waits full adds nothing.
    h->ResourceUpdate(100000, 1.0, false, 0);
    EXPECT_EQ(h->getResource(), 30);
}

// ---------------------------------------------------------------- collecting and display

TEST_F(HouseTest, CollectingPaysEverythingAndStartsTheNextCycle) {
    auto h = openPlot(0, 4, 40);
    steps(*h, 3);
    cpp_int before = gm_->getMoney();
    ASSERT_TRUE(h->collect());
    EXPECT_EQ(gm_->getMoney() - before, 40);
    EXPECT_EQ(h->getResource(), 0);
    EXPECT_EQ(h->getResourceKeta(), 0);
    EXPECT_EQ(SaveKeys::getHouseResource(0), 0);
    EXPECT_EQ(SaveKeys::getMoney(), gm_->getMoney());
    EXPECT_FALSE(h->isReady());
    EXPECT_EQ(h->getProgress(), 1);
    EXPECT_FALSE(h->collect());  // nothing waits until the next cycle completes
    steps(*h, 599);
    EXPECT_EQ(h->getResource(), 0);
    h->step(0);
    EXPECT_EQ(h->getResource(), 40);
}

TEST_F(HouseTest, NoCollectingDuringTheSmileChangeNorOnAnEmptyPlot) {
    auto h = openPlot(0, 1, 10);
    gm_->setResetStep(2);
    EXPECT_FALSE(h->collect());
    EXPECT_EQ(h->getResource(), 10);
    gm_->setResetStep(0);
    EXPECT_FALSE(plot(1, -1, 0, 10)->collect());
}

TEST_F(HouseTest, TheShownTakingsClimbByAFifteenthPlusOneAndDropAtOnce) {
    auto h = openPlot(0, 1);
    h->setResource(30);
    std::vector<int> shown;
    for (int i = 0; i < 25; ++i) {
        h->step(0);
        shown.push_back(static_cast<int>(h->getResourceKeta()));
    }
    std::vector<int> expected = {3,  5,  7,  9,  11, 13, 15, 17, 18, 19, 20, 21, 22,
                                 23, 24, 25, 26, 27, 28, 29, 30, 30, 30, 30, 30};
    EXPECT_EQ(shown, expected);
    h->setResource(5);
    h->step(0);
    EXPECT_EQ(h->getResourceKeta(), 5);
    // The same climb far up, on both sides of 2^128 (where the arithmetic leaves machine words).
    for (const cpp_int& base : {cpp_int(1) << 100, (cpp_int(1) << 128) - 30, cpp_int(1) << 128}) {
        h->setResourceKeta(base);
        h->setResource(base + 30);
        std::vector<int> offsets;
        for (int i = 0; i < 25; ++i) {
            h->step(0);
            offsets.push_back(static_cast<int>(h->getResourceKeta() - base));
        }
        EXPECT_EQ(offsets, expected) << base;
    }
}

// ---------------------------------------------------------------- opening and discounts

TEST_F(HouseTest, OpeningNeedsTheMoneyAndGivesTheFreeFirstLevel) {
    auto h = plot(1, -1, 0);
    gm_->addMoney(99);
    EXPECT_FALSE(h->open());
    EXPECT_EQ(h->getType(), -1);
    gm_->addMoney(51);
    gm_->setResetStep(2);
    EXPECT_FALSE(h->open());
    gm_->setResetStep(0);
    ASSERT_TRUE(h->open());
    EXPECT_EQ(h->getType(), 1);
    EXPECT_EQ(h->getLevel(), 1);
    EXPECT_EQ(gm_->getMoney(), 50);
    EXPECT_EQ(SaveKeys::getHouseType(1), 1);
    EXPECT_EQ(SaveKeys::getHouseLevel(1), 1);
    EXPECT_FALSE(h->open());  // already open
    EXPECT_EQ(gm_->getMoney(), 50);
}

TEST_F(HouseTest, DiscountsAddUpForThePlotTheyAimAt) {
    gm_->addItem(0);                                       // 10 % everywhere
    gm_->addItem(1);                                       // 5 % on plot 2
    gm_->addItem(2);                                       // 20 % on plot 5
    EXPECT_EQ(openPlot(2, 1)->Discount(1000001), 850000);  // d = 0.15
    EXPECT_EQ(openPlot(5, 1)->Discount(1000001), 700000);  // d = 0.3
    EXPECT_EQ(openPlot(0, 1)->Discount(1000001), 900000);  // d = 0.1
    EXPECT_EQ(plot(3, -1, 0)->openingPrice(), 90);
    EXPECT_EQ(openPlot(2, 1)->Discount(0), 0);
}

TEST_F(HouseTest, ItemsNotOwnedGiveNoDiscount) {
    EXPECT_EQ(openPlot(2, 1)->Discount(1000001), 1000001);
    EXPECT_EQ(plot(3, -1, 0)->openingPrice(), 100);
}

// ---------------------------------------------------------------- level-up prices

TEST_F(HouseTest, TheLevelUpPriceAtLevelOneIsCPlusOneWhateverTheGrowth) {
    for (const economy_cases::LevelOnePrice& c : economy_cases::levelOnePrices()) {
        const HouseData d = economy_cases::pricedPlot(c);
        GameData::getInstance()->setHouseData(0, d);
        auto h = openPlot(0, 1);
        EXPECT_EQ(h->levelupCost(), cpp_int(c.expected)) << c.c << " " << c.u << " " << c.f;
        EXPECT_EQ(h->nextLevelupCost(), cpp_int(c.expected));
    }
}

TEST_F(HouseTest, TheLevelUpPriceGrowsByTheConfiguredPower) {
    // C = 10, U = 400: the base of the power is 4. F = 0: 11 + (L - 1) x 4.
    EXPECT_EQ(openPlot(0, 2)->nextLevelupCost(), 15);
    EXPECT_EQ(openPlot(0, 3)->nextLevelupCost(), 19);
    // F = 1000: the exponent is 1 + L, so from level 2: 11 + 4^3.
    HouseData d = testPlot();
    d.inflation = 1000;
    GameData::getInstance()->setHouseData(1, d);
    EXPECT_EQ(openPlot(1, 2)->nextLevelupCost(), 75);
    // Discounted, and nothing on an empty plot.
    gm_->addItem(0);
    EXPECT_EQ(openPlot(0, 3)->nextLevelupCost(), 17);  // floor(19 x 0.9)
    EXPECT_EQ(plot(4, -1, 0)->nextLevelupCost(), 0);
}

TEST_F(HouseTest, APriceThatIsNoPositiveFiniteNumberBelowTheBoundIsRefusedNeverChargedAsZero) {
    for (const economy_cases::RefusedPrice& c : economy_cases::refusedPrices()) {
        const HouseData d = economy_cases::pricedPlot(c);
        GameData::getInstance()->setHouseData(0, d);
        gm_->addMoney(cpp_int(1000000));
        cpp_int before = gm_->getMoney();
        auto h = openPlot(0, c.level);
        gametest::LogCapture log;
        EXPECT_EQ(h->nextLevelupCost(), 0) << c.what;
        EXPECT_FALSE(h->isNextLevelup()) << c.what;
        h->addLevel();
        EXPECT_EQ(h->getLevel(), c.level) << c.what;
        EXPECT_EQ(gm_->getMoney(), before) << c.what;
        EXPECT_TRUE(log.contains("the level-up is refused")) << c.what;
    }
}

TEST_F(HouseTest, TheNextPriceIsCachedUntilTheNextLevelUp) {
    auto h = openPlot(0, 2);
    EXPECT_EQ(h->nextLevelupCost(), 15);
    gm_->addItem(0);                      // a discount bought later lowers the kept price
    EXPECT_EQ(h->nextLevelupCost(), 13);  // floor(15 x 0.9)
    gm_->addMoney(1000);
    h->addLevel();
    EXPECT_EQ(h->nextLevelupCost(), 17);  // level 3 with the discount
    h->setLevel(2);                       // a level set from outside is not answered stale
    EXPECT_EQ(h->nextLevelupCost(), 13);
}

TEST_F(HouseTest, ADiscountItemBoughtInTheShopLowersTheShownAndChargedNextPrice) {
    // C = 99: the level-up from level 1 costs C + 1 = 100 before any discount.
    HouseData d = testPlot();
    d.levelup_cost_ini = 99;
    struct Case {
        const char* what;
        int row;
        int plot;
        int expected;
    };
    const Case cases[] = {
        {"10 % everywhere", 0, 0, 90},
        {"20 % on plot 5, on plot 5", 2, 5, 80},
        {"20 % on plot 5, on plot 0", 2, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveKeys::setItem(0, false);
        SaveKeys::setItem(2, false);
        startPark();
        GameData::getInstance()->setHouseData(c.plot, d);
        auto h = openPlot(c.plot, 1);
        ASSERT_EQ(h->nextLevelupCost(), 100);  // kept from before the purchase
        gm_->addMoney(1000);
        ASSERT_EQ(ItemShop::buy(*gm_, c.row).outcome, ItemShop::Outcome::Bought);
        EXPECT_EQ(h->nextLevelupCost(), c.expected);
        const cpp_int before = gm_->getMoney();
        h->addLevel();
        EXPECT_EQ(h->getLevel(), 2);
        EXPECT_EQ(before - gm_->getMoney(), c.expected);
    }
}

// ---------------------------------------------------------------- level-ups

TEST_F(HouseTest, ALevelUpPaysThePriceAndSaves) {
    gm_->addMoney(100);
    auto h = openPlot(0, 2);
    h->addLevel();
    EXPECT_EQ(h->getLevel(), 3);
    EXPECT_EQ(gm_->getMoney(), 85);
    EXPECT_EQ(SaveKeys::getHouseLevel(0), 3);
    EXPECT_EQ(SaveKeys::getMoney(), 85);
}

TEST_F(HouseTest, LevelsStopAt999) {
    gm_->addMoney(cpp_int("1000000000000"));
    auto h = openPlot(0, 998);
    cpp_int price = h->nextLevelupCost();
    cpp_int before = gm_->getMoney();
    h->addLevel();
    EXPECT_EQ(h->getLevel(), 999);
    EXPECT_EQ(before - gm_->getMoney(), price);
    EXPECT_EQ(SaveKeys::getHouseLevel(0), 999);
    before = gm_->getMoney();
    h->addLevel();
    EXPECT_EQ(h->getLevel(), 999);
    EXPECT_EQ(gm_->getMoney(), before);
    EXPECT_TRUE(h->isNextLevelup());
    h->levelupPress();  // the button does nothing at 999
    EXPECT_EQ(h->getLevel(), 999);
    EXPECT_FALSE(h->isHoldLevelup());
}

TEST_F(HouseTest, MilestonesRenewTheLookAtTheirVersionChange) {
    gm_->addMoney(cpp_int("1000000000000"));
    auto h = openPlot(0, 48);
    h->changeHouse();
    EXPECT_EQ(h->getRank(), 1);
    h->addLevel();  // 49: a message in the same version
    EXPECT_EQ(h->getRank(), 1);
    EXPECT_TRUE(h->isBurstCoins());
    h->addLevel();  // 50: version 2
    EXPECT_EQ(h->getRank(), 2);
    // The version is recomputed from the level after a restart.
    EXPECT_EQ(openPlot(1, 50)->getRank(), 1);  // before changeHouse: the initial version
    auto restarted = openPlot(1, 51);
    restarted->changeHouse();
    EXPECT_EQ(restarted->getRank(), 2);
    auto top = openPlot(2, 999);
    top->changeHouse();
    EXPECT_EQ(top->getRank(), 4);
}

// ---------------------------------------------------------------- press and hold

TEST_F(HouseTest, PressAndHoldRepeatsEvery20ThenEvery4ThenEvery2Frames) {
    // A press made when the next step sees frameCount `phase`, held for `frames` steps.
    struct Case {
        int phase;
        int frames;
        int levelUps;
    };
    const std::vector<Case> cases = {
        {1, 0, 1},                   // the press alone
        {1, 19, 1},                  // frames 1..19: no multiple of 20
        {1, 20, 2},                  // frame 20
        {20, 1, 2},                  // a press just before a multiple of 20
        {21, 19, 1},                 // frames 21..39
        {10, 50, 3},                 // 20, 40
        {10, 51, 4},                 // 20, 40, 60
        {55, 30, 3},                 // 60, 80: the first three repeats wait for multiples of 20
        {1, 60, 4},                  // 20, 40, 60
        {1, 63, 4},                  // nothing at 61..63
        {1, 64, 5},                  // then every 4: 64
        {1, 80, 9},                  // 64, 68, 72, 76, 80
        {1, 81, 9},   {1, 82, 10},   // then every 2: 82
        {1, 100, 19}, {19, 70, 13},  // 20, 40, 60; 64 .. 80; 82, 84, 86, 88
    };
    gm_->setUpgradeMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE("phase " + std::to_string(c.phase) + ", " + std::to_string(c.frames) +
                     " frames");
        gm_->addMoney(cpp_int("1000000000000"));
        auto h = openPlot(0, 1);
        while (h->getFrameCount() != c.phase) h->step(0);
        ASSERT_EQ(h->getLevel(), 1);
        h->levelupPress();
        EXPECT_TRUE(h->isHoldLevelup());
        steps(*h, c.frames);
        h->levelupRelease();
        EXPECT_EQ(h->getLevel() - 1, c.levelUps);
        steps(*h, 40);  // released: no more
        EXPECT_EQ(h->getLevel() - 1, c.levelUps);
        EXPECT_FALSE(h->isHoldLevelup());
        EXPECT_EQ(h->getHoldCount(), 0);
    }
}

TEST_F(HouseTest, TheHoldStopsWhenMoneyRunsOutOrTheModeEnds) {
    gm_->setUpgradeMode(true);
    gm_->addMoney(11 + 15 + 19);  // three level-ups from level 1
    auto h = openPlot(0, 1);
    h->levelupPress();
    steps(*h, 200);
    EXPECT_EQ(h->getLevel(), 4);
    EXPECT_EQ(gm_->getMoney(), 0);

    gm_->addMoney(cpp_int("1000000000"));
    auto other = openPlot(1, 1);
    other->levelupPress();
    gm_->setUpgradeMode(false);  // leaving the mode lets go of the button
    steps(*other, 100);
    EXPECT_EQ(other->getLevel(), 2);
    EXPECT_FALSE(other->isHoldLevelup());

    // Without the money the press itself does nothing.
    gm_->setUpgradeMode(true);
    gm_->addMoney(-gm_->getMoney());
    auto poor = openPlot(2, 1);
    poor->levelupPress();
    EXPECT_EQ(poor->getLevel(), 1);
    EXPECT_FALSE(poor->isHoldLevelup());
}

// ---------------------------------------------------------------- smile change and score

TEST_F(HouseTest, TheScoreIsTheFlooredLevelTimesTheSmileFactor) {
    EXPECT_EQ(openPlot(0, 24)->getScore(), 0);    // 0.96
    EXPECT_EQ(openPlot(1, 25)->getScore(), 1);    // 1.00
    EXPECT_EQ(openPlot(2, 999)->getScore(), 39);  // 39.96
    auto h = openPlot(3, 49);
    EXPECT_EQ(h->getScore(), 1);
    gm_->addMoney(cpp_int("1000000"));
    h->addLevel();
    EXPECT_EQ(h->getScore(), 2);
}

TEST_F(HouseTest, TheFifthSmileChangeTouchAddsTheScoreOnce) {
    auto h = openPlot(0, 100);  // score 4
    gm_->setResetStep(2);
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(h->resetTouch());
        EXPECT_FALSE(h->isResetOK());
        EXPECT_EQ(gm_->getResourceTemp(), 0) << i;
    }
    ASSERT_TRUE(h->resetTouch());
    EXPECT_TRUE(h->isResetOK());
    EXPECT_EQ(gm_->getResourceTemp(), 4);
    EXPECT_FALSE(h->resetTouch());
    EXPECT_EQ(h->getResetTouchCount(), 5);
    EXPECT_EQ(gm_->getResourceTemp(), 4);
    // An empty plot needs no touches; outside the change nothing counts.
    EXPECT_TRUE(plot(1, -1, 0)->isResetOK());
    gm_->setResetStep(0);
    EXPECT_FALSE(openPlot(2, 1)->resetTouch());
}

// ---------------------------------------------------------------- the frame and the store

TEST_F(HouseTest, NothingMovesWhileTheParkIsStopped) {
    auto h = openPlot(0, 1);
    int frame = h->getFrameCount();
    gm_->stop();
    gm_->stopCheck();
    ASSERT_TRUE(gm_->isStop());
    steps(*h, 700);
    EXPECT_EQ(h->getFrameCount(), frame);
    EXPECT_EQ(h->getProgress(), 1);
    EXPECT_EQ(h->getResource(), 0);
}

// ---------------------------------------------------------------- one park

TEST_F(HouseTest, ThePlotIsThePlotOfTheGameManagersPark) {
    gm_->setUpgradeMode(true);
    gm_->addMoney(1000);
    auto h = openPlot(0, 2);
    h->levelupPress();  // 15
    h->levelupRelease();
    EXPECT_EQ(gm_->park().plots[0].level, 3);
    EXPECT_EQ(gm_->park().money, 985);
    EXPECT_EQ(SaveKeys::getMoney(), 985);
    // A level-up the park takes by itself is the plot's, for every view of plot 0.
    ASSERT_TRUE(rules::levelUp(RulesData::tables(), gm_->park(), 0));  // 19
    EXPECT_EQ(h->getLevel(), 4);
    EXPECT_EQ(gm_->getHouse(0)->getLevel(), 4);
    EXPECT_EQ(gm_->getMoney(), 966);
    // Collecting credits the park's money and clears the park's takings.
    gm_->park().plots[0].resource = 40;
    ASSERT_TRUE(gm_->getHouse(0)->collect());
    EXPECT_EQ(h->getResource(), 0);
    EXPECT_EQ(gm_->getMoney(), 1006);
    EXPECT_EQ(SaveKeys::getMoney(), 1006);
}

TEST_F(HouseTest, ALevelUpTheMoneyDoesNotCoverIsNotTaken) {
    gm_->addMoney(14);  // the level-up from level 2 costs 15
    auto h = openPlot(1, 2);
    h->addLevel();
    EXPECT_EQ(h->getLevel(), 2);
    EXPECT_EQ(gm_->getMoney(), 14);
    EXPECT_EQ(SaveKeys::getHouseLevel(1), 2);
}

TEST_F(HouseTest, WithoutAGameManagerEachPlotRunsOnAParkOfItsOwn) {
    gm_.reset();
    auto a = openPlot(0, 5);
    auto b = openPlot(0, 7);
    EXPECT_EQ(a->getLevel(), 5);
    EXPECT_EQ(b->getLevel(), 7);
    EXPECT_FALSE(a->isNextLevelup());  // no money
    a->ResourceUpdate(3600, 1.0, true, 0);
    EXPECT_GT(a->getResource(), 0);
    EXPECT_EQ(b->getResource(), 0);
    EXPECT_EQ(a->getResource(), SaveKeys::getHouseResource(0));
}

TEST_F(HouseTest, SaveAndLoadKeepTypeLevelAndResource) {
    auto h = openPlot(3, 7, cpp_int("123456789012345678901234567890"));
    EXPECT_EQ(h->getProgress(), INT_MAX);
    h->setLevel(8);
    h->save();
    auto again = House::create();
    again->setHouseIndex(3);
    again->load();
    EXPECT_EQ(again->getType(), 3);
    EXPECT_EQ(again->getLevel(), 8);
    EXPECT_EQ(again->getResource(), cpp_int("123456789012345678901234567890"));

    // The smile change empties the plot in the store.
    again->setType(-1);
    again->setResource(0);
    again->setLevel(0);
    again->save();
    auto emptied = House::create();
    emptied->setHouseIndex(3);
    emptied->load();
    EXPECT_EQ(emptied->getType(), -1);
    EXPECT_EQ(emptied->getLevel(), 0);
    EXPECT_EQ(emptied->getResource(), 0);
    EXPECT_EQ(emptied->getProgress(), 1);

    // A store without the keys is an empty plot.
    auto fresh = House::create();
    fresh->setHouseIndex(8);
    fresh->load();
    EXPECT_EQ(fresh->getType(), -1);
    EXPECT_EQ(fresh->getLevel(), 0);
    EXPECT_EQ(fresh->getResource(), 0);
}

TEST_F(HouseTest, StoredValuesTheGameCannotWriteAreReadBackIntoRange) {
    gametest::LogCapture log;
    struct Case {
        int type, level;
        const char* resource;
        int wantType, wantLevel;
        const char* wantResource;
    };
    const std::vector<Case> cases = {
        {7, 5, "10", 2, 5, "10"},  // another plot's type: still this plot's attraction
        {-5, 0, "0", -1, 0, "0"},  {2, 5000, "0", 2, 999, "0"},
        {2, -3, "0", 2, 1, "0"},  // open with no level: level 1
        {-1, -3, "0", -1, 0, "0"}, {2, 4, "-12", 2, 4, "0"},
    };
    for (const Case& c : cases) {
        SaveKeys::setHouseType(2, c.type);
        SaveKeys::setHouseLevel(2, c.level);
        engine::Store::instance().setString(SaveKeys::houseResourceKey(2), c.resource);
        auto h = House::create();
        h->setHouseIndex(2);
        h->load();
        EXPECT_EQ(h->getType(), c.wantType) << c.type;
        EXPECT_EQ(h->getLevel(), c.wantLevel) << c.level;
        EXPECT_EQ(h->getResource(), cpp_int(c.wantResource)) << c.resource;
    }
    EXPECT_TRUE(log.contains("save.sqlite"));
    engine::Store::instance().setString(SaveKeys::houseResourceKey(2), "12x");
    auto h = House::create();
    h->setHouseIndex(2);
    h->load();
    EXPECT_EQ(h->getResource(), 0);
}

}  // namespace
