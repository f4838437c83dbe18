/*
 * Works out the numbers of the park's economy: production rates, takings, prices, scores, bonuses,
 * time away, and what the shop lists and can sell. The functions take tables, levels and ownership
 * as arguments and return values; the exception is RateCache, which keeps its last result. Item
 * effects reach a plot through owns and aimsAt, level effects through levelFactors, and plotRates
 * joins both. Prices run from the level-up formula or the price table through Discount, where an
 * empty optional means the purchase is refused. Amounts are computed as 50-digit decimals and
 * turned into whole numbers at the end.
 */
#include "Rules/Economy.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "Rules/PriceTable.h"
#include "engine/Log.h"

namespace rules {

namespace {

// Kept as a big number so that price32 compares at full size before it narrows.
const cpp_int kInt32Max(INT32_MAX);

}  // namespace

// A row outside the ownership list counts as not owned, so the list may be shorter than the item
// table.
bool owns(const Owned& owned, int row) {
    return row >= 0 && static_cast<size_t>(row) < owned.size() && owned[static_cast<size_t>(row)];
}

bool aimsAt(const ItemRow& item, int plot) {
    return item.target == -1 || item.target == plot;
}

// The second test matters for plot -1, which would otherwise match the items whose target -1
// stands for every plot.
bool aimsOnlyAt(const ItemRow& item, int plot) {
    return item.target == plot && plot != -1;
}

// ---------------------------------------------------------------- rates and cycles

bool RateInputs::sameAs(const RateInputs& o) const {
    // Equal non-zero revisions spare the comparison of the whole ownership list; revision 0 proves
    // nothing and falls back to it. The interval is compared by its bytes, so a NaN equals itself
    // and does not force a new computation on each call.
    return plot == o.plot && level == o.level && powerup == o.powerup && boost == o.boost &&
           tables == o.tables &&
           ((ownedRevision != 0 && ownedRevision == o.ownedRevision) || owned == o.owned) &&
           std::memcmp(&produceInterval, &o.produceInterval, sizeof produceInterval) == 0;
}

// Multiplies the effects of the owned, unrefused items, then the power-up, and fetches the level's
// factors separately. Item and level factors stay apart in the result because cycleTakings takes
// them as two arguments.
PlotRates plotRates(const Tables& t, const RateInputs& in) {
    PlotRates r;
    for (const ItemRow& item : t.items) {
        if (!owns(in.owned, item.row) || item.refused()) continue;
        // Auto-collect needs an item aimed at this very plot; one with target -1 does not switch
        // it on.
        if (aimsOnlyAt(item, in.plot) && item.effectType == kAutoCollectEffect)
            r.autoCollect = true;
        if (!aimsAt(item, in.plot)) continue;
        if (item.effectType == kIncomeEffect) {
            r.itemIncome *= item.effectValue;
        } else if (item.effectType == kTimeEffect) {
            r.itemTime *= item.effectValue;
        }
    }
    r.itemIncome *= static_cast<float>(in.powerup);

    levelFactors(t.levels, in.level, r.levelTime, r.levelIncome);
    // The boost acts twice: it triples the income here and halves the wait in cycleFrames, so
    // takings over time grow about sixfold.
    if (in.boost) r.levelIncome *= 3.0f;
    r.cycleFrames = cycleFrames(in.produceInterval, r.itemTime, r.levelTime, in.boost);
    return r;
}

// Effects accumulate: every row at or below the level multiplies in, whatever the row order. With
// income rows of 2 at levels 10 and 25, level 24 gives 2 and level 25 gives 4.
void levelFactors(const std::vector<LevelMilestone>& levels, int level, float& time,
                  float& income) {
    time = 1.0f;
    income = 1.0f;
    for (const LevelMilestone& m : levels) {
        if (m.lv > level) continue;
        if (m.effectType == kTimeEffect) {
            time *= m.effectValue;
        } else if (m.effectType == kIncomeEffect) {
            income *= m.effectValue;
        }
    }
}

// Turns seconds into frames at 60 a second. An interval of 5 with item factor 0.5, level factor 1
// and the boost gives 5 x 60 x 0.5 x 0.5 = 75 frames.
int cycleFrames(double produceInterval, float itemTime, float levelTime, bool boost) {
    const double boostWait = boost ? 0.5 : 1.0;
    const double frames = produceInterval * 60.0 * static_cast<double>(itemTime) *
                          static_cast<double>(levelTime) * boostWait;
    // Written as a negation so that NaN also ends here. The result is at least 1, which bulkCycles
    // relies on when it divides by it.
    if (!(frames >= 1.0)) return 1;
    // The limit comes before the cast, since casting a double too large for int is undefined.
    if (frames >= kMaxCycleFrames) return kMaxCycleFrames;
    return static_cast<int>(frames);
}

// Recomputes only when the inputs differ from the last ones. The tables `t` are not compared
// themselves, only in.tables is, so the two must belong together. The returned reference shows the
// cache's single slot, which the next call with other inputs overwrites.
const PlotRates& RateCache::get(const Tables& t, const RateInputs& in) {
    if (!valid_ || !in.sameAs(key_)) {
        value_ = plotRates(t, in);
        key_ = in;
        valid_ = true;
        ++computations_;
    }
    return value_;
}

// ---------------------------------------------------------------- takings

cpp_dec_float_50 takingsAt(const PlotConfig& p, int level, float factor,
                           const cpp_dec_float_50& bonus, double rate) {
    return p.takingsBase * cpp_dec_float_50(level) * cpp_dec_float_50(static_cast<double>(factor)) *
           bonus * cpp_dec_float_50(rate);
}

// Multiplies the two factors as floats first, the same way checkBounds does for its limits. Base
// 10 at level 5 with factors 2 and 3, bonus 1 and rate 1 gives 300; a negative product becomes 0.
cpp_int cycleTakings(const PlotConfig& p, int level, float itemIncome, float levelIncome,
                     const cpp_dec_float_50& bonus, double rate) {
    cpp_int result = decFloatToCppint(takingsAt(p, level, itemIncome * levelIncome, bonus, rate));
    return result < 0 ? cpp_int(0) : result;
}

cpp_int baseTakings(const PlotConfig& p, int level) {
    // A whole base times a level of at most a few digits is exact in the decimal type too.
    if (p.prices && level >= 0 && level <= kMaxLevel) {
        // A null answer means the table has no whole base for this plot, and the decimal product
        // below is used instead.
        if (const cpp_int* whole = p.prices->wholeTakingsBase(p)) return *whole * level;
    }
    return decFloatToCppint(p.takingsBase * cpp_dec_float_50(level));
}

// Counts the cycles that fit into a stretch of seconds: 3600 seconds at 120 frames a cycle are
// 3600 x 0.5 = 1800. Without auto-collect or `multi`, production stops at one finished cycle, so
// the count is 1.
cpp_int bulkCycles(int seconds, int cycleFrames, bool autoCollect, bool multi) {
    float cycles = static_cast<float>(seconds) * (60.0f / static_cast<float>(cycleFrames));
    // Limited before the cast, so that a huge float never reaches the integer conversion.
    cpp_int count = static_cast<long long>(std::min(static_cast<double>(cycles), kMaxCycles));
    if (count > 0 && !autoCollect && !multi) count = 1;
    return count;
}

// Returns the part of the amount that still fits, not the new total. With cap 100, 90 plus 20
// yields 10; a resource already at 120 yields 0 and is not cut down.
cpp_int cappedAddition(const cpp_int& resource, const cpp_int& amount, const cpp_int& cap) {
    if (resource + amount > cap) return resource >= cap ? cpp_int(0) : cap - resource;
    return amount;
}

// ---------------------------------------------------------------- prices

cpp_dec_float_50 discountSum(const Tables& t, int plot, const Owned& owned, bool logBad) {
    // Fractions add up rather than multiply: 0.2 and 0.3 make 0.5. Negative ones are surcharges
    // and lower the sum.
    cpp_dec_float_50 d = 0;
    for (const ItemRow& item : t.items) {
        if (!owns(owned, item.row) || item.refused()) continue;
        if (item.effectType != kDiscountEffect || !aimsAt(item, plot)) continue;
        if (!item.discountFinite) {
            if (logBad) {
                VLOGW("House", "item %d: discount \"%s\" is no number: ignored", item.row,
                      item.effectValueText.c_str());
            }
            continue;
        }
        d += item.discount;
    }
    return d;
}

// A price of 200 becomes 150 with d = 0.25 and 300 with d = -0.5.
cpp_dec_float_50 discounted(const cpp_dec_float_50& price, const cpp_dec_float_50& d) {
    return price * (cpp_dec_float_50(1.0) - d);
}

cpp_int Discount(const Tables& t, int plot, const Owned& owned, const cpp_int& price) {
    cpp_int result =
        decFloatToCppint(discounted(cpp_dec_float_50(price), discountSum(t, plot, owned)));
    // Discounts beyond the whole price would pay the player for buying.
    return result < 0 ? cpp_int(0) : result;
}

cpp_dec_float_50 levelupCostAt(const PlotConfig& p, int level) {
    cpp_dec_float_50 cost = p.levelupBase + 1;
    // At level 1 the growth term is zero whatever the growth values are (even ones whose power
    // has no real value).
    if (level != 1) {
        // The exponent itself grows with the level. With base 9, growth 2 and inflation 500, level
        // 4 has exponent 1 + 4 x 500 / 1000 = 3 and costs 10 + 3 x 8 = 34.
        cpp_dec_float_50 exponent =
            1 + cpp_dec_float_50(level) * cpp_dec_float_50(p.raw.inflation) / 1000;
        cost += cpp_dec_float_50(level - 1) * boost::multiprecision::pow(p.growthBase, exponent);
    }
    return cost;
}

LevelupPrice levelupPrice(const PlotConfig& p, int plot, int level) {
    if (p.prices) {
        // The table's price wins when it has one; a null leads to the formula and its checks.
        if (const cpp_int* price = p.prices->at(p, level)) return *price;
    }
    cpp_dec_float_50 cost = levelupCostAt(p, level);
    // A price that is no positive finite number below the bound is refused, never charged as
    // 0 (the configuration check keeps such prices out; this holds if one slips through).
    if (!(boost::multiprecision::isfinite)(cost) || cost < 1 || cost >= beyondBound()) {
        VLOGE("House",
              "plot %d: the level-up price at level %d is %s, not a positive number "
              "below the bound: the level-up is refused",
              plot, level, cost.str(6).c_str());
        return std::nullopt;
    }
    return decFloatToCppint(cost);
}

LevelupPrice nextLevelupPrice(const Tables& t, int plot, int level, const Owned& owned) {
    const LevelupPrice price = levelupPrice(t.plot(plot), plot, level);
    if (!price) return std::nullopt;
    cpp_int d = Discount(t, plot, owned, *price);
    // Discount floors at 0, so this also refuses a level-up whose discounts eat the whole price,
    // instead of giving it away.
    if (d <= 0) return std::nullopt;
    return d;
}

// A refused price reads as 0 here, so code that charges the player must use levelupPrice to tell
// refusal from a price.
cpp_int levelupCost(const PlotConfig& p, int plot, int level) {
    return levelupPrice(p, plot, level).value_or(0);
}

cpp_int nextLevelupCost(const Tables& t, int plot, int level, const Owned& owned) {
    return nextLevelupPrice(t, plot, level, owned).value_or(0);
}

// Unlike a level-up, an opening price of 0 is valid and means free.
cpp_int openingPrice(const Tables& t, int plot, const Owned& owned) {
    return Discount(t, plot, owned, t.plot(plot).openingPrice);
}

// ---------------------------------------------------------------- score and looks

cpp_dec_float_50 scoreAt(const PlotConfig& p, int level) {
    return cpp_dec_float_50(std::to_string(level)) * p.scoreFactor;
}

cpp_int score(const PlotConfig& p, int level) {
    return decFloatToCppint(scoreAt(p, level));
}

// Takes the first row at or above the level, so the rows must ascend. With rows at 10 and 25,
// level 10 gets the first row's version and level 11 the second's; past the last row `current`
// stays.
int rankOf(const Tables& t, int level, int current) {
    for (const LevelMilestone& m : t.levels) {
        if (m.lv >= level) return m.version;
    }
    return current;
}

// The pointer leads into the table's own rows and is valid only as long as they are; null means no
// row has exactly this level.
const LevelMilestone* milestoneAt(const Tables& t, int level) {
    for (const LevelMilestone& m : t.levels) {
        if (m.lv == level) return &m;
    }
    return nullptr;
}

int versionLevel(const Tables& t, int version) {
    for (const LevelMilestone& m : t.levels) {
        if (m.version == version) return m.lv;
    }
    return 0;
}

bool versionReached(int type, int rank, int version) {
    return type >= 0 && version <= rank;
}

// The share of the way from the last row reached to the next one. With rows at 10 and 25, level 16
// gives 6 / 15 = 0.4 and level 10 gives 0; past the last row the bar is full.
float levelBarScale(const Tables& t, int level) {
    float scale = 1.0f;
    int prev = 0;
    for (const LevelMilestone& m : t.levels) {
        if (m.lv > level) {
            if (m.lv > prev)
                scale = static_cast<float>(level - prev) / static_cast<float>(m.lv - prev);
            break;
        }
        prev = m.lv;
    }
    return std::min(std::max(scale, 0.0f), 1.0f);
}

// ---------------------------------------------------------------- bonuses

cpp_dec_float_50 getGoldBonus(const Tables& t, const Owned& owned) {
    // Only items with target -1 count, and their values add to the configured one.
    cpp_dec_float_50 s = 0;
    for (const ItemRow& item : t.items) {
        if (!owns(owned, item.row) || item.refused()) continue;
        if (item.target == -1 && item.effectType == kSmileValueEffect)
            s += cpp_dec_float_50(item.effectValue);
    }
    return s + cpp_dec_float_50(t.config.goldBonus);
}

// With a smile value of 0.02, 100 smiles give a factor of 1 + 2 = 3.
cpp_dec_float_50 getBonus(const Tables& t, const Owned& owned, const cpp_dec_float_50& smiles) {
    return cpp_dec_float_50(1) + smiles * getGoldBonus(t, owned);
}

cpp_int levelupSum(const std::vector<cpp_int>& nextPrices) {
    cpp_int sum = 0;
    for (const cpp_int& p : nextPrices) sum = addBounded(sum, p);
    return sum;
}

cpp_int ridaBonus(const cpp_int& sum, double multiple) {
    // Checked first because NaN or infinity has no whole-number form and a negative multiple would
    // take coins away.
    if (!std::isfinite(multiple) || multiple < 0) {
        VLOGW("RidaBonus", "dead_bonus %f is not a multiple of coins: offering 0", multiple);
        return 0;
    }
    // The sum goes through its text because direct conversion from cpp_int rounds numbers near the
    // bound.
    return decFloatToCppint(cpp_dec_float_50(to_string_big(sum)) * cpp_dec_float_50(multiple));
}

// ---------------------------------------------------------------- time away

int capSeconds(double capHours) {
    if (!(capHours > 0)) return 0;  // NaN too
    // The upper limit applies before the cast, so even an infinite cap gives a finite number of
    // seconds; 2.5 hours give 9000.
    return static_cast<int>(std::min(capHours, kMaxAwayHours) * 3600);
}

int awaySeconds(double now, int64_t stored, double capHours) {
    if (!std::isfinite(now) || now < 0 || stored < 0) return 0;
    double away = now - static_cast<double>(stored);
    if (away <= 0) return 0;  // the clock went back: nothing is credited
    const int cap = capSeconds(capHours);
    // The comparison is made in double, so only a value below the cap is cast to int.
    return away < static_cast<double>(cap) ? static_cast<int>(away) : cap;
}

// ---------------------------------------------------------------- gold-smile items

int addedPowerups(int stored, int n) {
    // A stored count below 1 is taken as 1: 0 stored plus 2 gives 3. The 64-bit sum cannot
    // overflow before it is limited.
    const int64_t sum = static_cast<int64_t>(std::max(stored, 1)) + n;
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(sum, 1), INT_MAX));
}

int timeskipSeconds(int hours) {
    if (hours <= 0) return 0;
    // The product is formed in 64 bits; from 596524 hours on it exceeds an int and INT_MAX is
    // returned.
    return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(hours) * 3600, INT_MAX));
}

// ---------------------------------------------------------------- smile change

int secondsUntilFree(int64_t lastChange, int64_t now) {
    // A last change ahead of the clock (the clock was set back) never makes the wait longer
    // than one day.
    int64_t wait = std::min<int64_t>(lastChange - now + kFreeEverySeconds, kFreeEverySeconds);
    // Zero or less means the change is free already. Only the lower end needs a limit, as the line
    // above holds the upper one.
    return static_cast<int>(std::max<int64_t>(wait, INT_MIN));
}

cpp_int resultBonus(const cpp_int& score, const cpp_dec_float_50& smileValue) {
    return decFloatToCppint(cpp_dec_float_50(1) + cpp_dec_float_50(score) * smileValue);
}

// ---------------------------------------------------------------- shop

int price32(const ItemRow& it) {
    // A price that does not fit becomes the highest one instead of wrapping to a small or negative
    // number.
    if (it.price < 0 || it.price > kInt32Max) return INT32_MAX;
    return static_cast<int>(it.price);
}

bool affordable(const ItemRow& it, const cpp_int& money, const cpp_int& smiles, int goldSmiles) {
    if (!it.sellable) return false;
    switch (it.itemType) {
        case kCoins:
            return money >= it.price;
        case kSmiles:
            return smiles >= it.price;
        case kGoldSmiles:
            return goldSmiles >= price32(it);
        default:
            return false;
    }
}

std::vector<int> listedRows(const Tables& t, int tab, int mode, const Owned& owned) {
    std::vector<int> rows;
    int onSale = 0;
    for (const ItemRow& item : t.items) {
        if (item.itemType != tab) continue;
        const bool has = owns(owned, item.row);
        if (mode == 0) {
            // Ordinary tabs offer the first kOnSale rows not yet owned, so buying one brings up
            // the next. The gold-smile tab ignores both ownership and the limit.
            if ((!has && onSale < kOnSale) || tab == kGoldSmiles) {
                rows.push_back(item.row);
                onSale += 1;
            }
        } else if (has) {
            rows.push_back(item.row);
        }
    }
    return rows;
}

Badges badges(const Tables& t, const Owned& owned, int known, const cpp_int& money,
              const cpp_int& smiles, int goldSmiles) {
    Badges b;
    // Rows from `known` on raise no badge, even when affordable.
    const int n = std::min(t.itemCount(), known);
    for (int i = 0; i < n; ++i) {
        // The index serves as the row number here, so row i must stand at position i of the table.
        if (owns(owned, i)) continue;
        const ItemRow& it = t.items[static_cast<size_t>(i)];
        if (!affordable(it, money, smiles, goldSmiles)) continue;
        if (it.itemType == kCoins) b.coins = true;
        if (it.itemType == kSmiles) b.smiles = true;
        if (it.itemType == kGoldSmiles) b.goldSmiles = true;
    }
    return b;
}

// An affordable gold-smile item alone does not light the menu's badge.
bool menuBadge(const Badges& b) {
    return b.coins || b.smiles;
}

}  // namespace rules
