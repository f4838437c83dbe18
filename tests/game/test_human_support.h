// The guests' and the cards' fixture: the park tests' set-up (headless stage, built resources,
// a fresh store, a fake clock at noon, a seeded random device, tables, sheets, configuration)
// with the real park layout "MainScene.csb" under a game manager, a plain menu with its popup
// container, and frames that run the game manager's step as the main scene does. The saved
// game is prepared before build(); guests enter only when a test asks for them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Config/SaveKeys.h"
#include "Guests/Human.h"
#include "Park/GameManager.h"
#include "Park/House.h"
#include "Startup/GameParts.h"
#include "engine/Events.h"
#include "engine/FrameCache.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "test_park_support.h"

namespace guesttest {

// A game manager whose own spawning is off unless a test turns it on, so that a test decides
// which guests walk in.
class GuestManager : public GameManager {
  public:
    void createHuman(int kind) override {
        if (spawning) GameManager::createHuman(kind);
    }
    // A guest the test asks for (whatever `spawning` says).
    void enter(int kind) { GameManager::createHuman(kind); }
    bool spawning = false;
};

class GuestFixture : public parktest::ParkFixture {
  protected:
    void SetUp() override {
        ParkFixture::SetUp();
        // The stage's restart emptied the frame cache; the park fixture loads the sheets once
        // per process only.
        engine::FrameCache& frames = engine::FrameCache::instance();
        char name[64];
        for (int type = 0; type <= 8; ++type) {
            for (int version = 1; version <= 4; ++version) {
                std::snprintf(name, sizeof name, "attraction%d_%d.plist", type, version);
                frames.addSheet(name);
            }
        }
        for (int kind = 0; kind <= Human::kRida; ++kind) {
            std::snprintf(name, sizeof name, "human_%03d.plist", kind);
            frames.addSheet(name);
        }
        frames.addSheet("band.plist");
        frames.addSheet("deadanime.plist");
        scene_ = engine::Scene::create();
        layer_ = engine::Node::create();
        layer_->setContentSize(engine::Size(640, 1136));
        scene_->addChild(layer_);
        engine::Stage::instance().runScene(scene_);
        engine::Events::instance().reset();
    }
    void TearDown() override {
        engine::Events::instance().reset();
        held_.clear();
        gm_.reset();
        ParkFixture::TearDown();
    }

    // --- the saved game, before build()
    static void finishTutorial() { SaveKeys::setTutorial(5); }
    static void openPlot(int plot, int level) {
        SaveKeys::setHouseType(plot, plot);
        SaveKeys::setHouseLevel(plot, level);
    }

    // The park as the main scene builds it: the layout's root at (0, 100), the menu (a plain
    // node here) with its container, start-up and Setting().
    void build() {
        gm_ = std::make_unique<GuestManager>();
        GameParts::install(*gm_);
        layer_->removeAllChildren();
        root_ = engine::Layout::load("MainScene.csb");
        ASSERT_NE(root_, nullptr);
        root_->setName("MainScene");
        root_->setPosition(0, 100);
        auto menu = engine::Node::create();
        menu->setName("menu");
        menu->setPosition(0, 100);
        menu->setContentSize(engine::Size(640, 1036));
        auto popups = engine::Node::create();
        popups->setName("popupmenu");
        menu->addChild(popups, 1);
        popups_ = popups.get();
        gm_->init(root_);
        layer_->addChild(menu, 4);
        layer_->addChild(root_, 0);
        gm_->Setting();
    }

    // Frames of 1/60 s: the game manager's step, then the engine's. The scene enters at the
    // first; the later ones run the posted functions and the scheduler as the stage does,
    // without drawing (the software renderer would take most of the time).
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock_->advance(1.0 / 60);
            gm_->update();
            if (engine::Stage::instance().scene() != scene_.get()) {
                engine::Stage::instance().frame(1.0f / 60);
                continue;
            }
            engine::Scheduler::instance().runPosted();
            engine::Scheduler::instance().tick(1.0f / 60);
        }
    }
    // One frame drawn (for screenshots).
    void drawnFrame() {
        clock_->advance(1.0 / 60);
        gm_->update();
        engine::Stage::instance().frame(1.0f / 60);
    }

    // A guest of `kind` that walked in at "start" (the game manager's createHuman); it is
    // still fading in. The fixture holds it, so a test may look at it after it left.
    Human* enter(int kind) {
        size_t before = gm_->getHumans().size();
        gm_->enter(kind);
        if (gm_->getHumans().size() != before + 1) return nullptr;
        held_.push_back(std::static_pointer_cast<Human>(gm_->getHumans().back()));
        return held_.back().get();
    }
    // A guest that has faded in and stands at `where` (park coordinates) wandering (state 5
    // with its walk stopped), so that a test can touch it there.
    Human* standing(int kind, engine::Vec2 where) {
        Human* h = enter(kind);
        if (!h) return nullptr;
        frame(60);
        h->stopAllActions();
        h->setAi(5);
        h->setNextAi(5);
        h->setPosition(where);
        return h;
    }

    bool listed(const Human* h) const {
        for (const auto& g : gm_->getHumans()) {
            if (g.get() == h) return true;
        }
        return false;
    }

    engine::Node* path(const std::string& name) const { return root_->child(name); }

    // A touch down and up at a park point (root coordinates), no frame between.
    void tapPark(engine::Vec2 p) {
        engine::Vec2 world = root_->toWorld(p);
        engine::Events::instance().touch(engine::TouchPhase::Began, world);
        engine::Events::instance().touch(engine::TouchPhase::Ended, world);
    }
    // A touch down and up at the centre of `node`.
    static void tapNode(engine::Node* node) {
        engine::Rect r = node->worldBoundingBox();
        engine::Vec2 c(r.midX(), r.midY());
        engine::Events::instance().touch(engine::TouchPhase::Began, c);
        engine::Events::instance().touch(engine::TouchPhase::Ended, c);
    }

    // The speed-up labels ("+%.1fs") on a plot's board.
    std::vector<std::string> speedupLabels(int plot) const {
        std::vector<std::string> out;
        House* h = gm_->getHouse(plot);
        if (!h || !h->board()) return out;
        for (const engine::NodePtr& c : h->board()->children()) {
            if (auto* l = dynamic_cast<engine::Label*>(c.get())) {
                if (!l->text().empty() && l->text()[0] == '+') out.push_back(l->text());
            }
        }
        return out;
    }

    engine::ScenePtr scene_;
    engine::NodePtr layer_;
    engine::NodePtr root_;
    engine::Node* popups_ = nullptr;
    std::unique_ptr<GuestManager> gm_;
    std::vector<std::shared_ptr<Human>> held_;
};

}  // namespace guesttest
