// Economy: the park's rules as pure functions of the typed tables (Tables.h) and the values
// they depend on: a plot's rates and cycle length, a cycle's takings and the one-cycle cap,
// the prices (opening, level-up, discounts), the look version of a level, the smile score and
// the bonuses (the value of one smile, the takings bonus, the sum the first meeting and Rida
// pay on), the time away, the smile change's result and the shop's rules (prices the balances
// cover, the rows a tab lists, the menu's badge).
//
// Nothing here draws, plays, stores or reads the game's state: House, GameManager, the menu,
// the cards and the configuration check gather the inputs and call these; the balance
// simulator calls the same ones on its own park (ParkState.h).
//
// Precision is the game's own: the item and level factors are single-precision products in
// table order; takings and prices are 50-digit decimal floats floored to integers through
// their decimal text; a discount is the table's decimal value.
//
// Free functions without state, and RateCache, a value its owner keeps. Any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Common/BigNumber.h"
#include "Rules/Tables.h"

namespace rules {

// Row i of the item table is owned; rows beyond the vector are not.
using Owned = std::vector<bool>;
bool owns(const Owned& owned, int row);

// --- which plot an item is aimed at
// The item works on `plot`: aimed at it or at every plot ("target" -1).
bool aimsAt(const ItemRow& item, int plot);
// The item is aimed at this very plot ("target" = plot, never -1).
bool aimsOnlyAt(const ItemRow& item, int plot);

// --- rates and cycles
struct RateInputs {
    int plot = 0;
    int level = 0;
    Owned owned;
    // The power-up count as the takings use it (at least 1).
    int powerup = 1;
    bool boost = false;
    // The plot's configured cycle, seconds ("produce_interval").
    double produceInterval = 0;
    // A number that changes whenever the tables change (RulesData::revision()).
    unsigned tables = 0;
    // The revision of `owned` when its holder keeps one (unique in the process for each set of
    // flags): two inputs with the same non-zero revision own the same items, and the flags are
    // not compared. 0: the flags are compared.
    unsigned ownedRevision = 0;

    // Equal inputs give equal rates (the cycle seconds compare bit for bit, so a NaN from the
    // configuration is equal to itself).
    bool sameAs(const RateInputs& other) const;
};

struct PlotRates {
    // Products of the owned items aimed at this plot or at all (effect types 0 and 1); the
    // income includes the power-ups.
    float itemTime = 1;
    float itemIncome = 1;
    // Products of the level milestones reached (effect types 0 and 1); the income includes the
    // boost's threefold takings.
    float levelTime = 1;
    float levelIncome = 1;
    // The cycle in frames: seconds x 60 x the time factors, halved by a boost, cut to whole
    // frames and held between 1 and kMaxCycleFrames.
    int cycleFrames = 1;
    // An owned item (effect type 2) aimed at this very plot collects for it.
    bool autoCollect = false;
};

// Cycle lengths beyond this are data errors (years of frames); they are held here so that
// the frame arithmetic cannot overflow.
constexpr int kMaxCycleFrames = 1000000000;
// The largest number of cycles credited at once (seconds x 60 fits far below it).
constexpr double kMaxCycles = 2000000000.0;

// The rates of `in` (its produceInterval is the cycle's seconds; its tables number is not read).
PlotRates plotRates(const Tables& t, const RateInputs& in);
// The factors of the level milestones reached at `level` ("lv" <= level): the products of the
// cycle-time factors (effect type 0) and of the takings factors (effect type 1), in single
// precision.
void levelFactors(const std::vector<LevelMilestone>& levels, int level, float& time, float& income);
// The cycle length in frames for the cycle's seconds and the time factors.
int cycleFrames(double produceInterval, float itemTime, float levelTime, bool boost);

// The rates for a plot, derived again only when an input differs from the last ones.
class RateCache {
  public:
    const PlotRates& get(const Tables& t, const RateInputs& in);
    // How many times the rates were derived (tests count it).
    unsigned computations() const { return computations_; }

  private:
    bool valid_ = false;
    RateInputs key_;
    PlotRates value_;
    unsigned computations_ = 0;
};

// --- takings
// One cycle's takings at `level`, unfloored: B x level x factor x bonus x rate, with `factor`
// the item and level factors' single-precision product.
cpp_dec_float_50 takingsAt(const PlotConfig& p, int level, float factor,
                           const cpp_dec_float_50& bonus, double rate);
// The same floored, never below 0: cycleTakings(rate) of the plot with these factors.
cpp_int cycleTakings(const PlotConfig& p, int level, float itemIncome, float levelIncome,
                     const cpp_dec_float_50& bonus, double rate);
// The takings of the next level without any factor, floor(B x level), for Rida's comment.
cpp_int baseTakings(const PlotConfig& p, int level);
// The whole cycles that `seconds` in bulk make, trunc(seconds x (60 / cycle)) in single
// precision, held at kMaxCycles; one at most for a plot that is neither collecting by itself
// nor credited every cycle (`multi`).
cpp_int bulkCycles(int seconds, int cycleFrames, bool autoCollect, bool multi);
// What may be added to `resource` under the one-cycle cap `cap`: `amount` while the sum stays
// within the cap, else what fills it (nothing when `resource` is at or above it already).
cpp_int cappedAddition(const cpp_int& resource, const cpp_int& amount, const cpp_int& cap);

// --- prices
// The sum of the decimal discount fractions of the owned items (effect type 4) aimed at `plot`.
// `logBad`: a discount that is no number is logged (it is ignored either way).
cpp_dec_float_50 discountSum(const Tables& t, int plot, const Owned& owned, bool logBad = true);
// `price` less the discount fraction `d` (0.1 for 10 %), unfloored.
cpp_dec_float_50 discounted(const cpp_dec_float_50& price, const cpp_dec_float_50& d);
// `price` less the owned discounts of `plot`, floored, never below 0 (Discount).
cpp_int Discount(const Tables& t, int plot, const Owned& owned, const cpp_int& price);
// The undiscounted price of the level-up bought at `level`:
// C + 1 + (level - 1) x base^(1 + level x "inflation" / 1000); C + 1 at level 1.
cpp_dec_float_50 levelupCostAt(const PlotConfig& p, int level);
// A level-up's price: the amount charged, at least 1, or none (std::nullopt) when the level-up
// is refused. A level-up is never free, so there is no price of 0.
using LevelupPrice = std::optional<cpp_int>;
// levelupCost at `level` floored; none (logged with `plot`) for a price that is no positive
// finite number below the bound, which is refused, never charged.
LevelupPrice levelupPrice(const PlotConfig& p, int plot, int level);
// The discounted price of the level-up from `level`; none for a refused price, and for a price
// the discounts take down to 0.
LevelupPrice nextLevelupPrice(const Tables& t, int plot, int level, const Owned& owned);
// The same two as the boards show them: 0 for no price.
cpp_int levelupCost(const PlotConfig& p, int plot, int level);
cpp_int nextLevelupCost(const Tables& t, int plot, int level, const Owned& owned);
// The discounted opening price of `plot`.
cpp_int openingPrice(const Tables& t, int plot, const Owned& owned);

// --- score and looks
// The smile score at `level`, unfloored: level x G (the level as a decimal from its text).
cpp_dec_float_50 scoreAt(const PlotConfig& p, int level);
cpp_int score(const PlotConfig& p, int level);
// A park whose score reaches this is offered the smile change.
constexpr int kResetScore = 100;
// The look version of an open attraction at `level`: "version" of the first milestone whose
// "lv" is at or above the level; `current` when none is.
int rankOf(const Tables& t, int level, int current);
// The milestone of exactly `level` (its message on reaching it), null when there is none.
const LevelMilestone* milestoneAt(const Tables& t, int level);
// The level at which `version` is reached: "lv" of the first milestone of that version, 0.
int versionLevel(const Tables& t, int version);
// A plot of `type` at look version `rank` has reached `version` (an empty plot none).
bool versionReached(int type, int rank, int version);
// The level bar's fill: the way from the last milestone at or below `level` to the next one
// above it (1 beyond the last).
float levelBarScale(const Tables& t, int level);

// --- bonuses
// The value of one smile: owned smile-value items (effect type 3) aimed at every plot, plus
// "gold_bonus".
cpp_dec_float_50 getGoldBonus(const Tables& t, const Owned& owned);
// 1 + smiles x getGoldBonus().
cpp_dec_float_50 getBonus(const Tables& t, const Owned& owned, const cpp_dec_float_50& smiles);
// addBonus's sum: the next level-up prices of the plots added (an empty plot counts 0, so
// pass 0 for it).
cpp_int levelupSum(const std::vector<cpp_int>& nextPrices);
// Rida's bonus: floor(levelupSum x multiple), as a 50-digit decimal from the sum's text; 0
// (logged) for a multiple that is not finite or is negative.
cpp_int ridaBonus(const cpp_int& levelupSum, double multiple);

// --- time away
// The largest time-away cap, hours (a week): the configuration check refuses a larger one, and
// a larger (or infinite) cap that reaches the rules anyway is held at it, never read as none.
constexpr double kMaxAwayHours = 168.0;
// trunc(capHours x 3600), the cap held within 0..kMaxAwayHours (0 for NaN and for a cap of 0 or
// less; +infinity is the largest cap).
int capSeconds(double capHours);
// The seconds credited for an absence from `stored` to `now` (seconds since 1970) under the
// cap: the time away, at most capSeconds(capHours); 0 when the clock went back, either time is
// before 1970 or a value is not finite.
int awaySeconds(double now, int64_t stored, double capHours);

// --- gold-smile items
// The stored power-up count after a purchase of `n` more: the count as the takings use it (at
// least 1) plus `n`, in 64 bits, held within 1..INT_MAX, so earlier power-ups are never lost.
int addedPowerups(int stored, int n);
// The seconds a time skip of `hours` credits: hours x 3600 in 64 bits, held within 0..INT_MAX
// (0 for no hours or fewer).
int timeskipSeconds(int hours);

// --- smile change
constexpr int kFreeEverySeconds = 86400;
// Seconds until the next free change (at most kFreeEverySeconds; <= 0 when one is due).
int secondsUntilFree(int64_t lastChange, int64_t now);
// The takings multiplier the result shows, floor(1 + score x smileValue).
cpp_int resultBonus(const cpp_int& score, const cpp_dec_float_50& smileValue);

// --- shop
// The coin and smile tabs offer at most this many unowned items at a time.
constexpr int kOnSale = 5;
// The price as the 32-bit amount the smile and gold-smile balances are charged.
int price32(const ItemRow& it);
// Whether the balance of the item's currency covers its price (false for an unsellable item).
bool affordable(const ItemRow& it, const cpp_int& money, const cpp_int& smiles, int goldSmiles);
// The rows shop tab `tab` lists in view `mode` (0 for sale, 1 owned), in table order.
std::vector<int> listedRows(const Tables& t, int tab, int mode, const Owned& owned);
// The tab badges: some unowned item of that currency is affordable. Rows at or beyond
// `known` (the owned flags the game knows) never count.
struct Badges {
    bool coins = false;
    bool smiles = false;
    bool goldSmiles = false;
};
Badges badges(const Tables& t, const Owned& owned, int known, const cpp_int& money,
              const cpp_int& smiles, int goldSmiles);
// The menu's badge: an unowned coin or smile item is affordable (gold smiles never light it).
bool menuBadge(const Badges& b);

}  // namespace rules
