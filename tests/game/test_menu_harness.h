// A small park for the menu and popup tests: the headless stage, the build's resource tree,
// a fresh store and fake clock, the configuration and the master tables, and a running scene
// whose layer holds the park layout ("MainScene") and the menu ("menu") the way the main scene
// arranges them, with a game manager whose step runs every frame. Values the game reads at
// start-up are put in the store before start().
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "Bridges/AdUtils.h"
#include "Config/GameData.h"
#include "Config/SaveKeys.h"
#include "Menu/GUIMenu.h"
#include "Park/GameManager.h"
#include "Startup/AppDelegate.h"
#include "Startup/GameParts.h"
#include "System/Data/MasterData.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Events.h"
#include "engine/Files.h"
#include "engine/FrameCache.h"
#include "engine/Layout.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "engine/Store.h"
#include "platform/JavaBridge.h"
#include "platform/desktop/StandIn.h"
#include "test_game_support.h"

namespace menutest {

// The return popup's target is the game manager's bonus of the last time away; the tests set
// it directly instead of staging an absence.
class TestGameManager : public GameManager {
  public:
    cpp_int bonus = 0;
    cpp_int getBonusnum() const override { return bonus; }
};

// The scene layer: runs the game manager's step every frame, as the main scene does.
class ParkLayer : public engine::Node {
  public:
    GameManager* gm = nullptr;
    void step(float) override {
        if (gm) gm->update();
    }
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class MenuHarness : public ::testing::Test {
  protected:
    void SetUp() override {
        clock_ = gametest::startHeadlessGame(data_, 1798000000.0);
        // A park past the tutorial (its speech popups would stand over the popups these tests
        // count); a test of the tutorial's menu stores its own step.
        SaveKeys::setTutorial(5);
        platform::JavaBridge::reset();
        platform::desktop::StandIn::instance().reset();
        AdUtils::reloadForTesting();
        ASSERT_TRUE(GameData::getInstance()->loadJsonText(
            readAll(std::string(VORN_TEST_HOST) + "/vorn/android/init.json")));
        MasterData* md = MasterData::getInstance();
        md->clear();
        md->load("house", "house.csv");
        md->load("item", "item.csv");
        md->load("level", "level.csv");
        md->load("human", "human.csv");
        engine::FrameCache& frames = engine::FrameCache::instance();
        frames.addSheet("human_003.plist");
        frames.addSheet("band.plist");
        frames.addSheet("deadanime.plist");
        engine::Audio::instance().clearRecord();
        engine::Events::instance().reset();
    }

    void TearDown() override {
        engine::Events::instance().reset();
        engine::Stage::instance().shutdown();
        scene_.reset();
        menu_.reset();
        root_.reset();
        layer_.reset();
        gm_.reset();
        engine::Device::instance().setClock(nullptr);
        engine::Store::instance().close();
        platform::desktop::StandIn::instance().reset();
        engine::setAbortOnCheck(true);
    }

    // Builds the park and the menu from the store and runs them.
    void start() {
        scene_ = engine::Scene::create();
        layer_ = std::make_shared<ParkLayer>();
        layer_->setContentSize(engine::Size(640, 1136));
        scene_->addChild(layer_);
        gm_ = std::make_unique<TestGameManager>();
        GameParts::install(*gm_);
        layer_->gm = gm_.get();
        root_ = engine::Layout::load("MainScene.csb");
        ASSERT_NE(root_, nullptr);
        root_->setName("MainScene");
        root_->setPosition(0, 100);
        gm_->init(root_);
        menu_ = GUIMenu::create();
        menu_->setName("menu");
        menu_->setPosition(0, 100);
        layer_->addChild(menu_, 4);
        layer_->addChild(root_, 0);
        gm_->Setting();
        menu_->Setting();
        layer_->scheduleStep();
        engine::Stage::instance().runScene(scene_);
        frame();
    }

    // One frame of 1/60 s. The scene enters at the first; the later ones run the posted
    // functions and the scheduler as the stage does, without drawing (the software renderer
    // would take most of the test's time).
    void frame() {
        clock_->advance(1.0 / 60);
        if (engine::Stage::instance().scene() != scene_.get()) {
            engine::Stage::instance().frame(1.0f / 60);
            return;
        }
        engine::Scheduler::instance().runPosted();
        engine::Scheduler::instance().tick(1.0f / 60);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    // A touch down and up at the centre of `node` (world coordinates), with no frame between.
    static void tap(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Rect r = node->worldBoundingBox();
        engine::Vec2 c(r.minX() + r.size.width / 2, r.minY() + r.size.height / 2);
        engine::Events::instance().touch(engine::TouchPhase::Began, c);
        engine::Events::instance().touch(engine::TouchPhase::Ended, c);
    }

    engine::Node* popups() const { return menu_->getPopupLayer(); }
    engine::Node* ui(const std::string& path) const { return menu_->getMenuUi()->findPath(path); }

    // How often effect `name` was played since the record was cleared, and its last gain.
    static int played(const std::string& name, float* gain = nullptr) {
        int n = 0;
        for (const engine::PlayedEffect& e : engine::Audio::instance().recentEffects()) {
            if (e.name != name) continue;
            ++n;
            if (gain) *gain = e.gain;
        }
        return n;
    }

    gametest::TempDir data_;
    std::shared_ptr<engine::FakeClock> clock_;
    engine::ScenePtr scene_;
    std::shared_ptr<ParkLayer> layer_;
    engine::NodePtr root_;
    std::shared_ptr<GUIMenu> menu_;
    std::unique_ptr<TestGameManager> gm_;
};

}  // namespace menutest
