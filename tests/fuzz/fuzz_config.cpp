// The configuration check, with the evaluation of prices and takings it runs on every plot:
// any body either fails with a reason or passes, and a body that passes gives, at every level
// probed (the ends and one level chosen by the input), an opening price from 0 to the bound,
// level-up prices of at least 1 coin below the bound, takings of at least 1 coin below the
// bound and a smile score from 0 to the bound: what the check promises for every level.
#include <vector>

#include "Common/GameContext.h"
#include "Config/GameData.h"
#include "Rules/Rules.h"
#include "System/Data/MasterData.h"
#include "fuzz_support.h"

namespace {

const std::vector<rules::LevelMilestone>& levels() {
    static std::vector<rules::LevelMilestone> rows = [] {
        std::vector<MasterRow> r;
        MasterData::readTable("level.csv", r);
        std::vector<rules::LevelMilestone> out;
        for (const MasterRow& row : r) out.push_back(rules::levelMilestone(row));
        return out;
    }();
    return rows;
}

bool below(const cpp_dec_float_50& x) {
    return (boost::multiprecision::isfinite)(x) && x < beyondBound();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The game's context for the whole run of the fuzzer: the tables live in it.
    static GameContext context;
    GameContext::setCurrent(&context);
    fuzz::quiet();
    fuzz::useSourceResources();
    // The tables the check evaluates with, loaded once as the start-up would.
    MasterData::getInstance()->load("item", "item.csv");
    MasterData::getInstance()->load("level", "level.csv");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body = fuzz::text(data, size);
    std::string reason;
    std::vector<HouseData> houses;
    if (!GameData::validate(body, reason, &houses)) {
        VORN_FUZZ_EXPECT(!reason.empty());
        return 0;
    }
    VORN_FUZZ_EXPECT(houses.size() == static_cast<size_t>(GameData::kPlots));
    const int chosen = 1 + static_cast<int>(fuzz::hash(data, size) % rules::kMaxLevel);
    for (const HouseData& record : houses) {
        const rules::PlotConfig h = rules::plotConfig(record);
        cpp_int opening = h.openingPrice;
        VORN_FUZZ_EXPECT(opening >= 0 && opening <= bigBound());
        for (int level : {1, 2, rules::kMaxLevel - 1, rules::kMaxLevel, chosen}) {
            cpp_dec_float_50 cost = rules::levelupCostAt(h, level);
            VORN_FUZZ_EXPECT(below(cost) && cost >= 1);
            float time = 1, income = 1;
            rules::levelFactors(levels(), level, time, income);
            cpp_dec_float_50 takings = rules::takingsAt(h, level, income, 1, 1.0);
            VORN_FUZZ_EXPECT(below(takings) && takings >= 1);
            cpp_dec_float_50 score = rules::scoreAt(h, level);
            VORN_FUZZ_EXPECT(below(score) && score >= 0);
        }
    }
    return 0;
}
