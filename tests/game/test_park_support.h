// The park tests' fixture: a headless stage, the built resource tree and its search paths, a
// fresh store in a temporary directory, a fake clock at a chosen local time (UTC+9), a seeded
// random device, the tables and sheets the splash scene loads, the shipped configuration, and
// a clean Java-side record. The engine's singletons are put back to a neutral state afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Bridges/AdUtils.h"
#include "Bridges/AlertViewManager.h"
#include "Common/Random.h"
#include "Config/GameData.h"
#include "Park/GameManager.h"
#include "Startup/AppDelegate.h"
#include "Startup/GameParts.h"
#include "Startup/SplashScene.h"
#include "System/Data/MasterData.h"
#include "engine/Audio.h"
#include "engine/Automation.h"
#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/FrameCache.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/Store.h"
#include "engine/ui/Widget.h"
#include "platform/JavaBridge.h"
#include "platform/desktop/StandIn.h"
#include "test_game_support.h"

namespace parktest {

// Seconds since 1970 of a local time at UTC+9 (the park's clock in these tests).
inline double localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<double>(timegm(&tm)) - 9 * 3600;
}

// One frame of the engine without drawing it (the posted functions, then steps, actions and
// timers), so that long runs stay fast.
inline void tick(float dt = 1.0f / 60) {
    engine::Scheduler::instance().runPosted();
    engine::Scheduler::instance().tick(dt);
}

class ParkFixture : public ::testing::Test {
  protected:
    static constexpr long kOffset = 9 * 3600;

    void SetUp() override {
        engine::Stage::instance().shutdown();
        engine::StageOptions o;
        o.headless = true;
        ASSERT_TRUE(engine::Stage::instance().init(o));
        engine::Files& files = engine::Files::instance();
        files.setResourceRoot(VORN_TEST_RESOURCES);
        files.setWritableDir(dir_.path());
        files.setSearchPaths(AppDelegate::searchPaths());
        ASSERT_TRUE(engine::Store::instance().open(dir_.file("save.sqlite")));
        // A park past the tutorial, whose speech popups would stand over every popup these
        // tests count; a test of the tutorial stores its own step.
        engine::Store::instance().setInt("tutorial", 5);
        clock_ = std::make_shared<engine::FakeClock>(0);
        setClock(localTime(2026, 6, 1, 12, 0, 0));
        engine::Device::instance().setClock(clock_);
        engine::Device::instance().setRandom(std::make_shared<engine::SeededRandom>(1));
        Random::reset();
        platform::JavaBridge::reset();
        platform::desktop::StandIn::instance().reset();
        AlertViewManager::registerEntries();
        AdUtils::reloadForTesting();
        GameData::getInstance()->reset();
        ASSERT_TRUE(GameData::getInstance()->loadJsonText(readHost("vorn/android/init.json")));
        loadTables();
        GameManager::s_dirtyBoost = true;
        GameManager::s_smileChange = true;
    }

    void TearDown() override {
        engine::Stage::instance().shutdown();
        engine::Audio::instance().stopMusic();
        engine::Store::instance().close();
        engine::Device::instance().setClock(nullptr);
        engine::Device::instance().setRandom(nullptr);
        platform::JavaBridge::reset();
        platform::desktop::StandIn::instance().reset();
        Random::reset();
    }

    static std::string readHost(const std::string& path) {
        gametest::TempDir none;
        std::string text;
        engine::Files::readFile(std::string(VORN_TEST_HOST) + "/" + path, text);
        return text;
    }

    // The four tables (once per process) and every sheet (the stage's shutdown drops them), as
    // the splash scene loads them.
    static void loadTables() {
        static bool loaded = false;
        if (!loaded) {
            loaded = true;
            MasterData* md = MasterData::getInstance();
            md->clear();
            md->load("house", "house.csv");
            md->load("item", "item.csv");
            md->load("level", "level.csv");
            md->load("human", "human.csv");
        }
        SplashScene::loadSheets();
    }

    void setClock(double t) { clock_->set(t, kOffset); }

    // The Java calls since the last look, as "method" and their arguments described.
    std::vector<std::string> calls(const std::string& method) {
        std::vector<std::string> out;
        for (const platform::CallRecord& c : platform::JavaBridge::takeCalls()) {
            if (c.method != method) continue;
            std::string args;
            for (const platform::JavaArg& a : c.args)
                args += (args.empty() ? "" : ",") + a.describe();
            for (uint32_t i = 0; i < c.count; ++i) out.push_back(args);
        }
        return out;
    }

    gametest::TempDir dir_;
    std::shared_ptr<engine::FakeClock> clock_;
};

// A game manager that records the guests it is asked to create, and creates them only when
// `realGuests` is set.
class RecordingManager : public GameManager {
  public:
    void createHuman(int kind) override {
        spawned.push_back({frames, kind});
        if (realGuests) GameManager::createHuman(kind);
    }
    bool realGuests = false;
    struct Spawn {
        int frame;
        int kind;
        bool operator==(const Spawn& o) const { return frame == o.frame && kind == o.kind; }
    };
    std::vector<Spawn> spawned;
    int frames = 0;
};

// A scene with a park root and the menu's containers, as the main scene builds them, made by
// hand so that these rules are tested apart from the layouts.
class ManagerTest : public ParkFixture {
  protected:
    void SetUp() override {
        ParkFixture::SetUp();
        scene_ = engine::Scene::create();
        layer_ = engine::Node::create();
        layer_->setContentSize(engine::Size(640, 1136));
        scene_->addChild(layer_);
        engine::Stage::instance().runScene(scene_);
        engine::Stage::instance().frame(1.0f / 60);
    }
    void TearDown() override {
        gm_.reset();
        ParkFixture::TearDown();
    }

    static std::shared_ptr<engine::Sprite> sprite(engine::Node* parent, const std::string& name,
                                                  const std::string& file) {
        auto s = engine::Sprite::create(file);
        s->setName(name);
        parent->addChild(s);
        return s;
    }

    // Builds the park and the menu and brings the game manager up on them.
    void build() {
        if (!gm_) gm_ = std::make_unique<RecordingManager>();
        GameParts::install(*gm_);
        layer_->removeAllChildren();
        root_ = engine::Node::create();
        root_->setName("MainScene");
        root_->setContentSize(engine::Size(640, 1036));
        root_->setPosition(0, 100);
        auto main = engine::Widget::create();
        main->setName("Main");
        main->setContentSize(engine::Size(640, 1036));
        main->setAnchor(engine::Vec2(0.5f, 0.5f));
        main->setPosition(320, 518);
        root_->addChild(main, -40);
        sprite(root_.get(), "base", "yuuenchibase.png");
        sprite(root_.get(), "road", "road.png");
        sprite(root_.get(), "fence", "fence.png");
        auto gate = sprite(root_.get(), "gate", "gate.png");
        sprite(gate.get(), "light", "gatelight.png")->setVisible(false);
        auto sign = sprite(root_.get(), "gatesign", "gatesign.png");
        sprite(sign.get(), "light", "gatesignlight.png")->setVisible(false);
        auto area = engine::Node::create();
        area->setName("area");
        area->setContentSize(engine::Size(640, 1036));
        root_->addChild(area, 5);
        auto c0 = sprite(area.get(), "candy_0", "candy.png");
        sprite(c0.get(), "light", "candylight.png")->setVisible(false);
        auto c1 = sprite(area.get(), "candy_1", "candy_1.png");
        sprite(c1.get(), "light", "candylight_1.png")->setVisible(false);
        for (const char* n : {"start", "boost"}) {
            auto node = engine::Node::create();
            node->setName(n);
            root_->addChild(node);
        }
        for (int i = 0; i < 9; ++i) {
            auto plot = engine::Node::create();
            plot->setName("a" + std::to_string(i));
            root_->addChild(plot);
        }
        sprite(root_.get(), "dead", "")->setContentSize(engine::Size(100, 100));
        sprite(root_.get(), "band", "")->setContentSize(engine::Size(100, 100));

        auto menu = engine::Node::create();
        menu->setName("menu");
        menu->setPosition(0, 100);
        auto ui = engine::Node::create();
        ui->setName("menu_ui");
        auto etc = engine::Node::create();
        etc->setName("etc_menu");
        etc->setVisible(false);
        ui->addChild(etc);
        menu->addChild(ui);
        auto popups = engine::Node::create();
        popups->setName("popupmenu");
        menu->addChild(popups, 1);
        popups_ = popups.get();

        gm_->init(root_);
        layer_->addChild(menu, 4);
        layer_->addChild(root_, 0);
        gm_->Setting();
    }

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock_->advance(1.0 / 60);
            gm_->frames += 1;
            gm_->update();
            tick();
        }
    }

    std::string texture(const std::string& path) {
        auto* s = root_->findPathAs<engine::Sprite>(path);
        if (!s || !s->texture()) return "";
        std::string name = s->texture()->name();
        return name.substr(name.find_last_of('/') + 1);
    }
    bool shown(const std::string& path) { return root_->findPath(path)->isVisible(); }

    engine::ScenePtr scene_;
    engine::NodePtr layer_;
    engine::NodePtr root_;
    engine::Node* popups_ = nullptr;
    std::unique_ptr<RecordingManager> gm_;
};

}  // namespace parktest
