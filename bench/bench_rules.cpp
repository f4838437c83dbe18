// The park's rules on their own (the rules module, no stage): what the economy of one frame of
// a late park costs — nine plots above level 500 with every coin and smile item owned, their
// rates, cycles and takings, the next prices and the shop's badges — on the real tables, and
// the same frame's rates derived from scratch (as they were every frame before the rates were
// kept), for the ratio of the module's arithmetic to the game's whole frame (BM_ParkFrameLogic).
#include <benchmark/benchmark.h>

#include <string>

#include "Rules/PriceTable.h"
#include "Rules/Rules.h"
#include "engine/Log.h"

namespace {

struct LateRules {
    rules::Tables tables;
    rules::Park park;
    bool ok = false;
    LateRules() {
        engine::setLogLevel(engine::LogLevel::Error);
        const std::string source = VORN_BENCH_SOURCE_DIR;
        std::string reason;
        if (!rules::loadTables(source + "/Resources/res", source + "/host/vorn/android/init.json",
                               tables, reason))
            return;
        park = rules::newPark(tables);
        park.money = cpp_int("123456789012345678901234567890123456789");
        park.powerup = 14;
        park.bonusAdd = cpp_dec_float_50("987654321987654321");
        for (int plot = 0; plot < rules::kPlots; ++plot) {
            rules::PlotState& s = park.plots[static_cast<size_t>(plot)];
            s.type = plot;
            s.level = 500 + plot * 50;
            s.rank = rules::rankOf(tables, s.level, 1);
        }
        for (const rules::ItemRow& it : tables.items)
            park.owned[static_cast<size_t>(it.row)] = it.itemType != rules::kGoldSmiles;
        ok = true;
    }
};

// One frame of the nine plots' cycles (the rates as a plot derives them, each cycle's step and
// its takings when one completes), the shop's badges and the nine next prices as the boards
// and the menu ask for them.
void BM_RulesLateParkFrame(benchmark::State& state) {
    LateRules r;
    if (!r.ok) {
        state.SkipWithError("no tables");
        return;
    }
    for (auto _ : state) {
        rules::stepFrame(r.tables, r.park);
        benchmark::DoNotOptimize(rules::badges(r.tables, r.park.owned, r.tables.itemCount(),
                                               r.park.money, r.park.smiles, 0));
        benchmark::DoNotOptimize(rules::nextLevelupSum(r.tables, r.park));
    }
}
BENCHMARK(BM_RulesLateParkFrame)->Iterations(3600)->Unit(benchmark::kMicrosecond);

// A month of the same park advanced in one call per plot (what the balance simulator does
// between two actions): the cost does not grow with the frames.
void BM_RulesAdvanceAMonth(benchmark::State& state) {
    LateRules r;
    if (!r.ok) {
        state.SkipWithError("no tables");
        return;
    }
    for (auto _ : state) rules::advanceFrames(r.tables, r.park, 30LL * 24 * 3600 * 60);
}
BENCHMARK(BM_RulesAdvanceAMonth)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The nine plots' price tables worked out (every level's undiscounted price, once per plot,
// when a price of the plot is first asked), against the nine prices at one level each worked
// out by the formula, as every price was before the tables.
void BM_RulesPriceTablesFill(benchmark::State& state) {
    LateRules r;
    if (!r.ok) {
        state.SkipWithError("no tables");
        return;
    }
    for (auto _ : state) {
        rules::keepLevelupPrices(r.tables);
        for (int plot = 0; plot < rules::kPlots; ++plot)
            benchmark::DoNotOptimize(rules::levelupCost(r.tables.plot(plot), plot, 500));
    }
}
BENCHMARK(BM_RulesPriceTablesFill)->Unit(benchmark::kMillisecond);

void BM_RulesNinePricesByFormula(benchmark::State& state) {
    LateRules r;
    if (!r.ok) {
        state.SkipWithError("no tables");
        return;
    }
    for (auto _ : state) {
        for (int plot = 0; plot < rules::kPlots; ++plot)
            benchmark::DoNotOptimize(rules::levelupCost(r.tables.plot(plot), plot, 500));
    }
}
BENCHMARK(BM_RulesNinePricesByFormula)->Unit(benchmark::kMicrosecond);

}  // namespace
