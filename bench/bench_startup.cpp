// Start-up and number display costs:
//  - numSeparate at magnitudes from 0 to 1000^28, and of values of 20,000 and 100,000 digits,
//    against one decimal conversion (str()) of the same value (the least any display of the
//    number must do);
//  - loading the four master tables and the 75 sprite sheets as the splash scene does, and the
//    whole start-up — the application's start to the main scene's first drawn frame, in game
//    time, so the splash's one-second wait costs nothing — against reading and decoding the 75
//    sheets' PNG files alone.
//
// Every benchmark sets up what it uses and takes it down again, so order, repetitions and
// random interleaving do not change the figures.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/BigNumber.h"
#include "Common/GameContext.h"
#include "Startup/AppDelegate.h"
#include "System/Data/MasterData.h"
#include "engine/Config.h"
#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/FrameCache.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "engine/Store.h"
#include "engine/Textures.h"

namespace {

cpp_int magnitude(int thousands) {
    cpp_int v = 1;
    for (int i = 0; i < thousands; ++i) v *= 1000;
    return v * 7 + 123;  // a few digits below the top, so every branch has work
}

void BM_numSeparate(benchmark::State& state) {
    cpp_int v = magnitude(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(numSeparate(v));
}
BENCHMARK(BM_numSeparate)->DenseRange(0, 28, 4);

void BM_decimalText(benchmark::State& state) {
    cpp_int v = magnitude(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(v.str());
}
BENCHMARK(BM_decimalText)->DenseRange(0, 28, 4);

// A value of that many decimal digits (123 followed by digits of a pattern).
cpp_int digits(int n) {
    std::string text = "123";
    while (static_cast<int>(text.size()) < n) text += static_cast<char>('0' + text.size() % 10);
    return cpp_int(text);
}

void BM_numSeparateDigits(benchmark::State& state) {
    cpp_int v = digits(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(numSeparate(v));
}
BENCHMARK(BM_numSeparateDigits)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_decimalTextDigits(benchmark::State& state) {
    cpp_int v = digits(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(v.str());
}
BENCHMARK(BM_decimalTextDigits)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);

std::vector<std::string> sheetNames() {
    std::vector<std::string> names;
    char buf[64];
    for (int t = 0; t <= 8; ++t) {
        for (int v = 1; v <= 4; ++v) {
            std::snprintf(buf, sizeof buf, "attraction%d_%d.plist", t, v);
            names.push_back(buf);
        }
    }
    for (int k = 0; k <= 36; ++k) {
        std::snprintf(buf, sizeof buf, "human_%03d.plist", k);
        names.push_back(buf);
    }
    names.push_back("band.plist");
    names.push_back("deadanime.plist");
    return names;
}

// A headless stage with the game's resource tree and search paths, taken down at the end.
struct Stage {
    bool ok = false;
    GameContext context;  // the game's, for what the benchmark runs without an application
    Stage() {
        GameContext::setCurrent(&context);
        engine::setLogLevel(engine::LogLevel::Error);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::StageOptions o;
        o.headless = true;
        ok = engine::Stage::instance().init(o);
        engine::Stage::instance().setDrawEveryFrame(false);
        engine::Files::instance().setResourceRoot(VORN_BENCH_RESOURCES);
        engine::Files::instance().setWritableDir("/tmp/vorn-bench");
        engine::Files::instance().setSearchPaths(AppDelegate::searchPaths());
    }
    ~Stage() {
        engine::Stage::instance().shutdown();
        engine::Stage::instance().setDrawEveryFrame(true);
    }
};

// The splash scene's loading step: tables replaced, frame lists parsed, pictures known by
// their size (they decode when first drawn).
void BM_loadTablesAndSheets(benchmark::State& state) {
    Stage stage;
    std::vector<std::string> sheets = sheetNames();
    for (auto _ : state) {
        engine::FrameCache::instance().clear();
        engine::Textures::instance().clear();
        MasterData* md = MasterData::getInstance();
        md->load("house", "house.csv");
        md->load("item", "item.csv");
        md->load("level", "level.csv");
        md->load("human", "human.csv");
        for (const auto& s : sheets) engine::FrameCache::instance().addSheet(s);
    }
    state.counters["frames"] = static_cast<double>(engine::FrameCache::instance().size());
}
BENCHMARK(BM_loadTablesAndSheets)->Unit(benchmark::kMillisecond);

// The whole start-up as the program runs it headless: the application starts, frames of
// 1/60 s run (each waiting for a download in flight, as the automation interface does) until
// the main scene runs, and that scene's first frame is drawn, which decodes what it shows.
void BM_startUpToTheFirstParkFrame(benchmark::State& state) {
    std::string data = (std::filesystem::temp_directory_path() /
                        ("vorn-bench-start-" + std::to_string(::getpid())))
                           .string();
    std::string resources = VORN_BENCH_RESOURCES;
    engine::Config::instance().host = "file://" + resources + "/../host/";
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        {
            Stage stage;
            if (!stage.ok) {
                state.SkipWithError("no headless stage");
                break;
            }
            engine::Files::instance().setWritableDir(data);
            auto clock = std::make_shared<engine::FakeClock>(1780290000.0);
            engine::Device::instance().setClock(clock);
            engine::Device::instance().setRandom(std::make_shared<engine::SeededRandom>(1));
            engine::Store::instance().open(data + "/save.sqlite");
            state.ResumeTiming();

            AppDelegate app;
            app.start();
            engine::Stage& s = engine::Stage::instance();
            auto running = [&] {
                engine::Scene* scene = s.scene();
                return scene && !scene->children().empty() &&
                       std::string(scene->children().front()->typeName()) == "MainScene";
            };
            frames = 0;
            while (!running() && frames < 600) {
                clock->advance(1.0 / 60);
                if (engine::Http::instance().inFlight() > 0) engine::Http::instance().waitIdle(60);
                s.frame(1.0f / 60);
                ++frames;
            }
            s.render();
            SDL_RenderFlush(s.sdlRenderer());

            state.PauseTiming();
            if (!running()) state.SkipWithError("the main scene did not come");
            s.runScene(engine::Scene::create());
            s.frame(1.0f / 60);
            engine::Http::instance().shutdown();
        }
        engine::Store::instance().close();
        engine::Device::instance().setClock(nullptr);
        engine::Device::instance().setRandom(nullptr);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(data);
    state.counters["frames"] = frames;
    // The baseline of this benchmark is BM_decodeSheetPngs.
}
BENCHMARK(BM_startUpToTheFirstParkFrame)->Unit(benchmark::kMillisecond);

// The limit: the same PNG files read and decoded into surfaces, nothing else.
void BM_decodeSheetPngs(benchmark::State& state) {
    Stage stage;
    std::vector<std::string> pngs;
    for (const auto& s : sheetNames()) {
        std::string path = engine::Files::instance().fullPath(s), xml, texture, error;
        std::vector<engine::FrameCache::ParsedFrame> frames;
        if (path.empty() || !engine::Files::readFile(path, xml) ||
            !engine::FrameCache::parse(xml, frames, texture, error)) {
            continue;
        }
        pngs.push_back(path.substr(0, path.find_last_of('/') + 1) + texture);
    }
    for (auto _ : state) {
        for (const auto& p : pngs) {
            SDL_Surface* s = IMG_Load(p.c_str());
            benchmark::DoNotOptimize(s);
            if (s) SDL_FreeSurface(s);
        }
    }
    state.counters["files"] = static_cast<double>(pngs.size());
}
BENCHMARK(BM_decodeSheetPngs)->Unit(benchmark::kMillisecond);

}  // namespace
