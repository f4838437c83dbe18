// Balance simulator benchmarks: the late park of bench_park.cpp (nine attractions at levels
// 500, 550, ... 900, every coin and smile item owned, 14 power-ups, a smile bonus base of about
// 10^18, money about 10^38) played by the simulator on the rules module, as game seconds per
// second of wall time, to set against BM_ParkHeadlessPlay (the same park through the game's
// headless frames):
//  - BM_SimLateParkGreedyHour: one game hour of the greedy player, who levels every plot up to
//    999 and then collects;
//  - BM_SimLateParkFrameByFrame: one game minute advanced one frame at a time, the slowest way
//    the simulator can step (a player acting every frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "GreedyStrategy.h"
#include "Options.h"
#include "Park.h"
#include "Player.h"
#include "Recorder.h"
#include "Simulation.h"

namespace {

std::unique_ptr<sim::Park> latePark() {
    std::string error;
    auto park = sim::Park::load(
        VORN_BENCH_RESOURCES, std::string(VORN_BENCH_RESOURCES) + "/../host/vorn/android/init.json",
        error);
    if (park) park->makeLatePark();
    return park;
}

void BM_SimLateParkGreedyHour(benchmark::State& state) {
    std::unique_ptr<sim::Park> base = latePark();
    if (!base) {
        state.SkipWithError("no tables or configuration");
        return;
    }
    sim::Options options;
    options.hours = 1;
    options.sampleSeconds = 60;
    for (auto _ : state) {
        state.PauseTiming();
        sim::Park park(*base);
        sim::Player player(park, nullptr);
        sim::GreedyStrategy greedy;
        sim::Recorder recorder;  // not opened: rows kept in memory only
        sim::Simulation run(options, player, greedy, recorder, nullptr);
        state.ResumeTiming();
        run.run();
        benchmark::DoNotOptimize(park.money());
    }
    state.counters["game_seconds_per_second"] =
        benchmark::Counter(3600, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SimLateParkGreedyHour)->Unit(benchmark::kMillisecond);

void BM_SimLateParkFrameByFrame(benchmark::State& state) {
    std::unique_ptr<sim::Park> base = latePark();
    if (!base) {
        state.SkipWithError("no tables or configuration");
        return;
    }
    constexpr int kFrames = 3600;
    for (auto _ : state) {
        state.PauseTiming();
        sim::Park park(*base);
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) park.advance(1);
        benchmark::DoNotOptimize(park.waiting(0));
    }
    state.counters["game_seconds_per_second"] =
        benchmark::Counter(kFrames / 60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SimLateParkFrameByFrame)->Unit(benchmark::kMillisecond);

}  // namespace
