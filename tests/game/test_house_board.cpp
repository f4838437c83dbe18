// The attraction board in a running scene: the plots are built the way the game manager builds
// them (on the park root's "a0".."a8"), with the game's layout, pictures, sheets and tables;
// touches go through the engine's event dispatcher and time through the stage's frames.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Common/Random.h"
#include "Config/GameData.h"
#include "Config/SaveKeys.h"
#include "Menu/GUIMenu.h"
#include "Park/GameManager.h"
#include "Park/House.h"
#include "Startup/AppDelegate.h"
#include "Startup/GameParts.h"
#include "System/Data/MasterData.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Events.h"
#include "engine/Files.h"
#include "engine/FrameCache.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "test_game_support.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;

using gametest::testPlot;

// Fixture with a fresh headless game for each case. SetUp() stops short of a scene: a case first
// writes its saves with store() and, where needed, its own plot figures, and then calls build(),
// which makes the plots from them. After that frames() moves time, touch() delivers a finger at
// once without a frame, and plot(), part(), shown(), text() and picture() read the outcome from
// the node tree.
class HouseBoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock is a fake one and the random source has a fixed seed, so runs repeat exactly.
        // The counters of Random and House are static and would otherwise carry over from the case
        // before.
        clock_ = gametest::startHeadlessGame(dir_, 1800000000.0);
        engine::Device::instance().setRandom(std::make_shared<engine::SeededRandom>(3));
        Random::reset();
        House::resetFaceCounter();
        engine::Audio::instance().clearRecord();

        MasterData* md = MasterData::getInstance();
        md->clear();
        md->load("house", "house.csv");
        md->load("item", "item.csv");
        md->load("level", "level.csv");
        md->load("human", "human.csv");
        char sheet[64];
        // Loads the picture sheet and the light sheet of all four versions for each plot, because
        // cases jump straight to levels such as 300 or 600 and then expect that version's frames
        // by name.
        for (int plot = 0; plot < House::kPlots; ++plot) {
            for (int version = 1; version <= 4; ++version) {
                std::snprintf(sheet, sizeof sheet, "attraction%d_%d.plist", plot, version);
                ASSERT_TRUE(engine::FrameCache::instance().addSheet(sheet)) << sheet;
                std::snprintf(sheet, sizeof sheet, "attractionlight%d_%d.plist", plot, version);
                ASSERT_TRUE(engine::FrameCache::instance().addSheet(sheet)) << sheet;
            }
        }
        // The reset has to come before the loop, which then gives all plots the same known
        // figures. A case that needs another interval replaces a plot's figures again before
        // build().
        GameData::getInstance()->reset();
        for (int i = 0; i < House::kPlots; ++i)
            GameData::getInstance()->setHouseData(i, testPlot());
        GameManager::s_dirtyBoost = true;
        GameManager::s_smileChange = true;
    }

    // The game manager and the menu are released while the stage, store and clock are still there;
    // the engine parts are shut down after them. The random source and GameData are put back so
    // that the next case starts clean.
    void TearDown() override {
        gm_.reset();
        menu_.reset();
        engine::Stage::instance().shutdown();
        engine::Store::instance().close();
        engine::Device::instance().setClock(nullptr);
        engine::Device::instance().setRandom(nullptr);
        Random::reset();
        GameData::getInstance()->reset();
        engine::setAbortOnCheck(true);
    }

    // Stores plot `index` as open at `level` (0: empty) with `resource` waiting.
    static void store(int index, int level, const cpp_int& resource = 0) {
        // An empty plot is stored with type -1 and an open one with its own index as type, so
        // store(3, 5) writes type 3 and level 5.
        SaveKeys::setHouseType(index, level > 0 ? index : -1);
        SaveKeys::setHouseLevel(index, level);
        SaveKeys::setHouseResource(index, resource);
    }

    // The scene: a layer holding the park root, whose plot nodes a0..a8 stand in a row of
    // three (200 units apart) from (10, 300), and a stand-in of the menu's status bar with the
    // two flight targets, or with `realMenu` the heads-up menu itself (its messages and Rida's
    // bubble show what the plots say).
    void build(bool realMenu = false) {
        // Must run after store() and setHouseData(). It has to stay a void function because
        // GoogleTest's ASSERT macros return from the function they stand in; a failure here leaves
        // build(), not the calling test body.
        scene_ = engine::Scene::create();
        engine::Stage::instance().runScene(scene_);
        layer_ = engine::Node::create();
        scene_->addChild(layer_);
        root_ = engine::Node::create();
        root_->setContentSize(engine::Size(640, 1036));
        root_->addChild(engine::Node::create(), 0, "Main");
        for (int i = 0; i < House::kPlots; ++i) {
            auto plotNode = engine::Node::create();
            // Column is i % 3 and row is i / 3: plot 4 lands at (10 + 200, 300 + 250) = (210,
            // 550). The swipe case depends on the 200 unit spacing for its x values.
            plotNode->setPosition(10.0f + 200.0f * (i % 3), 300.0f + 250.0f * (i / 3));
            root_->addChild(plotNode, 0, "a" + std::to_string(i));
        }
        layer_->addChild(root_, 0, "MainScene");
        auto menu = engine::Node::create();
        // The offsets add up through the tree: the status bar ends at y 100 + 946 = 1046, while
        // the flight targets inside it keep local positions such as (400, 45), which is what the
        // coin case compares with.
        menu->setPosition(0, 100);
        auto ui = engine::Node::create();
        status_ = engine::Node::create();
        status_->setPosition(0, 946);
        auto money = engine::Node::create();
        money->setPosition(400, 45);
        auto life = engine::Node::create();
        life->setPosition(100, 45);
        status_->addChild(money, 0, "MoneyIcon");
        status_->addChild(life, 0, "LifeIcon");
        ui->addChild(status_, 0, "CommonStatus");
        menu->addChild(ui, 0, "menu_ui");
        if (realMenu) {
            menu_ = GUIMenu::create();
            ASSERT_NE(menu_->getMenuUi(), nullptr);
            menu_->setPosition(0, 100);
            layer_->addChild(menu_, 4, "menu");
            status_ = menu_->getMenuUi()->child("CommonStatus")->shared_from_this();
        } else {
            layer_->addChild(menu, 4, "menu");
        }
        // The whole tree, menu included, stands before init() runs, and the game parts are
        // installed before it as well. The count check stops a missing plot node from turning into
        // a bad access in plot().
        gm_ = std::make_unique<GameManager>();
        GameParts::install(*gm_);
        gm_->init(root_);
        ASSERT_EQ(gm_->getHouseCount(), House::kPlots);
    }

    // Dereferences without a check, so build() must have run and i must lie in 0 to kPlots - 1.
    House& plot(int i) { return *gm_->getHouse(i); }
    // Gives null for a path that does not exist. The plot must still have its board, which it
    // loses when it leaves the scene.
    engine::Node* part(int i, const std::string& path) { return plot(i).board()->findPath(path); }
    // A missing part counts as hidden, so a false result says only that nothing visible was found
    // at that path.
    bool shown(int i, const std::string& path) {
        engine::Node* n = part(i, path);
        return n && n->isVisible();
    }
    // A missing part and a part of another class both give the marker "<no text>", which makes a
    // failed comparison readable instead of crashing.
    std::string text(int i, const std::string& path) {
        auto* t = dynamic_cast<engine::Text*>(part(i, path));
        return t ? t->text() : "<no text>";
    }
    // Prefers the name of the sheet frame and falls back to the texture's name for a sprite
    // without a named frame. Most callers search for the file name inside the result instead of
    // comparing the whole string.
    std::string picture(engine::Node* node) {
        auto* s = dynamic_cast<engine::Sprite*>(node);
        if (!s) return "<no sprite>";
        if (s->frame() && !s->frame()->name().empty()) return s->frame()->name();
        return s->texture() ? s->texture()->name() : "<none>";
    }
    // The centre of the attraction picture of plot i, in world units.
    Vec2 centre(int i) {
        // Measured anew at each call, so it follows the picture while it drops in. Cases that
        // touch an attraction run ten frames first to let it come to rest.
        engine::Rect box = part(i, "house")->worldBoundingBox();
        return Vec2(box.midX(), box.midY());
    }
    // One step is a sixtieth of a second, so a produce_interval of 1 takes 60 steps. Expected
    // numbers throughout are counted in these frames.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Stage::instance().frame(1.0f / 60);
    }
    static void touch(TouchPhase phase, Vec2 p) { engine::Events::instance().touch(phase, p); }
    // Counts the recorded plays that match both name and gain; the small tolerance allows for
    // float rounding in the gain. SetUp() clears the record, so counts start at zero.
    static int effects(const std::string& name, float gain) {
        int n = 0;
        for (const engine::PlayedEffect& e : engine::Audio::instance().recentEffects())
            if (e.name == name && std::fabs(e.gain - gain) < 1e-6f) ++n;
        return n;
    }

    // Members are destroyed in reverse order, so the directory, declared first, goes last, long
    // after TearDown() has closed the store.
    gametest::TempDir dir_;
    std::shared_ptr<engine::FakeClock> clock_;
    engine::ScenePtr scene_;
    engine::NodePtr layer_;
    engine::NodePtr root_;
    engine::NodePtr status_;
    // Stays null unless the case calls build(true).
    std::shared_ptr<GUIMenu> menu_;
    std::unique_ptr<GameManager> gm_;
};

// ---------------------------------------------------------------- construction

TEST_F(HouseBoardTest, TheBoardIsTheLayoutWithItsStylesAndTheAttractionRunsItsFrames) {
    store(0, 3);
    build();
    House& h = plot(0);
    ASSERT_NE(h.board(), nullptr);
    EXPECT_EQ(h.board()->name(), "stageparts");
    EXPECT_EQ(h.childCount(), 1u);
    EXPECT_EQ(h.contentSize(), engine::Size(190, 190));
    auto* res = dynamic_cast<engine::Text*>(part(0, "res"));
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->label().outlineColor(), engine::Color4(255, 48, 0, 255));
    EXPECT_EQ(res->label().outlineWidth(), 3);
    auto* price = dynamic_cast<engine::Text*>(part(0, "levelupBoard/Price"));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->label().outlineColor(), engine::Color4(0, 0, 0, 255));
    EXPECT_EQ(price->label().outlineWidth(), 2);
    engine::Node* board = part(0, "levelupBoard");
    EXPECT_EQ(board->anchor(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(board->position(), Vec2(95, 95));
    EXPECT_GT(part(0, "coin")->runningActionCount(), 0u);
    // The attraction shows its frames.
    EXPECT_EQ(picture(part(0, "house")), "attraction0_1_0.png");
    ASSERT_NE(h.attractionAnimation(), nullptr);
    // At this version plot 0 changes its picture every 6 frames, as the delay table in the next
    // case has it, so 12 frames are enough to leave the first one.
    frames(12);
    EXPECT_NE(picture(part(0, "house")), "attraction0_1_0.png");
}

TEST_F(HouseBoardTest, FrameDelaysPerPlotAndVersion) {
    // One row of the delay table: the frames that a single picture stays up for a plot at a level.
    // 6 frames are 0.1 s and 12 are 0.2 s; plot 6, for one, is slow at version 1, fast at version
    // 3 and slow again at version 4.
    struct Case {
        int plot, level;
        int framesPerPicture;
    };
    // Level 1 is version 1, level 300 version 3, level 600 version 4.
    const std::vector<Case> cases = {
        {0, 1, 6},   {1, 1, 6},   {2, 1, 12},  {6, 1, 12},   {8, 1, 12},   {6, 300, 6},
        {2, 600, 6}, {8, 600, 6}, {5, 600, 6}, {2, 300, 12}, {6, 600, 12}, {8, 300, 12},
    };
    for (int i = 0; i < House::kPlots; ++i) store(i, 1);
    build();
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE("plot " + std::to_string(c.plot) + " level " + std::to_string(c.level));
        House& h = plot(c.plot);
        h.setLevel(c.level);
        h.changeHouse();  // restarts the animation at frame 0 of the level's version
        std::string first = picture(part(c.plot, "house"));
        EXPECT_NE(first.find("_0.png"), std::string::npos) << first;
        int shownFrames = 0;
        // Counts frames until the name changes. The limit of 100 turns an animation that stands
        // still into a failed comparison instead of an endless loop.
        while (picture(part(c.plot, "house")) == first && shownFrames < 100) {
            frames(1);
            ++shownFrames;
        }
        EXPECT_EQ(shownFrames, c.framesPerPicture);
    }
}

// ---------------------------------------------------------------- the drawing table

TEST_F(HouseBoardTest, AnEmptyPlotOffersItsOpeningBoardWhenAffordable) {
    store(1, 0);
    store(2, 0);
    // store() has just written type -1 and level 0 here; raising the level alone makes the mixed
    // state that must show no opening board.
    SaveKeys::setHouseLevel(2, 3);  // empty with a level: no board at all
    build();
    // One coin short of the opening price of 100: the board is offered, but its button takes no
    // touch and the ground keeps its plain picture.
    gm_->addMoney(99);
    frames(1);
    EXPECT_TRUE(shown(1, "newBoard"));
    for (const char* hidden : {"house", "res", "coin", "levelupBoard", "bar_parent/Bar",
                               "bar_parent/Bar_Bg", "bar_parent/guage_max"}) {
        EXPECT_FALSE(shown(1, hidden)) << hidden;
        EXPECT_FALSE(shown(2, hidden)) << hidden;
    }
    EXPECT_EQ(text(1, "newBoard/res"), "100");
    auto* button = dynamic_cast<engine::Widget*>(part(1, "newBoard/NewButton"));
    EXPECT_FALSE(button->isTouchEnabled());
    EXPECT_NE(picture(part(1, "square")).find("attractionbase.png"), std::string::npos);
    // Exactly the price is enough. The button and the ground picture are refreshed by the drawing,
    // so a frame has to pass before they are read.
    gm_->addMoney(1);
    frames(1);
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_NE(picture(part(1, "square")).find("attractionbase_1.png"), std::string::npos);
    EXPECT_FALSE(shown(2, "newBoard"));
}

TEST_F(HouseBoardTest, AnOpenPlotShowsItsTakingsAndGauge) {
    // A one second cycle is 60 frames, which makes the gauge fractions below easy to follow.
    HouseData oneSecond = testPlot();
    oneSecond.produce_interval = 1;
    GameData::getInstance()->setHouseData(0, oneSecond);
    store(0, 1);
    build();
    frames(1);
    EXPECT_TRUE(shown(0, "house"));
    EXPECT_TRUE(shown(0, "res"));
    EXPECT_TRUE(shown(0, "bar_parent/Bar_Bg"));
    EXPECT_TRUE(shown(0, "bar_parent/Bar"));
    EXPECT_FALSE(shown(0, "bar_parent/guage_max"));
    EXPECT_FALSE(shown(0, "coin"));
    EXPECT_FALSE(shown(0, "newBoard"));
    EXPECT_FALSE(shown(0, "levelupBoard"));
    EXPECT_EQ(text(0, "res"), "0.00");
    // The bar fills with the cycle: 30 of 60 frames is half.
    frames(28);
    // 29 frames have run in all, and 60 - 29 = 31 are left. The bar already stands at 30/60, one
    // frame ahead of that count, which is why it is full after 59 frames, just as the 10 coins
    // arrive.
    EXPECT_EQ(plot(0).getProgress(), 31);
    EXPECT_NEAR(part(0, "bar_parent/Bar")->scaleX(), 30.0f / 60, 1e-6);
    frames(30);
    EXPECT_EQ(plot(0).getResource(), 10);
    EXPECT_TRUE(shown(0, "coin"));
    EXPECT_FLOAT_EQ(part(0, "bar_parent/Bar")->scaleX(), 1.0f);
    frames(1);
    EXPECT_EQ(text(0, "res"), "2.00");  // the shown takings climb: 0 -> 1, then 2, ...
    // Leaves the shown number time to climb to the 10 that getResource() already holds. Takings
    // are written with three digits, hence "2.00" and then "10.0".
    frames(20);
    EXPECT_EQ(text(0, "res"), "10.0");
}

// The board and the menu remember the parts they change every frame; a part taken off (a
// layout edited at run time, a test) is never touched again, and one put in its place is used.
TEST_F(HouseBoardTest, PartsTakenOffOrReplacedAtRunTimeAreNotTouched) {
    HouseData oneSecond = testPlot();
    oneSecond.produce_interval = 1;
    GameData::getInstance()->setHouseData(0, oneSecond);
    store(0, 1);
    build(true);
    frames(2);
    engine::Node* board = plot(0).board();
    board->removeChildByName("res");
    board->findPath("bar_parent")->removeChildByName("Bar");
    status_->removeChildByName("Money");
    frames(70);  // a cycle completes: the takings change, the gauge fills and empties
    EXPECT_EQ(plot(0).getResource(), 10);
    EXPECT_EQ(part(0, "res"), nullptr);
    // The replacement is found by its name "res", so it must be added under that name.
    auto res = engine::Text::create("", engine::Label::kDefaultFont, 20);
    board->addChild(res, 0, "res");
    // 2 + 70 + 30 = 102 frames have now run, fewer than two cycles of 60, so the takings still
    // stand at 10 when the new text is read.
    frames(30);
    EXPECT_EQ(res->text(), "10.0") << "the new text shows the takings";
}

TEST_F(HouseBoardTest, TenFrameCyclesScrollTheFullStripAndElevenFillTheBar) {
    // The two intervals sit on either side of the limit: 0.175 s x 60 = 10.5 becomes a cycle of 10
    // frames and gets the scrolling strip, while 0.19 s x 60 = 11.4 becomes 11 and keeps the
    // ordinary bar.
    HouseData fast = testPlot();
    fast.produce_interval = 0.175;  // 10.5 frames
    GameData::getInstance()->setHouseData(0, fast);
    HouseData eleven = testPlot();
    eleven.produce_interval = 0.19;  // 11.4 frames
    GameData::getInstance()->setHouseData(1, eleven);
    store(0, 1);
    store(1, 1);
    build();
    frames(1);
    EXPECT_EQ(plot(0).getCycleFrames(), 10);
    EXPECT_EQ(plot(1).getCycleFrames(), 11);
    EXPECT_TRUE(plot(0).isFastGauge());
    EXPECT_TRUE(shown(0, "bar_parent/guage_max"));
    EXPECT_FALSE(shown(0, "bar_parent/Bar"));
    EXPECT_FALSE(plot(1).isFastGauge());
    EXPECT_FALSE(shown(1, "bar_parent/guage_max"));
    EXPECT_TRUE(shown(1, "bar_parent/Bar"));

    // The strip moves one pixel every other frame and starts again at 122 below 0.
    std::vector<int> scroll;
    // Nine samples give eight differences, and a move every second frame makes four of them
    // nonzero wherever in the pair the sampling starts. The jump from 0 back to 122 shows up as 0
    // - 122 = -122.
    for (int i = 0; i < 9; ++i) {
        scroll.push_back(plot(0).getGaugeScroll());
        frames(1);
    }
    int drops = 0;
    for (size_t i = 1; i < scroll.size(); ++i) {
        int d = scroll[i - 1] - scroll[i];
        EXPECT_TRUE(d == 0 || d == 1 || d == -122) << d;
        if (d != 0) ++drops;
    }
    EXPECT_EQ(drops, 4);
    // The scroll value is the left edge of a window 122 wide cut out of the strip picture, so
    // moving the strip means changing the frame's rectangle, not the node's position.
    auto* strip = dynamic_cast<engine::Sprite*>(part(0, "bar_parent/guage_max"));
    ASSERT_NE(strip->frame(), nullptr);
    EXPECT_EQ(strip->frame()->rect().origin.x, plot(0).getGaugeScroll());
    EXPECT_EQ(strip->frame()->rect().size, engine::Size(122, 16));
    // A full round has 123 positions of two frames each, 246 frames, so 300 are enough to meet the
    // restart. The loop stops on the first frame at 122, and two frames later the strip has moved
    // on by one.
    for (int i = 0; i < 300 && plot(0).getGaugeScroll() != 122; ++i) frames(1);
    EXPECT_EQ(plot(0).getGaugeScroll(), 122);
    frames(2);
    EXPECT_EQ(plot(0).getGaugeScroll(), 121);
}

TEST_F(HouseBoardTest, UpgradeModeShowsTheLevelUpBoard) {
    store(0, 30);
    store(1, 1);
    build();
    gm_->setUpgradeMode(true);
    // 100 coins lie between the two prices: plot 1 at level 1 costs 11, plot 0 at level 30 costs
    // 127. One drawing therefore shows both an enabled and a disabled button.
    gm_->addMoney(100);
    frames(1);
    EXPECT_TRUE(shown(0, "levelupBoard"));
    for (const char* hidden : {"house", "res", "coin", "newBoard", "bar_parent/Bar",
                               "bar_parent/Bar_Bg", "bar_parent/guage_max"})
        EXPECT_FALSE(shown(0, hidden)) << hidden;
    EXPECT_EQ(text(0, "levelupBoard/Level"), "30");
    EXPECT_EQ(text(0, "levelupBoard/Price"), "127");  // 11 + 29 x 4
    EXPECT_NE(picture(part(0, "levelupBoard/House")).find("icon_attraction0_1.png"),
              std::string::npos);
    auto* expensive = dynamic_cast<engine::Widget*>(part(0, "levelupBoard/BoardButton"));
    auto* cheap = dynamic_cast<engine::Widget*>(part(1, "levelupBoard/BoardButton"));
    EXPECT_FALSE(expensive->isTouchEnabled());
    EXPECT_TRUE(cheap->isTouchEnabled());  // 11 coins
    EXPECT_EQ(cheap->color(), engine::Color3::white());
    // The milestone bar: level 30 lies 5 of 24 levels past milestone 25 on the way to 49.
    EXPECT_NEAR(part(0, "levelupBoard/Bar")->scaleX(), 5.0f / 24, 1e-6);
    // Level 1 fills one tenth of the bar, as the first stretch is 10 levels long.
    EXPECT_NEAR(part(1, "levelupBoard/Bar")->scaleX(), 1.0f / 10, 1e-6);
}

TEST_F(HouseBoardTest, TheSmileChangeHidesEverythingButAttractionsStillToTouch) {
    store(0, 100, 50);
    store(1, 0);
    build();
    frames(2);
    cpp_int waiting = plot(0).getResource();
    // Reset step 2 is the smile change, in which a touch on an open attraction counts towards
    // isResetOK() and collects nothing.
    gm_->setResetStep(2);
    frames(1);
    EXPECT_TRUE(shown(0, "house"));
    for (const char* hidden :
         {"newBoard", "coin", "res", "bar_parent/Bar", "bar_parent/Bar_Bg", "bar_parent/guage_max"})
        EXPECT_FALSE(shown(0, hidden)) << hidden;
    EXPECT_TRUE(shown(1, "newBoard"));
    EXPECT_FALSE(dynamic_cast<engine::Widget*>(part(1, "newBoard/NewButton"))->isTouchEnabled());
    // The takings wait and no cycle runs.
    int progress = plot(0).getProgress();
    frames(30);
    EXPECT_EQ(plot(0).getProgress(), progress);
    EXPECT_EQ(plot(0).getResource(), waiting);
    // Five taps are enough to finish this attraction. The frame after each one lets the board
    // redraw, so the picture is gone after the last.
    for (int i = 0; i < 5; ++i) {
        touch(TouchPhase::Began, centre(0));
        touch(TouchPhase::Ended, centre(0));
        frames(1);
    }
    EXPECT_TRUE(plot(0).isResetOK());
    EXPECT_FALSE(shown(0, "house"));
    EXPECT_EQ(plot(0).getResource(), waiting);
}

// ---------------------------------------------------------------- touches

TEST_F(HouseBoardTest, ASwipeCollectsEveryAttractionItEntersOncePerEntry) {
    // Takings of 10, 20 and 30 let the money tell which plots were entered: 10 after the first, 60
    // after all three.
    store(0, 1, 10);
    store(1, 2, 20);
    store(2, 3, 30);
    build();
    frames(10);  // the drop-in is over
    const float y = centre(0).y;
    touch(TouchPhase::Began, Vec2(5, y));  // outside every attraction
    EXPECT_EQ(gm_->getMoney(), 0);
    // No frame runs between the touches from here on, so the money must change within the touch
    // event itself and no cycle can add takings in between.
    touch(TouchPhase::Moved, Vec2(100, y));
    EXPECT_EQ(gm_->getMoney(), 10);
    touch(TouchPhase::Moved, Vec2(300, y));
    touch(TouchPhase::Moved, Vec2(500, y));
    EXPECT_EQ(gm_->getMoney(), 60);
    // Back and forth within plot 2 does not collect its new takings again...
    plot(2).setResource(7);
    touch(TouchPhase::Moved, Vec2(480, y));
    touch(TouchPhase::Moved, Vec2(520, y));
    EXPECT_EQ(plot(2).getResource(), 7);
    // ... until the finger has left it and comes back.
    touch(TouchPhase::Moved, Vec2(405, y));
    // x 405 lay in the gap between plot 1 and plot 2, whose node starts at 410. Coming back in is
    // a new entry, which collects the 7 set above: 60 + 7 = 67.
    touch(TouchPhase::Moved, Vec2(500, y));
    EXPECT_EQ(plot(2).getResource(), 0);
    EXPECT_EQ(gm_->getMoney(), 67);
    touch(TouchPhase::Ended, Vec2(500, y));
    EXPECT_EQ(SaveKeys::getMoney(), 67);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SaveKeys::getHouseResource(i), 0);
}

TEST_F(HouseBoardTest, ATapCollectsAndCoinsFlyToTheMoneyIcon) {
    store(0, 1, 10);
    build();
    frames(10);
    size_t before = status_->childCount();
    touch(TouchPhase::Began, centre(0));
    touch(TouchPhase::Ended, centre(0));
    EXPECT_EQ(gm_->getMoney(), 10);
    EXPECT_EQ(effects("sound/result.mp3", 0.3f), 1);
    ASSERT_EQ(status_->childCount(), before + 1);
    // The newest child is the last one. This plain pointer holds only while the coin is in the
    // tree, so it must not be used once the coin has gone.
    engine::Node* coin = status_->children().back().get();
    EXPECT_NE(picture(coin).find("coinmini_0.png"), std::string::npos);
    // It starts at the board's coin marker and ends at the money icon, then goes.
    Vec2 start = status_->toLocal(plot(0).board()->toWorld(part(0, "coin")->position()));
    EXPECT_NEAR(coin->x(), start.x, 0.01);
    EXPECT_NEAR(coin->y(), start.y, 0.01);
    // The flight is over within 33 frames, and five more see the coin removed. The target is
    // compared in the status bar's own coordinates, where the money icon stands at (400, 45).
    frames(33);
    EXPECT_NEAR(coin->x(), 400, 0.01);
    EXPECT_NEAR(coin->y(), 45, 0.01);
    frames(5);
    EXPECT_EQ(status_->childCount(), before);
    // Nothing waits: a second tap does nothing.
    touch(TouchPhase::Began, centre(0));
    touch(TouchPhase::Ended, centre(0));
    EXPECT_EQ(gm_->getMoney(), 10);
    EXPECT_EQ(status_->childCount(), before);
}

TEST_F(HouseBoardTest, TouchesInUpgradeModeDoNothing) {
    store(0, 1, 10);
    build();
    frames(10);
    Vec2 p = centre(0);
    gm_->setUpgradeMode(true);  // the attraction is still drawn until the next frame
    touch(TouchPhase::Began, p);
    // A small move within the same picture checks that dragging collects nothing either, not just
    // the press.
    touch(TouchPhase::Moved, Vec2(p.x + 5, p.y));
    touch(TouchPhase::Ended, p);
    EXPECT_EQ(gm_->getMoney(), 0);
    EXPECT_EQ(plot(0).getResource(), 10);
}

TEST_F(HouseBoardTest, OneTouchListenerForLifeSoASmileChangeTouchCountsOnce) {
    store(0, 49);
    build();
    frames(10);
    House& h = plot(0);
    EXPECT_EQ(h.houseListenerCount(), 1u);
    // Far more than the level-ups below cost, so that their price does not decide the outcome.
    gm_->addMoney(cpp_int("1000000000"));
    h.addLevel();  // 50: renewal to version 2
    ASSERT_EQ(h.getRank(), 2);
    // Jumps to the level just below the next renewal, so that a single addLevel() crosses it.
    h.setLevel(199);
    h.addLevel();  // 200: version 3
    ASSERT_EQ(h.getRank(), 3);
    h.changeHouse();
    EXPECT_EQ(h.houseListenerCount(), 1u);
    frames(10);
    gm_->setResetStep(2);
    frames(1);
    touch(TouchPhase::Began, centre(0));
    touch(TouchPhase::Moved, Vec2(centre(0).x + 3, centre(0).y));  // a finger's jitter
    touch(TouchPhase::Ended, centre(0));
    // Each renewal and the direct changeHouse() call rebuild the attraction. A listener added each
    // time would count this one touch several times, and so would a move counted as a new touch.
    EXPECT_EQ(h.getResetTouchCount(), 1);
    EXPECT_EQ(House::faceCounter(), 1);
}

TEST_F(HouseBoardTest, SmileFacesCycleThroughTheFourPicturesAcrossPlots) {
    store(0, 100);
    store(1, 100);
    build();
    frames(10);
    gm_->setResetStep(2);
    frames(1);
    std::vector<std::string> faces;
    // The touches alternate between two plots while the counter is shared by all of them, so the
    // pictures run 0, 1, 2, 3, 0, 1. Each plot gets three touches, fewer than the five that finish
    // an attraction in the smile change case above.
    for (int i = 0; i < 6; ++i) {
        int p = i % 2;
        // Taken anew each round, because no frame runs and the faces sent off earlier are still in
        // the bar.
        size_t before = status_->childCount();
        touch(TouchPhase::Began, centre(p));
        touch(TouchPhase::Ended, centre(p));
        EXPECT_EQ(House::faceCounter(), i + 1);
        ASSERT_EQ(status_->childCount(), before + 1);
        faces.push_back(picture(status_->children().back().get()));
    }
    for (size_t i = 0; i < faces.size(); ++i)
        EXPECT_NE(faces[i].find("faceicon_" + std::to_string(i % 4) + ".png"), std::string::npos);
    EXPECT_EQ(plot(0).getResetTouchCount(), 3);
    EXPECT_EQ(plot(1).getResetTouchCount(), 3);
}

// ---------------------------------------------------------------- buttons and effects

TEST_F(HouseBoardTest, TheOpeningButtonOpensOnPressDownWithNineCoinBursts) {
    store(1, 0);
    build();
    // 150 coins less the price of 100 leave 50.
    gm_->addMoney(150);
    frames(1);
    engine::Node* button = part(1, "newBoard/NewButton");
    engine::Rect box = button->worldBoundingBox();
    size_t before = plot(1).board()->childCount();
    // The checks that follow come before the release, so the opening has to happen on the press.
    touch(TouchPhase::Began, Vec2(box.midX(), box.midY()));
    EXPECT_EQ(plot(1).getType(), 1);
    EXPECT_EQ(plot(1).getLevel(), 1);
    EXPECT_EQ(gm_->getMoney(), 50);
    EXPECT_EQ(effects("sound/open.mp3", 0.9f), 1);
    EXPECT_EQ(plot(1).board()->childCount(), before + 9);  // nine flying icons
    EXPECT_FALSE(plot(1).isBurstCoins());
    touch(TouchPhase::Ended, Vec2(box.midX(), box.midY()));
    // The attraction drops in from y 100 to its base at 34.5 and lands with a sound.
    EXPECT_EQ(part(1, "house")->y(), 100);
    // Eight frames cover the whole drop, landing sound included.
    frames(8);
    EXPECT_FLOAT_EQ(part(1, "house")->y(), 34.5f);
    EXPECT_EQ(effects("sound/ton.mp3", 0.1f), 1);
    // The bursts turn to smoke and go.
    frames(80);
    EXPECT_EQ(plot(1).board()->childCount(), before);
    frames(1);
    EXPECT_TRUE(shown(1, "house"));
    EXPECT_FALSE(shown(1, "newBoard"));
}

TEST_F(HouseBoardTest, OpeningLevelUpsAndRenewalsSayWhatTheyDid) {
    store(0, 0);
    // A park past the tutorial: at its first step Rida's welcome would hold the messages back.
    SaveKeys::setTutorial(5);
    build(true);
    gm_->addMoney(cpp_int("1000000000"));
    frames(1);
    House& h = plot(0);
    engine::Node* popups = menu_->getPopupLayer();
    // Reads a text of the newest message, which is the last child of the popup layer. ASSERT
    // macros cannot be used in a lambda that returns a string, so the empty case is reported with
    // EXPECT and then left by hand.
    auto message = [&](const char* name) {
        EXPECT_FALSE(popups->children().empty());
        if (popups->children().empty()) return std::string("<no message>");
        auto* t = popups->children().back()->childAs<engine::Text>(name);
        return t ? t->text() : std::string("<no text>");
    };
    auto rida = [&] {
        auto* t = dynamic_cast<engine::Text*>(menu_->getMenuUi()->findPath("dead/description"));
        return t ? t->text() : std::string("<no text>");
    };

    ASSERT_TRUE(h.open());
    EXPECT_EQ(message("BonusText"), "ジェットコースターがオープン!");
    // A bought level-up: Rida names the takings per cycle of the new level, 10 x 2.
    h.addLevel();
    EXPECT_EQ(rida(), "ジェットコースターの稼ぎが20.0にUP!\n(各稼ぎUPボーナスは除く)");
    // Level 50 renews the coaster to its second version.
    h.setLevel(49);
    h.addLevel();
    // 10 x 50 = 500. The threefold bonus of the renewal is not in this figure, as the line in
    // brackets says; it is announced in its own message, checked below.
    EXPECT_EQ(rida(), "ジェットコースターの稼ぎが500にUP!\n(各稼ぎUPボーナスは除く)");
    EXPECT_EQ(message("title"), "スーパーコースターにリニューアル!");
    EXPECT_EQ(message("BonusText"), "ジェットコースターの稼ぎが3倍になった!");
    // The message shows the change as two pictures: icon0 is the old version, icon1 the new one.
    EXPECT_NE(picture(popups->children().back()->child("icon0")).find("attraction0_1_0.png"),
              std::string::npos);
    EXPECT_NE(picture(popups->children().back()->child("icon1")).find("attraction0_2_0.png"),
              std::string::npos);
}

// The haunted house's lit windows at night follow its picture through a renewal: the layer of
// the new version's frame the picture shows, frame for frame; by day they are hidden.
TEST_F(HouseBoardTest, TheLampsFollowTheRidesFrameThroughARenewal) {
    store(6, 49);
    build();
    frames(10);
    House& h = plot(6);
    EXPECT_EQ(part(6, "house/lamps"), nullptr);  // no night yet
    // The lamps node is created on the first night, so it is looked up again at each call of the
    // lambda below.
    h.showLights(true);
    auto lamps = [&]() {
        std::string out;
        engine::Node* n = part(6, "house/lamps");
        return n && n->isVisible() && n->pictureForTree(out) ? out : std::string("<hidden>");
    };
    // "attraction6_1_3.png" -> "attractionlight6_1_3.png"
    auto expected = [&]() { return "attractionlight" + picture(part(6, "house")).substr(10); };
    // rfind with position 0 tests how the name begins. expected() relies on it, since it cuts off
    // the ten letters of "attraction" and puts "attractionlight" in front of the rest.
    ASSERT_EQ(picture(part(6, "house")).rfind("attraction6_1_", 0), 0u);
    // Plot 6 changes its picture every 12 frames here. Looking every 5 frames over 60 checks the
    // lamps at different points of a picture's time and across several changes.
    for (int i = 0; i < 12; ++i, frames(5)) EXPECT_EQ(lamps(), expected()) << i;
    gm_->addMoney(cpp_int("1000000000"));
    h.addLevel();  // 50: renewal to version 2
    ASSERT_EQ(h.getRank(), 2);
    // No frame has run since addLevel(), so the new version's picture, and the lamps with it, must
    // be in place at once.
    ASSERT_EQ(picture(part(6, "house")).rfind("attraction6_2_", 0), 0u);
    for (int i = 0; i < 12; ++i, frames(5)) EXPECT_EQ(lamps(), expected()) << i;
    h.showLights(false);
    EXPECT_EQ(lamps(), "<hidden>");
}

TEST_F(HouseBoardTest, TheLevelUpButtonLevelsUpOnPressAndRestsAtItsScaleOnRelease) {
    store(0, 1);
    build();
    gm_->setUpgradeMode(true);
    // The entry effect starts the board at scale 0 and lets it grow to its resting scale of 0.8
    // within ten frames. Touching waits for that, as the button's box is measured from its drawn
    // size.
    plot(0).startInEffect(true);
    EXPECT_EQ(part(0, "levelupBoard")->scale(), 0);
    frames(10);
    EXPECT_FLOAT_EQ(part(0, "levelupBoard")->scale(), 0.8f);
    gm_->addMoney(1000);
    // The button is enabled when the board is drawn, so the new money needs a frame before the
    // press can work.
    frames(1);
    engine::Rect box = part(0, "levelupBoard/BoardButton")->worldBoundingBox();
    Vec2 p(box.midX(), box.midY());
    touch(TouchPhase::Began, p);
    EXPECT_EQ(plot(0).getLevel(), 2);
    // Level 1 costs 11, and 1000 - 11 = 989. The press and the release follow without a frame
    // between them, so holding the button cannot add further levels.
    EXPECT_EQ(gm_->getMoney(), 989);
    EXPECT_EQ(effects("sound/switch1.mp3", 0.5f), 1);
    EXPECT_TRUE(plot(0).isHoldLevelup());
    touch(TouchPhase::Ended, p);
    EXPECT_FALSE(plot(0).isHoldLevelup());
    EXPECT_FLOAT_EQ(part(0, "levelupBoard")->scale(), 0.8f);
    // The level itself changed on the press; its text follows with the next drawing.
    frames(1);
    EXPECT_EQ(text(0, "levelupBoard/Level"), "2");
}

TEST_F(HouseBoardTest, AGuestsSpeedUpShowsItsSecondsAndPulsesTheGauge) {
    store(0, 1);
    build();
    frames(10);
    size_t before = plot(0).board()->childCount();
    // The argument is in frames: 30 of 60 per second is the half second that the label names.
    plot(0).speedup(30);
    ASSERT_EQ(plot(0).board()->childCount(), before + 1);
    engine::Label* label = nullptr;
    for (const engine::NodePtr& c : plot(0).board()->children())
        if (auto* l = dynamic_cast<engine::Label*>(c.get())) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "+0.5s");
    EXPECT_EQ(label->position(), Vec2(20, 120));
    EXPECT_EQ(label->anchor(), Vec2(0, 0.5f));
    EXPECT_EQ(part(0, "bar_parent/Bar")->color(), engine::Color3(255, 98, 0));
    // The pulse and its tint are over after 18 frames, and the gauge is back at its own scale of
    // 0.8. The label stays longer and is gone after 63 frames in all.
    frames(18);
    EXPECT_FLOAT_EQ(part(0, "bar_parent")->scale(), 0.8f);
    EXPECT_EQ(part(0, "bar_parent/Bar")->color(), engine::Color3::white());
    frames(45);
    EXPECT_EQ(plot(0).board()->childCount(), before);
}

TEST_F(HouseBoardTest, LeavingTheSceneDropsTheBoardAndTheAnimation) {
    store(0, 1);
    build();
    frames(1);
    // Holds the plot beyond its removal from the tree, so that its state can still be read.
    std::shared_ptr<House> h = std::static_pointer_cast<House>(plot(0).shared_from_this());
    ASSERT_NE(h->attractionAnimation(), nullptr);
    h->removeFromParent();
    EXPECT_EQ(h->attractionAnimation(), nullptr);
    EXPECT_EQ(h->board(), nullptr);
    EXPECT_EQ(h->childCount(), 0u);
    h->step(0);  // the economy goes on without a board
    // Runs the path that normally adds a label and tints the gauge, which has to cope with the
    // board being null.
    h->speedup(60);
}

}  // namespace
