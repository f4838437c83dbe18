/*
 * Turns one plot's inputs into its cycle length and multipliers. The item rows are folded in
 * first, then the power-up count, the level rows and the boost; the frame count comes last because
 * it needs both time factors. RateCache::get runs this work only when RateInputs::sameAs finds a
 * difference from the kept key. The contents of the tables are not compared, so a table change is
 * noticed only through the revision the caller puts into the inputs.
 */
#include "PlotRates.h"

#include <cstring>

#include "MasterData.h"

bool RateInputs::sameAs(const RateInputs& o) const {
    return plot == o.plot && level == o.level && powerup == o.powerup && boost == o.boost &&
           tables == o.tables && owned == o.owned &&
           std::memcmp(&produceInterval, &o.produceInterval, sizeof produceInterval) == 0;
}

PlotRates computePlotRates(const RateInputs& in) {
    PlotRates r;
    MasterData* md = MasterData::getInstance();
    const int items = md->getDataSizeForKey("item");
    for (int i = 0; i < items; ++i) {
        if (static_cast<size_t>(i) >= in.owned.size() || !in.owned[static_cast<size_t>(i)])
            continue;
        const MasterRow& row = md->getDataForKey("item", i);
        const int target = convertInteger(row, "target");
        const int type = convertInteger(row, "effect_type");
        // Tested before the filter below and against the plot itself: a type 2 row with target -1
        // does not collect for plot 0 or above.
        if (target == in.plot && type == 2) r.autoCollect = true;
        if (target != -1 && target != in.plot) continue;
        if (type == 1) {
            r.itemIncome *= convertFloat(row, "effect_value");
        } else if (type == 0) {
            r.itemTime *= convertFloat(row, "effect_value");
        }
    }
    r.itemIncome *= static_cast<float>(in.powerup);

    levelFactors(md->table("level"), in.level, r.levelTime, r.levelIncome);
    if (in.boost) r.levelIncome *= 3.0f;

    const double boostWait = in.boost ? 0.5 : 1.0;
    const double frames = in.produceInterval * 60.0 * static_cast<double>(r.itemTime) *
                          static_cast<double>(r.levelTime) * boostWait;
    // The negated test also catches NaN, which fails every comparison, so the cast below sees only
    // values an int can hold. With 2 seconds, time factors 0.5 and 1 and a boost: 2 x 60 x 0.5 x
    // 0.5 = 30 frames.
    if (!(frames >= 1.0)) {
        r.cycleFrames = 1;
    } else if (frames >= kMaxCycleFrames) {
        r.cycleFrames = kMaxCycleFrames;
    } else {
        r.cycleFrames = static_cast<int>(frames);
    }
    return r;
}

void levelFactors(const std::vector<MasterRow>& levels, int level, float& time, float& income) {
    time = 1.0f;
    income = 1.0f;
    for (const MasterRow& row : levels) {
        if (convertInteger(row, "lv") > level) continue;
        const int type = convertInteger(row, "effect_type");
        if (type == 0) {
            time *= convertFloat(row, "effect_value");
        } else if (type == 1) {
            income *= convertFloat(row, "effect_value");
        }
    }
}

const PlotRates& RateCache::get(const RateInputs& in) {
    if (!valid_ || !in.sameAs(key_)) {
        value_ = computePlotRates(in);
        key_ = in;
        valid_ = true;
        ++computations_;
    }
    return value_;
}
