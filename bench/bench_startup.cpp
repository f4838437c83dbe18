// Start-up and number display costs:
//  - numSeparate at magnitudes from 0 to 1000^28, against one decimal conversion (str()) of
//    the same value (the least any display of the number must do);
//  - loading the four master tables and the 75 sprite sheets as the splash scene does,
//    against reading and decoding the same PNG files alone (the limit).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "BigNumber.h"
#include "MasterData.h"
#include "engine/Files.h"
#include "engine/FrameCache.h"
#include "engine/Log.h"
#include "engine/Stage.h"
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

struct StageOnce {
    StageOnce() {
        engine::setLogLevel(engine::LogLevel::Error);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::StageOptions o;
        o.headless = true;
        engine::Stage::instance().init(o);
        engine::Files::instance().setResourceRoot(VORN_BENCH_RESOURCES);
        engine::Files::instance().setWritableDir("/tmp/vorn-bench");
        engine::Files::instance().setSearchPaths(AppDelegate::searchPaths());
    }
};

void BM_loadTablesAndSheets(benchmark::State& state) {
    static StageOnce stage;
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

// The limit: the same PNG files read and decoded into surfaces, nothing else.
void BM_decodeSheetPngs(benchmark::State& state) {
    static StageOnce stage;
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
