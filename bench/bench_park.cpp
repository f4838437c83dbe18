// Park benchmarks: one frame of a late park — nine attractions at levels 500 to 900, every coin
// and smile item owned, power-ups, a large smile bonus, 40 guests walking, the heads-up menu —
// first as game logic alone (the main scene's step into the game manager, every attraction's,
// guest's and the menu's step, their actions and timers), then as the whole frame with drawing
// by SDL's software renderer into the 640 × 1136 design area.
//
// The park is the real one: the main scene loads its layouts from the built resource tree and
// the game manager reads a saved game prepared in a temporary directory.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AppDelegate.h"
#include "GameData.h"
#include "GameManager.h"
#include "House.h"
#include "Human.h"
#include "MainScene.h"
#include "MasterData.h"
#include "Random.h"
#include "SaveKeys.h"
#include "SplashScene.h"
#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/FrameCache.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "engine/Store.h"

namespace {

constexpr int kGuests = 40;
constexpr double kFrame = 1.0 / 60;

struct LatePark {
    std::shared_ptr<engine::FakeClock> clock;
    std::shared_ptr<MainScene> main;
    std::string dataDir;
    bool ok = false;

    LatePark() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::setLogLevel(engine::LogLevel::Error);
        engine::StageOptions o;
        o.headless = true;
        if (!engine::Stage::instance().init(o)) return;
        std::string resources = VORN_BENCH_RESOURCES;
        engine::Files& files = engine::Files::instance();
        files.setResourceRoot(resources);
        std::string data = (std::filesystem::temp_directory_path() /
                            ("vorn-bench-park-" + std::to_string(::getpid())))
                               .string();
        std::filesystem::create_directories(data);
        dataDir = data;
        files.setWritableDir(data);
        files.setSearchPaths(AppDelegate::searchPaths());
        if (!engine::Store::instance().open(data + "/save.sqlite")) return;
        clock = std::make_shared<engine::FakeClock>(0);
        clock->set(1780290000.0, 9 * 3600);  // 2026-06-01 at noon, UTC+9: the day look
        engine::Device::instance().setClock(clock);
        engine::Device::instance().setRandom(std::make_shared<engine::SeededRandom>(1));
        Random::reset();

        std::string config;
        if (!engine::Files::readFile(resources + "/../host/vorn/android/init.json", config)) return;
        if (!GameData::getInstance()->loadJsonText(config)) return;
        GameData::getInstance()->setDead(0);  // no Rida: the guests are ordinary ones
        loadTablesAndSheets();
        prepareSave();

        auto scene = MainScene::createScene();
        if (!scene) return;
        main = std::dynamic_pointer_cast<MainScene>(scene->children().front());
        engine::Stage::instance().runScene(scene);
        engine::Stage::instance().frame(static_cast<float>(kFrame));
        GameManager& gm = main->gameManager();
        // Let the first cycles and the menu's counters settle.
        for (int i = 0; i < 300; ++i) logicFrame();
        ok = gm.getHouseCount() == 9;
    }

    // The park, then the stage with its caches, go before the process's exit-time destructors
    // (the caches' textures must not outlive the renderer's records).
    ~LatePark() {
        if (!main) return;
        engine::Stage::instance().runScene(engine::Scene::create());
        engine::Stage::instance().frame(static_cast<float>(kFrame));
        main.reset();
        engine::Stage::instance().shutdown();
        engine::Store::instance().close();
        engine::Device::instance().setClock(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    static void loadTablesAndSheets() {
        MasterData* md = MasterData::getInstance();
        md->load("house", "house.csv");
        md->load("item", "item.csv");
        md->load("level", "level.csv");
        md->load("human", "human.csv");
        SplashScene::loadSheets();
    }

    static void prepareSave() {
        SaveKeys::setTutorial(5);
        SaveKeys::setTutorialEtc(0, 4);
        SaveKeys::setMoney(cpp_int("123456789012345678901234567890123456789"));
        SaveKeys::setResource(cpp_int("987654321987654321"));
        SaveKeys::setBonusAdd(cpp_int("987654321987654321"));
        SaveKeys::setPowerup(14);
        for (int plot = 0; plot < 9; ++plot) {
            SaveKeys::setHouseType(plot, plot);
            SaveKeys::setHouseLevel(plot, 500 + plot * 50);
        }
        MasterData* md = MasterData::getInstance();
        for (int row = 0; row < md->getDataSizeForKey("item"); ++row) {
            if (convertInteger(md->getDataForKey("item", row), "item_type") != 2)
                SaveKeys::setItem(row, true);
        }
        for (int kind = 0; kind < 37; ++kind) SaveKeys::setHumanHistory(kind, true);
    }

    void logicFrame() {
        clock->advance(kFrame);
        engine::Scheduler::instance().runPosted();
        engine::Scheduler::instance().tick(static_cast<float>(kFrame));
    }
};

LatePark& park() {
    static LatePark p;
    return p;
}

void counters(benchmark::State& state, LatePark& p) {
    GameManager& gm = p.main->gameManager();
    state.counters["guests"] = static_cast<double>(gm.getHumans().size());
    state.counters["open_plots"] = 0;
    for (int i = 0; i < gm.getHouseCount(); ++i) {
        if (gm.getHouse(i)->getType() >= 0) state.counters["open_plots"] += 1;
    }
}

// Every run starts from the same crowd: the guests of the previous run leave the park and 40
// new ones walk in for one second before the measurement.
void freshGuests(LatePark& p) {
    GameManager& gm = p.main->gameManager();
    std::vector<std::shared_ptr<Human>> old = gm.getHumans();
    gm.HumanClear();
    for (const auto& h : old) h->removeFromParent();
    for (int k = 0; k < kGuests; ++k) gm.createHuman(k % 36);
    for (int i = 0; i < 60; ++i) p.logicFrame();
}

// The game logic of one frame, without drawing. Each run lasts 300 frames (5 s of play, in
// which the spawning brings about five more guests); the count at the end is reported.
void BM_ParkFrameLogic(benchmark::State& state) {
    LatePark& p = park();
    if (!p.ok) {
        state.SkipWithError("no late park");
        return;
    }
    freshGuests(p);
    for (auto _ : state) p.logicFrame();
    counters(state, p);
}
BENCHMARK(BM_ParkFrameLogic)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The whole frame: the logic, then the stage draws it (software renderer) and the queued
// geometry is flushed.
void BM_ParkFrameWithDrawing(benchmark::State& state) {
    LatePark& p = park();
    if (!p.ok) {
        state.SkipWithError("no late park");
        return;
    }
    freshGuests(p);
    SDL_Renderer* sdl = engine::Stage::instance().sdlRenderer();
    for (auto _ : state) {
        p.clock->advance(kFrame);
        engine::Stage::instance().frame(static_cast<float>(kFrame));
        SDL_RenderFlush(sdl);
    }
    counters(state, p);
}
BENCHMARK(BM_ParkFrameWithDrawing)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
