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

#include "AdUtils.h"
#include "AlertViewManager.h"
#include "AppDelegate.h"
#include "GameData.h"
#include "GameManager.h"
#include "MasterData.h"
#include "Random.h"
#include "engine/Audio.h"
#include "engine/Automation.h"
#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/FrameCache.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "engine/Store.h"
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

    // The four tables and every sheet, as the splash scene loads them (once per process).
    static void loadTables() {
        static bool loaded = false;
        if (loaded) return;
        loaded = true;
        MasterData* md = MasterData::getInstance();
        md->clear();
        md->load("house", "house.csv");
        md->load("item", "item.csv");
        md->load("level", "level.csv");
        md->load("human", "human.csv");
        engine::FrameCache& frames = engine::FrameCache::instance();
        char name[64];
        for (int type = 0; type <= 8; ++type) {
            for (int version = 1; version <= 4; ++version) {
                std::snprintf(name, sizeof name, "attraction%d_%d.plist", type, version);
                frames.addSheet(name);
            }
        }
        for (int kind = 0; kind <= 36; ++kind) {
            std::snprintf(name, sizeof name, "human_%03d.plist", kind);
            frames.addSheet(name);
        }
        frames.addSheet("band.plist");
        frames.addSheet("deadanime.plist");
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

}  // namespace parktest
