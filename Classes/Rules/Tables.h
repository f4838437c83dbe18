// Tables: the park's rules' data as typed rows, parsed once when the item and level tables and
// the configuration load: per plot (PlotConfig: the configuration record with its big numbers
// already converted), per level milestone (LevelMilestone) and per item (ItemRow, with its
// price and discount fraction converted). The rules' functions (Economy.h) read nothing else.
//
// The game builds its Tables from what MasterData and GameData hold (RulesData keeps them in
// step with both); a program without a stage (the balance simulator, the unit tests) loads
// them from the table files' text and the configuration's JSON text, or from the files.
//
// Values; no state of their own. Building and loading log bad data (with the file) and never
// throw. Any thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Common/BigNumber.h"
#include "Rules/HouseData.h"
#include "Rules/ParkConstants.h"
#include "System/Data/MasterRow.h"

namespace picojson {
class value;
}

namespace rules {

class PriceTable;

// One plot's configuration with the numbers the rules use converted once.
struct PlotConfig {
    HouseData raw;
    // The level-up price's base C ("levelup_cost_ini" x 1000^sub) and its growth base
    // C x "costup" / 1000.
    cpp_dec_float_50 levelupBase = 0;
    cpp_dec_float_50 growthBase = 0;
    // The takings' base B ("produce_ini" x 1000^sub) and the smile score's factor G.
    cpp_dec_float_50 takingsBase = 0;
    cpp_dec_float_50 scoreFactor = 0;
    // The opening price before discounts ("price_ini" x 1000^"price_ini_sub").
    cpp_int openingPrice = 0;
    // The level-up prices worked out once (PriceTable.h); null: worked out at each call.
    std::shared_ptr<PriceTable> prices;
};

// The economy's part of the configuration "init.json", the values the rules use (read by
// readEconomyKeys below; GameData holds the one the game took).
struct Config {
    std::array<HouseData, kPlots> houses{};
    double dead = 0;             // Rida's visits ("dead")
    double deadBonus = 0;        // Rida's bonus multiple ("dead_bonus")
    double goldBonus = 0;        // the value of one smile ("gold_bonus")
    double backgroundBlend = 0;  // the time-away rate ("background_blend")
    double backgroundTime = 0;   // the time-away cap in hours ("background_time")
};

// One row of the level table ("lv", "effect_type", "effect_value", "version", "description").
struct LevelMilestone {
    int lv = 0;
    int effectType = -1;
    float effectValue = 0;
    int version = 0;
    std::string description;
};

// "item_type": the currency an item is sold for (and the shop tab that lists it).
constexpr int kCoins = 0;
constexpr int kSmiles = 1;
constexpr int kGoldSmiles = 2;
// "effect_type" of an item and of a level milestone.
constexpr int kTimeEffect = 0;
constexpr int kIncomeEffect = 1;  // for a gold-smile item: power-ups
constexpr int kAutoCollectEffect = 2;
constexpr int kSmileValueEffect = 3;
constexpr int kDiscountEffect = 4;
constexpr int kTimeSkipEffect = 5;

// The ranges the item table's check allows a gold-smile item's "effect_value": the power-ups
// one purchase adds and the hours one time skip credits (a week at most, like the time-away
// cap). A smile-value item (effect type 3) adds 0..1 to the value of one smile, as
// "gold_bonus" may be.
constexpr int kMaxPowerupEffect = 1000;
constexpr int kMaxTimeSkipHours = 168;

// One row of the item table.
struct ItemRow {
    int row = -1;
    int itemType = -1;    // "item_type"
    int effectType = -1;  // "effect_type"
    float effectValue = 0;
    // "effect_value" read as an integer (the power-ups or hours of a gold-smile item) and as
    // its text (for log lines).
    int effectCount = 0;
    std::string effectValueText;
    int target = -1;  // the plot aimed at, -1 for every plot
    // "price" x 1000^"price_sub", and whether it can be charged in the item's currency: a coin
    // price must not be negative, a smile or gold-smile price must fit the 32-bit balances.
    cpp_int price = 0;
    bool sellable = false;
    // For a discount: the table's decimal value of the float (0.1 for "0.1"), and whether the
    // value is a number at all (a discount that is not is ignored).
    cpp_dec_float_50 discount = 0;
    bool discountFinite = false;
    std::string name;
    std::string effect;  // the text the shop shows ("effect")
    // Why the table's check refused the row, "" when it passed: a price that is no finite
    // number (or beyond the bound of big numbers), an "effect_value" that is no finite number,
    // a smile value outside 0..1, or a power-up count or time skip outside
    // 1..kMaxPowerupEffect / 1..kMaxTimeSkipHours. A
    // refused row keeps its place (and its owned flag), is never sold and has no effect, even
    // when a save marks it owned.
    std::string refusal;
    bool refused() const { return !refusal.empty(); }
};

struct Tables {
    Config config;
    std::array<PlotConfig, kPlots> plots{};
    std::vector<LevelMilestone> levels;
    std::vector<ItemRow> items;

    int itemCount() const { return static_cast<int>(items.size()); }
    // Row `row` of the item table; an unsellable row of type -1 outside it.
    const ItemRow& item(int row) const;
    // Plot `plot`'s configuration; a zero record outside 0..8 (asserted).
    const PlotConfig& plot(int plot) const;
};

// A configured exponent ("_sub") as an int, truncated; NaN and values beyond the allowed range
// are held at the range (the big-number conversions clamp and log).
int exponentOf(double sub);
// The decimal value a table's number stands for: the shortest decimal text that reads back as
// the same float ("0.1" for the float nearest to 0.1).
cpp_dec_float_50 decimalOf(float v);

PlotConfig plotConfig(const HouseData& h);
LevelMilestone levelMilestone(const MasterRow& row);
// Row `index` of the item table, checked: a refused row is logged with the file and the row.
ItemRow itemRow(const MasterRow& row, int index);

// The typed tables of the item and level rows and the configuration.
Tables buildTables(const std::vector<MasterRow>& items, const std::vector<MasterRow>& levels,
                   const Config& config);

// The per-plot arrays of the configuration: the key, the field it fills, whether it is an
// exponent in thousands (held within +-kMaxThousandsExponent).
struct PlotArray {
    const char* key;
    double HouseData::*field;
    bool exponent;
};
extern const std::array<PlotArray, 12> kPlotArrays;

// The economy's keys of the configuration, in three runs. Each key is checked when it is read,
// and a body is refused at the first key that breaks its rule, so the order of the reads is the
// order of the refusals: the game's reader of the whole body (GameData) reads its own keys
// between the first run and the second, the reader of the economy alone (readConfigKeys) reads
// Plots, Bonuses, TimeAway.
enum class EconomyKeys {
    // "dead", "dead_bonus", "gold_bonus": optional numbers.
    Bonuses,
    // The twelve per-plot arrays in the order of kPlotArrays: required arrays of at most nine
    // numbers, element k for plot k (a shorter array keeps the later plots' values); an
    // exponent within +-kMaxThousandsExponent.
    Plots,
    // "background_blend", "background_time": optional numbers.
    TimeAway,
};

// Reads run `keys` of the parsed configuration `root` (an object; asserted) into `config`; an
// absent optional key keeps its value. False with `reason` ("init.json: ..." naming the key)
// at the first key that breaks its rule, leaving `config` as it was.
bool readEconomyKeys(const picojson::value& root, EconomyKeys keys, Config& config,
                     std::string& reason);

// Parses `json` and reads the three runs (Plots, Bonuses, TimeAway) into `config`. False with
// `reason` ("init.json: ..." naming the key) when it is no JSON object or a key breaks its rule,
// leaving `config` as it was. The advertising, sharing and review keys are not looked at.
bool readConfigKeys(const std::string& json, Config& config, std::string& reason);

// Loads the tables without a stage: "item.csv" and "level.csv" from the folder `tableDir`
// and the configuration from the file `configFile`. False with `reason` (naming the file)
// when a file is missing or the configuration breaks a key rule.
bool loadTables(const std::string& tableDir, const std::string& configFile, Tables& out,
                std::string& reason);
// The same from the files' texts.
bool loadTablesFromText(const std::string& itemCsv, const std::string& levelCsv,
                        const std::string& configJson, Tables& out, std::string& reason);

}  // namespace rules
