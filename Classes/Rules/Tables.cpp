/*
 * Turns the text of the item table, the level table and the JSON configuration into typed rows
 * whose big numbers are already converted. The configuration is checked first and the rows are
 * built only once it has passed, so a bad key leaves the caller's tables untouched. A bad item row
 * does not fail the load: it stays at its index, carries a refusal text and cannot be sold. The
 * set of refusals already logged is the one piece of state that changes between calls, and a mutex
 * guards it.
 */
#include "Rules/Tables.h"

#include <picojson.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "engine/Log.h"

namespace rules {

namespace {

constexpr const char* kTag = "Rules";

// A big integer, so that a price of whatever size is compared whole instead of being narrowed
// first.
const cpp_int kInt32Max(INT32_MAX);

// A file that opens but is empty yields true with an empty text; loadTables turns that case down
// itself.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return static_cast<bool>(in) || in.eof();
}

// The column's whole text as a number: optional white space, sign, digits with an optional
// decimal point and exponent, white space (a carriage return of the last column included);
// false for anything else ("nan", "inf", hexadecimal, an empty field) and for a value beyond a
// double.
bool numberText(const MasterRow& row, const char* column, double& out) {
    const std::string text = convertString(row, column);
    const char* s = text.c_str();
    while (*s == ' ' || *s == '\t') ++s;
    const char* p = s;
    if (*p == '+' || *p == '-') ++p;
    // Set by a digit on either side of the point, so "5." and ".5" pass while "." and "-" do not.
    bool digits = false;
    while (*p >= '0' && *p <= '9') ++p, digits = true;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') ++p, digits = true;
    }
    if (!digits) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        // An exponent mark needs at least one digit after it: "2e3" passes, "2e" and "2e+" do not.
        if (!(*p >= '0' && *p <= '9')) return false;
        while (*p >= '0' && *p <= '9') ++p;
    }
    const char* end = p;
    while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
    if (*p != '\0') return false;
    // The grammar is checked by hand above because strtod alone would also take "nan", "inf" and
    // hexadecimal, and would stop quietly at trailing text.
    out = std::strtod(std::string(s, end).c_str(), nullptr);
    // Well-formed text can still overflow: "1e999" reads as infinity and is refused here.
    return std::isfinite(out);
}

// The tables are built several times a start (the configuration check, the game's rules): each
// refusal is logged once a process.
void logRefusalOnce(int row, const std::string& refusal) {
    static std::mutex mutex;
    static std::set<std::string> logged;
    const std::string line = "item.csv: row " + std::to_string(row) + " refused: " + refusal +
                             "; listed without a buy button, no effect";
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The whole line is the key, so the same row refused for a different reason is logged
        // again. The lock ends before the log call.
        if (!logged.insert(line).second) return;
    }
    VLOGW(kTag, "%s", line.c_str());
}

// Why the item row cannot be sold or used, "" when it can.
std::string checkItem(const MasterRow& row, const ItemRow& it) {
    // The first check that fails gives the reason. The record must already hold its price and
    // effect fields, since the checks mix the raw text with the converted values.
    double price = 0, effect = 0;
    // (a price beyond a float is as infinite as one beyond a double: it converts as a float)
    if (!numberText(row, "price", price) || !std::isfinite(convertFloat(row, "price"))) {
        return "price \"" + convertString(row, "price") + "\" is no finite number";
    }
    if (it.price > bigBound()) {
        return "price \"" + convertString(row, "price") + "\" x 1000^" +
               std::to_string(convertInteger(row, "price_sub")) +
               " is beyond the bound of big numbers";
    }
    // Applies to each row whatever its effect type, so an empty "effect_value" refuses the row
    // even where the effect would not use the number.
    if (!numberText(row, "effect_value", effect) || !std::isfinite(it.effectValue)) {
        return "effect_value \"" + it.effectValueText + "\" is no finite number";
    }
    // Both ends are allowed: 0 and 1 pass, 1.2 is refused.
    if (it.effectType == kSmileValueEffect && !(it.effectValue >= 0 && it.effectValue <= 1)) {
        return "a smile value of " + it.effectValueText + ", outside 0..1";
    }
    // The count matters only for gold-smile items, where an income effect means power-ups: 1 and
    // 1000 pass, 0 and 1001 are refused.
    if (it.itemType == kGoldSmiles && it.effectType == kIncomeEffect &&
        (it.effectCount < 1 || it.effectCount > kMaxPowerupEffect)) {
        return "a power-up of " + it.effectValueText + ", outside 1.." +
               std::to_string(kMaxPowerupEffect);
    }
    if (it.itemType == kGoldSmiles && it.effectType == kTimeSkipEffect &&
        (it.effectCount < 1 || it.effectCount > kMaxTimeSkipHours)) {
        return "a time skip of " + it.effectValueText + " hours, outside 1.." +
               std::to_string(kMaxTimeSkipHours);
    }
    return "";
}

}  // namespace

// The member pointer lets one reader fill whichever field a row names. The flag marks the "_sub"
// exponents, the entries that get a range check. The order decides which key is reported when
// several are wrong.
const std::array<PlotArray, 12> kPlotArrays = {{
    {"costup", &HouseData::costup, false},
    {"price_ini", &HouseData::price_ini, false},
    {"price_ini_sub", &HouseData::price_ini_sub, true},
    {"levelup_cost_ini", &HouseData::levelup_cost_ini, false},
    {"levelup_cost_ini_sub", &HouseData::levelup_cost_ini_sub, true},
    {"inflation", &HouseData::inflation, false},
    {"produce_ini", &HouseData::produce_ini, false},
    {"produce_ini_sub", &HouseData::produce_ini_sub, true},
    {"produce_interval", &HouseData::produce_interval, false},
    {"gold_blend", &HouseData::gold_blend, false},
    {"gold_blend_sub", &HouseData::gold_blend_sub, true},
    {"human_speedup", &HouseData::human_speedup, false},
}};

const ItemRow& Tables::item(int row) const {
    // Static, so the returned reference outlives the call. A reference to a real row lasts only as
    // long as the items vector is left unchanged.
    static const ItemRow none;
    if (row < 0 || row >= itemCount()) return none;
    return items[static_cast<size_t>(row)];
}

const PlotConfig& Tables::plot(int p) const {
    static const PlotConfig none;
    VCHECK(p >= 0 && p < kPlots, return none);
    return plots[static_cast<size_t>(p)];
}

int exponentOf(double sub) {
    // NaN is the one value unequal to itself; it becomes 0, because converting it to int is
    // undefined.
    if (!(sub == sub)) return 0;
    // One step past the allowed range, so an excessive exponent still arrives at the conversion as
    // out of range. Bounding comes before the cast, which is undefined for a double that does not
    // fit an int. Within the range the cast truncates: 2.9 gives 2 and -2.9 gives -2.
    double limit = kMaxThousandsExponent + 1.0;
    if (sub > limit) return static_cast<int>(limit);
    if (sub < -limit) return static_cast<int>(-limit);
    return static_cast<int>(sub);
}

cpp_dec_float_50 decimalOf(float v) {
    char buf[32];
    // Tries ever longer texts until one reads back as the same float. For 0.25 one digit gives
    // "0.2", which differs, and two give "0.25", which is returned. Nine significant digits are
    // enough for any finite float, so the line after the loop serves NaN, which equals nothing.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) return cpp_dec_float_50(buf);
    }
    return cpp_dec_float_50(static_cast<double>(v));
}

PlotConfig plotConfig(const HouseData& h) {
    PlotConfig p;
    p.raw = h;
    p.levelupBase = getConvertCppDecFloat(h.levelup_cost_ini, exponentOf(h.levelup_cost_ini_sub));
    // With a base of 500 and "costup" 70 this is 500 x 70 / 1000 = 35. The arithmetic stays in
    // 50-digit decimals, so the division drops no fraction as an integer one would.
    p.growthBase = p.levelupBase * cpp_dec_float_50(h.costup) / 1000;
    p.takingsBase = getConvertCppDecFloat(h.produce_ini, exponentOf(h.produce_ini_sub));
    p.scoreFactor = getConvertCppDecFloat(h.gold_blend, exponentOf(h.gold_blend_sub));
    p.openingPrice = getConvertCppint(h.price_ini, exponentOf(h.price_ini_sub));
    return p;
}

LevelMilestone levelMilestone(const MasterRow& row) {
    LevelMilestone m;
    m.lv = convertInteger(row, "lv");
    m.effectType = convertInteger(row, "effect_type");
    m.effectValue = convertFloat(row, "effect_value");
    m.version = convertInteger(row, "version");
    m.description = convertString(row, "description");
    return m;
}

ItemRow itemRow(const MasterRow& row, int index) {
    ItemRow it;
    it.row = index;
    it.itemType = convertInteger(row, "item_type");
    it.effectType = convertInteger(row, "effect_type");
    it.effectValue = convertFloat(row, "effect_value");
    it.effectCount = convertInteger(row, "effect_value");
    it.effectValueText = convertString(row, "effect_value");
    it.target = convertInteger(row, "target");
    it.price = getConvertCppint(convertFloat(row, "price"), convertInteger(row, "price_sub"));
    // Smile and gold-smile prices must fit a 32-bit balance: 2147483647 can be sold, 2147483648
    // cannot. An unknown item type is unsellable, but that alone does not refuse the row.
    switch (it.itemType) {
        case kCoins:
            it.sellable = it.price >= 0;
            break;
        case kSmiles:
        case kGoldSmiles:
            it.sellable = it.price >= 0 && it.price <= kInt32Max;
            break;
        default:
            it.sellable = false;
            break;
    }
    it.discountFinite = std::isfinite(it.effectValue);
    // The finite test guards the decimal conversion; rows with other effects keep a discount of 0.
    if (it.effectType == kDiscountEffect && it.discountFinite)
        it.discount = decimalOf(it.effectValue);
    it.name = convertString(row, "name");
    it.effect = convertString(row, "effect");
    // Must follow the assignments above, which it reads. A refusal then overrides whatever the
    // currency switch decided about selling.
    it.refusal = checkItem(row, it);
    if (it.refused()) {
        it.sellable = false;
        logRefusalOnce(index, it.refusal);
    }
    return it;
}

Tables buildTables(const std::vector<MasterRow>& items, const std::vector<MasterRow>& levels,
                   const Config& config) {
    Tables t;
    t.config = config;
    for (int p = 0; p < kPlots; ++p)
        t.plots[static_cast<size_t>(p)] = plotConfig(config.houses[static_cast<size_t>(p)]);
    t.levels.reserve(levels.size());
    for (const MasterRow& row : levels) t.levels.push_back(levelMilestone(row));
    t.items.reserve(items.size());
    // Refused rows are added too, so a row's position in the vector stays equal to its index in
    // the table.
    for (size_t i = 0; i < items.size(); ++i)
        t.items.push_back(itemRow(items[i], static_cast<int>(i)));
    return t;
}

namespace {

// One run of readEconomyKeys on the members of the body; each check fills `reason`, naming the
// key, as the configuration's other keys do.
class KeyReader {
  public:
    // Keeps references only, so the parsed body and the reason string must outlive the reader.
    KeyReader(const picojson::object& body, std::string& reason) : body_(body), reason_(reason) {}

    // Returns false so that a check can record its reason and leave in one statement.
    bool fail(const std::string& what) {
        reason_ = "init.json: " + what;
        return false;
    }

    // An optional number: untouched when absent, a failure when of another type.
    bool number(const char* key, double& out) {
        auto it = body_.find(key);
        if (it == body_.end()) return true;
        if (!it->second.is<double>())
            return fail(std::string("key \"") + key + "\" is not a number");
        out = it->second.get<double>();
        return true;
    }

    // A required array of at most nine numbers; element k goes to plot k.
    bool plotArray(const PlotArray& rule, std::array<HouseData, kPlots>& houses) {
        auto it = body_.find(rule.key);
        if (it == body_.end())
            return fail(std::string("required key \"") + rule.key + "\" is missing");
        if (!it->second.is<picojson::array>())
            return fail(std::string("key \"") + rule.key + "\" is not an array");
        const picojson::array& a = it->second.get<picojson::array>();
        // Tested before the loop because k indexes the fixed array of plots below. An empty array
        // passes and changes nothing.
        if (a.size() > static_cast<size_t>(kPlots)) {
            return fail(std::string("key \"") + rule.key + "\" has " + std::to_string(a.size()) +
                        " elements, more than 9");
        }
        for (size_t k = 0; k < a.size(); ++k) {
            std::string name = std::string(rule.key) + "[" + std::to_string(k) + "]";
            if (!a[k].is<double>()) return fail("key \"" + name + "\" is not a number");
            double d = a[k].get<double>();
            // Refused here rather than clamped; exponentOf does the clamping for records that did
            // not come through this reader.
            if (rule.exponent && std::fabs(d) > kMaxThousandsExponent) {
                return fail("key \"" + name + "\" is an exponent beyond " +
                            std::to_string(kMaxThousandsExponent));
            }
            // Elements before a bad one have already been written when the loop fails, which is
            // why readEconomyKeys hands in a copy.
            houses[k].*rule.field = d;
        }
        return true;
    }

  private:
    const picojson::object& body_;
    std::string& reason_;
};

}  // namespace

bool readEconomyKeys(const picojson::value& root, EconomyKeys keys, Config& config,
                     std::string& reason) {
    VCHECK(root.is<picojson::object>(), {
        reason = "init.json: the body is not an object";
        return false;
    });
    KeyReader r(root.get<picojson::object>(), reason);
    Config c = config;
    switch (keys) {
        case EconomyKeys::Bonuses:
            // The || stops at the first failure, so a later key cannot overwrite its reason.
            if (!r.number("dead", c.dead) || !r.number("dead_bonus", c.deadBonus) ||
                !r.number("gold_bonus", c.goldBonus))
                return false;
            break;
        case EconomyKeys::Plots:
            for (const PlotArray& rule : kPlotArrays) {
                if (!r.plotArray(rule, c.houses)) return false;
            }
            break;
        case EconomyKeys::TimeAway:
            if (!r.number("background_blend", c.backgroundBlend) ||
                !r.number("background_time", c.backgroundTime))
                return false;
            break;
    }
    config = c;
    return true;
}

bool readConfigKeys(const std::string& json, Config& config, std::string& reason) {
    picojson::value root;
    std::string error;
    // Syntax errors come back as text and other failures as exceptions; both end in one string, so
    // a single test covers them.
    try {
        error = picojson::parse(root, json);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) {
        reason = "init.json: json error " + error;
        return false;
    }
    // Tested ahead of readEconomyKeys, which asserts an object, so that a file holding, say, a
    // JSON array ends as an ordinary reason.
    if (!root.is<picojson::object>()) {
        reason = "init.json: the body is not an object";
        return false;
    }
    // A second copy is needed although each run has its own: a run commits when it succeeds, so a
    // failure in TimeAway would otherwise leave Plots and Bonuses changed.
    Config c = config;
    for (EconomyKeys keys : {EconomyKeys::Plots, EconomyKeys::Bonuses, EconomyKeys::TimeAway}) {
        if (!readEconomyKeys(root, keys, c, reason)) return false;
    }
    config = c;
    return true;
}

bool loadTablesFromText(const std::string& itemCsv, const std::string& levelCsv,
                        const std::string& configJson, Tables& out, std::string& reason) {
    // Starts from defaults, so an absent optional key ends as 0 and not as a value from earlier
    // tables.
    Config config;
    if (!readConfigKeys(configJson, config, reason)) return false;
    out = buildTables(parseMasterRows(itemCsv, "item.csv"), parseMasterRows(levelCsv, "level.csv"),
                      config);
    return true;
}

bool loadTables(const std::string& tableDir, const std::string& configFile, Tables& out,
                std::string& reason) {
    std::string items, levels, config;
    const std::string itemFile = tableDir + "/item.csv";
    const std::string levelFile = tableDir + "/level.csv";
    // Pairs each path with the string it fills; the first file that fails ends the load, before
    // anything is parsed.
    for (const auto& [path, text] : {std::pair<const std::string&, std::string&>(itemFile, items),
                                     {levelFile, levels},
                                     {configFile, config}}) {
        if (!readFile(path, text) || text.empty()) {
            reason = path + ": cannot be read";
            VLOGW(kTag, "%s", reason.c_str());
            return false;
        }
    }
    if (!loadTablesFromText(items, levels, config, out, reason)) {
        // Puts the real path before the key's message: a body of {} in "a/init.json" gives
        // "a/init.json: init.json: required key "costup" is missing".
        reason = configFile + ": " + reason;
        VLOGW(kTag, "%s", reason.c_str());
        return false;
    }
    return true;
}

}  // namespace rules
