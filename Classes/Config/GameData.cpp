#include "Config/GameData.h"

#include <picojson.h>
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <exception>
#include <map>
#include <vector>

#include "Bridges/AdUtils.h"
#include "Bridges/GoogleAnalyticsTracker.h"
#include "Common/BigNumber.h"
#include "Common/GameContext.h"
#include "Rules/Rules.h"
#include "System/Data/MasterData.h"
#include "engine/Automation.h"
#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace {

constexpr const char* kTag = "GameData";

static_assert(GameData::kMaxBackgroundHours == rules::kMaxAwayHours,
              "the check's time-away cap is the one the rules hold a cap at");

// The per-plot arrays, in the order they are read, and the field each fills.
using PlotArray = rules::PlotArray;
const auto& kPlotArrays = rules::kPlotArrays;

// Reads the members of one configuration object; each check fills `reason` naming the key.
class Reader {
  public:
    Reader(const picojson::object& root, std::string& reason) : root_(root), reason_(reason) {}

    const picojson::value* find(const picojson::object& obj, const std::string& key) const {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &it->second;
    }
    const picojson::value* find(const std::string& key) const { return find(root_, key); }

    bool fail(const std::string& what) {
        reason_ = "init.json: " + what;
        return false;
    }

    // A required object of float weights.
    template <size_t N>
    bool weights(const char* key, const char* const (&names)[N], float (&out)[N]) {
        const picojson::value* v = find(key);
        if (!v) return fail(std::string("required key \"") + key + "\" is missing");
        if (!v->is<picojson::object>()) {
            return fail(std::string("key \"") + key + "\" is not an object");
        }
        const picojson::object& obj = v->get<picojson::object>();
        for (size_t i = 0; i < N; ++i) {
            std::string name = std::string(key) + "." + names[i];
            const picojson::value* m = find(obj, names[i]);
            if (!m) return fail("required key \"" + name + "\" is missing");
            if (!m->is<double>()) return fail("key \"" + name + "\" is not a number");
            double d = m->get<double>();
            if (std::fabs(d) > FLT_MAX) return fail("key \"" + name + "\" is beyond a float");
            out[i] = static_cast<float>(d);
        }
        return true;
    }

    // Optional members: untouched when absent, a failure when of another type.
    bool number(const char* key, double& out) {
        const picojson::value* v = find(key);
        if (!v) return true;
        if (!v->is<double>()) return fail(std::string("key \"") + key + "\" is not a number");
        out = v->get<double>();
        return true;
    }
    bool boolean(const char* key, bool& out) {
        const picojson::value* v = find(key);
        if (!v) return true;
        if (!v->is<bool>()) return fail(std::string("key \"") + key + "\" is not a boolean");
        out = v->get<bool>();
        return true;
    }
    bool text(const char* key, std::string& out) {
        const picojson::value* v = find(key);
        if (!v) return true;
        if (!v->is<std::string>()) return fail(std::string("key \"") + key + "\" is not a string");
        out = v->get<std::string>();
        return true;
    }

    // A required array of at most nine numbers; element k goes to plot k.
    bool plotArray(const PlotArray& rule, HouseData (&houses)[GameData::kPlots]) {
        const picojson::value* v = find(rule.key);
        if (!v) return fail(std::string("required key \"") + rule.key + "\" is missing");
        if (!v->is<picojson::array>()) {
            return fail(std::string("key \"") + rule.key + "\" is not an array");
        }
        const picojson::array& a = v->get<picojson::array>();
        if (a.size() > static_cast<size_t>(GameData::kPlots)) {
            return fail(std::string("key \"") + rule.key + "\" has " + std::to_string(a.size()) +
                        " elements, more than 9");
        }
        for (size_t k = 0; k < a.size(); ++k) {
            std::string name = std::string(rule.key) + "[" + std::to_string(k) + "]";
            if (!a[k].is<double>()) return fail("key \"" + name + "\" is not a number");
            double d = a[k].get<double>();
            if (rule.exponent && std::fabs(d) > kMaxThousandsExponent) {
                return fail("key \"" + name + "\" is an exponent beyond " +
                            std::to_string(kMaxThousandsExponent));
            }
            houses[k].*rule.field = d;
        }
        return true;
    }

  private:
    const picojson::object& root_;
    std::string& reason_;
};

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The values taken, under the file's own keys: "snsstring" is the share text in use (after
// the device language chose a variant); the weights are the floats the game narrowed them to.
picojson::value configJson(const GameData& d) {
    auto num = [](double v) { return picojson::value(v); };
    picojson::object o;
    AdInterstitialData inter = d.getAdInterstitialData();
    AdBannerData banner = d.getAdBannerData();
    AdMovieData movie = d.getAdMovieData();
    o["interstitial_ad_weight"] = picojson::value(picojson::object{
        {"web", engine::floatJson(inter.web)}, {"ad", engine::floatJson(inter.ad)}});
    o["banner_ad_weight"] =
        picojson::value(picojson::object{{"web", engine::floatJson(banner.web)},
                                         {"web1", engine::floatJson(banner.web1)},
                                         {"web2", engine::floatJson(banner.web2)},
                                         {"ad", engine::floatJson(banner.ad)}});
    o["movie_ad_weight"] = picojson::value(picojson::object{
        {"chartboost", engine::floatJson(movie.chartboost)}, {"ad", engine::floatJson(movie.ad)}});
    o["in_review"] = picojson::value(d.getInReview());
    o["price"] = num(d.getPrice());
    o["dead"] = num(d.getDead());
    o["dead_bonus"] = num(d.getDeadBonus());
    o["gold_bonus"] = num(d.getGoldBonus());
    o["chirashi"] = num(d.getChirashi());
    o["snstext"] = picojson::value(d.getSnsurl());
    o["snsstring"] = picojson::value(d.getSnsstring());
    o["icon"] = picojson::value(d.getIcon());
    o["interstitialcount"] = num(d.getInterstitialCount());
    for (const PlotArray& rule : kPlotArrays) {
        picojson::array a;
        for (int k = 0; k < GameData::kPlots; ++k) a.push_back(num(d.getHouseData(k).*rule.field));
        o[rule.key] = picojson::value(a);
    }
    o["background_blend"] = num(d.getBackgroundBlend());
    o["background_time"] = num(d.getBackgroundTime());
    return picojson::value(o);
}

// ---------------------------------------------------------------- what the values produce

// The item and level tables the economy check evaluates with: the loaded ones, else read from
// the resource files (the start-up checks the configuration before it loads the tables).
std::vector<MasterRow> economyTable(const char* key, const char* file) {
    const std::vector<MasterRow>& loaded = MasterData::getInstance()->table(key);
    if (!loaded.empty()) return loaded;
    std::vector<MasterRow> rows;
    MasterData::readTable(file, rows);
    return rows;
}

bool finite(const cpp_dec_float_50& x) {
    return (boost::multiprecision::isfinite)(x);
}

std::string show(const cpp_dec_float_50& x) {
    return x.str(6);
}

// The keys of plot `p` behind a value, for the refusal's text.
std::string keysOf(std::initializer_list<const char*> names, int p) {
    std::string out;
    for (const char* n : names) {
        if (!out.empty()) out += ", ";
        out += std::string("\"") + n + "[" + std::to_string(p) + "]\"";
    }
    return out;
}

// What the owned items do to one plot, taking every row of the item table as owned (every
// item can be bought, and a check that passes with all of them passes with any subset): the
// products of the takings factors above and below 1, and the sums of the positive and the
// negative discount fractions.
struct ItemEffects {
    float incomeUp = 1, incomeDown = 1;
    cpp_dec_float_50 discountUp = 0, discountDown = 0;
};

ItemEffects itemEffects(const std::vector<rules::ItemRow>& items, int plot) {
    ItemEffects e;
    for (const rules::ItemRow& item : items) {
        // Every row counts, also one the item table's check refused: the park ignores such a
        // row, so counting it can only make this check stricter.
        if (!rules::aimsAt(item, plot)) continue;
        const float v = item.effectValue;
        if (item.effectType == rules::kIncomeEffect) {
            // A factor that is no number, or not above 0, can only lower the takings.
            if (v > 1) {
                e.incomeUp *= v;
            } else if (!(v >= 1)) {
                e.incomeDown *= v;
            }
        } else if (item.effectType == rules::kDiscountEffect && item.discountFinite) {
            // (the park ignores a discount of no number)
            if (v > 0) e.discountUp += item.discount;
            if (v < 0) e.discountDown += item.discount;
        }
    }
    return e;
}

// The levels at which a cycle's takings are smallest and largest: the takings grow with the
// level between two rows of the level table, so the extremes lie at level 1, at the highest,
// and at each row's level and the one before it. With the level table's factors there.
struct LevelPoint {
    int level;
    float income;
};

std::vector<LevelPoint> takingsLevels(const std::vector<rules::LevelMilestone>& levels) {
    std::vector<int> at = {1, rules::kMaxLevel};
    for (const rules::LevelMilestone& m : levels) {
        for (int l : {m.lv - 1, m.lv}) {
            if (l >= 1 && l <= rules::kMaxLevel) at.push_back(l);
        }
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    std::vector<LevelPoint> out;
    for (int l : at) {
        float time = 1, income = 1;
        rules::levelFactors(levels, l, time, income);
        out.push_back({l, income});
    }
    return out;
}

// The smallest and largest undiscounted level-up price over the levels 1..999. For a growth
// base of 0 or more the price is C + 1 plus a term (L - 1) x base^(1 + L F / 1000) whose
// logarithm is concave in L: the term is smallest at an end and has at most one peak, which a
// binary search over the price's own differences finds. A negative base has no real power at
// most levels: every level is evaluated, up to the first price that is not finite.
struct PriceRange {
    cpp_dec_float_50 min, max;
    int minLevel = 1, maxLevel = 1;
    bool finite = true;
    int badLevel = 0;
};

PriceRange levelupPrices(const rules::PlotConfig& h) {
    PriceRange r;
    bool first = true;
    std::map<int, cpp_dec_float_50> seen;
    auto at = [&](int level) -> bool {
        auto it = seen.find(level);
        if (it != seen.end()) return true;
        cpp_dec_float_50 cost = rules::levelupCostAt(h, level);
        seen.emplace(level, cost);
        if (!finite(cost)) {
            r.finite = false;
            r.badLevel = level;
            return false;
        }
        if (first || cost < r.min) {
            r.min = cost;
            r.minLevel = level;
        }
        if (first || cost > r.max) {
            r.max = cost;
            r.maxLevel = level;
        }
        first = false;
        return true;
    };
    const int top = rules::kMaxLevel;
    if (h.growthBase < 0) {
        for (int l = 1; l <= top; ++l) {
            if (!at(l)) return r;
        }
        return r;
    }
    for (int l : {1, 2, top - 1, top}) {
        if (!at(l)) return r;
    }
    if (seen[top - 1] > seen[top]) {
        // Falling at the end: the peak lies inside.
        int lo = 2, hi = top - 1;
        while (lo < hi) {
            int mid = lo + (hi - lo) / 2;
            if (!at(mid) || !at(mid + 1)) return r;
            if (seen[mid] < seen[mid + 1]) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        if (!at(lo)) return r;
    }
    return r;
}

}  // namespace

bool GameData::checkEconomy(const GameData& d, std::string& reason) {
    auto fail = [&](const std::string& what) {
        reason = "init.json: " + what;
        return false;
    };
    // A value passes the bound when its floor does: when it is below 1000^30.
    const cpp_dec_float_50& beyond = beyondBound();
    const std::string boundText = "the bound (" + std::to_string(kBigBoundDigits) + " digits)";
    rules::Config config;
    for (int p = 0; p < kPlots; ++p) config.houses[static_cast<size_t>(p)] = d.houses_[p];
    const rules::Tables tables = rules::buildTables(economyTable("item", "item.csv"),
                                                    economyTable("level", "level.csv"), config);
    const std::vector<LevelPoint> takingsPoints = takingsLevels(tables.levels);

    const std::pair<const char*, double> factors[] = {{"dead_bonus", d.deadBonus_},
                                                      {"gold_bonus", d.goldBonus_},
                                                      {"background_blend", d.backgroundBlend_}};
    for (const auto& [key, v] : factors) {
        if (v < 0) return fail(std::string("key \"") + key + "\" is negative");
    }
    // One smile adds at most 100 % to the takings (the shipped value is 2 %): larger values
    // pay the bound within a cycle and overflow the result popup's texts.
    if (!(d.goldBonus_ <= kMaxGoldBonus)) {
        return fail("key \"gold_bonus\" is " + show(d.goldBonus_) + ", above " +
                    show(kMaxGoldBonus));
    }
    // The time-away cap lies within a week; an infinite cap would read as no cap at all.
    if (!(d.backgroundTime_ >= 0 && d.backgroundTime_ <= kMaxBackgroundHours)) {
        return fail("key \"background_time\" is " + show(d.backgroundTime_) +
                    " hours, outside 0.." + show(kMaxBackgroundHours));
    }
    const double awayRate = std::max(1.0, d.backgroundBlend_);

    cpp_dec_float_50 priceSum = 0;
    for (int p = 0; p < kPlots; ++p) {
        const rules::PlotConfig& h = tables.plot(p);
        const ItemEffects effects = itemEffects(tables.items, p);
        if (effects.discountUp >= 1) {
            return fail("the discounts of the items for plot " + std::to_string(p) + " sum to " +
                        show(effects.discountUp) + ", not below 1");
        }

        // Opening: free at best, never paid to the player, below the bound.
        const std::string openKeys = keysOf({"price_ini", "price_ini_sub"}, p);
        cpp_int opening = h.openingPrice;
        if (opening < 0) return fail("the opening price of " + openKeys + " is negative");
        // Through its text: the conversion from cpp_int rounds numbers of the bound's size.
        cpp_dec_float_50 openingMost =
            rules::discounted(cpp_dec_float_50(opening.str()), effects.discountDown);
        if (openingMost >= beyond) {
            return fail("the opening price of " + openKeys + " is " + show(openingMost) +
                        ", above " + boundText);
        }

        // Level-ups: at least 1 with every discount, below the bound without them.
        const std::string costKeys =
            keysOf({"levelup_cost_ini", "levelup_cost_ini_sub", "costup", "inflation"}, p);
        PriceRange prices = levelupPrices(h);
        if (!prices.finite) {
            return fail("the level-up price of " + costKeys + " at level " +
                        std::to_string(prices.badLevel) + " is not a finite number");
        }
        cpp_dec_float_50 least = rules::discounted(prices.min, effects.discountUp);
        if (!(least >= 1)) {
            return fail("the level-up price of " + costKeys + " at level " +
                        std::to_string(prices.minLevel) + " is " + show(least) +
                        " with the discounts, not a positive number of coins");
        }
        cpp_dec_float_50 most = rules::discounted(prices.max, effects.discountDown);
        if (most >= beyond) {
            return fail("the level-up price of " + costKeys + " at level " +
                        std::to_string(prices.maxLevel) + " is " + show(most) + ", above " +
                        boundText);
        }
        priceSum += most;

        // A cycle's takings: at least 1 coin without help, below the bound with every item,
        // the boost and the time-away rate.
        const std::string takingKeys = keysOf({"produce_ini", "produce_ini_sub"}, p);
        for (const LevelPoint& lp : takingsPoints) {
            cpp_dec_float_50 low =
                rules::takingsAt(h, lp.level, effects.incomeDown * lp.income, 1, 1.0);
            if (!(low >= 1)) {
                return fail("the takings of " + takingKeys + " at level " +
                            std::to_string(lp.level) + " are " + show(low) +
                            ", not a positive number of coins");
            }
            float boosted = lp.income * 3.0f;
            cpp_dec_float_50 high =
                rules::takingsAt(h, lp.level, effects.incomeUp * boosted, 1, awayRate);
            if (!finite(high) || high >= beyond) {
                return fail("the takings of " + takingKeys + " at level " +
                            std::to_string(lp.level) + " are " + show(high) +
                            " with every item and the boost, above " + boundText);
            }
        }

        // The smile score grows with the level: never negative, below the bound at the top.
        const std::string scoreKeys = keysOf({"gold_blend", "gold_blend_sub"}, p);
        cpp_dec_float_50 score = rules::scoreAt(h, rules::kMaxLevel);
        if (score < 0) return fail("the smile score of " + scoreKeys + " is negative");
        if (!finite(score) || score >= beyond) {
            return fail("the smile score of " + scoreKeys + " at level " +
                        std::to_string(rules::kMaxLevel) + " is " + show(score) + ", above " +
                        boundText);
        }
    }

    // The bonuses are the nine next level-up prices, times 4 (a first meeting) or times
    // "dead_bonus" (Rida's offer).
    if (priceSum * 4 >= beyond) {
        return fail("the first-meeting bonus (4 x the nine highest level-up prices) is " +
                    show(priceSum * 4) + ", above " + boundText);
    }
    cpp_dec_float_50 rida = priceSum * cpp_dec_float_50(d.deadBonus_);
    if (!finite(rida) || rida >= beyond) {
        return fail("key \"dead_bonus\" makes Rida's bonus " + show(rida) + ", above " + boundText);
    }
    return true;
}

GameData* GameData::getInstance() {
    Owned<GameData>& owned = GameContext::get().gameData;
    if (owned) return owned.get();
    auto* d = owned.adopt(new GameData(), [](GameData* g) {
        engine::Automation::instance().removeOwner(g);
        delete g;
    });
    engine::Automation::instance().addState(
        "config",
        [d](picojson::value& out) {
            out = d->isLoaded() ? configJson(*d) : picojson::value();
            return true;
        },
        d);
    return d;
}

bool GameData::parseInto(const std::string& body, GameData& d, std::string& reason) {
    if (body.size() > kMaxBodyBytes) {
        reason = "json error body of " + std::to_string(body.size()) + " bytes is above " +
                 std::to_string(kMaxBodyBytes);
        return false;
    }
    picojson::value rootValue;
    std::string err;
    // picojson takes "01", "1." and any bytes inside strings; the body must be standard JSON
    // (and valid UTF-8, since its texts reach the Java side) before it parses.
    if (!engine::checkStrictJson(body, err)) {
        reason = "json error " + err;
        return false;
    }
    try {
        auto end = picojson::parse(rootValue, body.begin(), body.end(), &err);
        if (err.empty()) {
            // picojson stops after the value; anything but white space behind it is an error.
            while (end != body.end() && isJsonSpace(*end)) ++end;
            if (end != body.end()) {
                err = "unexpected bytes after the value at offset " +
                      std::to_string(end - body.begin());
            }
        }
    } catch (const std::exception& e) {
        // picojson throws for numbers beyond a double (1e999) and the like.
        err = e.what()[0] ? e.what() : "number out of range";
    }
    if (!err.empty()) {
        reason = "json error " + err;
        return false;
    }
    if (!rootValue.is<picojson::object>()) {
        reason = "json error the root is not an object";
        return false;
    }

    Reader r(rootValue.get<picojson::object>(), reason);

    float inter[2], banner[4], movie[2];
    static const char* const kInterNames[] = {"web", "ad"};
    static const char* const kBannerNames[] = {"web", "web1", "web2", "ad"};
    static const char* const kMovieNames[] = {"chartboost", "ad"};
    if (!r.weights("interstitial_ad_weight", kInterNames, inter)) return false;
    if (!r.weights("banner_ad_weight", kBannerNames, banner)) return false;
    if (!r.weights("movie_ad_weight", kMovieNames, movie)) return false;
    d.adInterstitial_ = AdInterstitialData(inter[0], inter[1]);
    d.adBanner_ = AdBannerData(banner[0], banner[1], banner[2], banner[3]);
    d.adMovie_ = AdMovieData(movie[0], movie[1]);

    if (!r.boolean("in_review", d.inReview_) || !r.number("price", d.price_) ||
        !r.number("dead", d.dead_) || !r.number("dead_bonus", d.deadBonus_) ||
        !r.number("gold_bonus", d.goldBonus_) || !r.number("chirashi", d.chirashi_) ||
        !r.text("snstext", d.snsurl_) || !r.text("snsstring", d.snsstring_)) {
        return false;
    }

    // Every variant is checked, whatever the device language, so that a body passes or fails
    // the same on every device.
    std::string kol, eng, chi;
    bool hasKol = r.find("snsstringkol"), hasEng = r.find("snsstringeng"),
         hasChi = r.find("snsstringchi");
    if (!r.text("snsstringkol", kol) || !r.text("snsstringeng", eng) ||
        !r.text("snsstringchi", chi)) {
        return false;
    }
    std::string lang = engine::Device::instance().language();
    if (lang == "ko" && hasKol) d.snsstring_ = kol;
    if (lang == "en" && hasEng) d.snsstring_ = eng;
    if (lang == "zh" && hasChi) d.snsstring_ = chi;

    if (!r.boolean("icon", d.icon_)) return false;
    double count = d.interstitialCount_;
    if (!r.number("interstitialcount", count)) return false;
    count = std::trunc(count);
    if (count < INT_MIN || count > INT_MAX) {
        return r.fail("key \"interstitialcount\" is beyond an int");
    }
    d.interstitialCount_ = static_cast<int>(count);

    for (const PlotArray& rule : kPlotArrays) {
        if (!r.plotArray(rule, d.houses_)) return false;
    }

    if (!r.number("background_blend", d.backgroundBlend_) ||
        !r.number("background_time", d.backgroundTime_)) {
        return false;
    }
    return checkEconomy(d, reason);
}

bool GameData::validate(const std::string& body, std::string& reason,
                        std::vector<HouseData>* houses) {
    GameData scratch;
    if (!parseInto(body, scratch, reason)) return false;
    if (houses) houses->assign(scratch.houses_, scratch.houses_ + kPlots);
    return true;
}

bool GameData::loadJsonText(const std::string& body) {
    GameData copy(*this);
    std::string reason;
    if (!parseInto(body, copy, reason)) {
        VLOGE(kTag, "%s", reason.c_str());
        return false;
    }
    const unsigned revision = revision_;
    *this = copy;
    revision_ = revision + 1;
    loaded_ = true;
    AdUtils::initAd();
    GoogleAnalyticsTracker::setup();
    return true;
}

bool GameData::loadJsonFile() {
    engine::Files& files = engine::Files::instance();
    std::string path = files.fullPath(kFileName);
    if (path.empty()) return false;
    std::string body;
    if (!engine::Files::readFile(path, body)) return false;
    if (!loadJsonText(body)) {
        VLOGE(kTag, "%s refused", path.c_str());
        return false;
    }
    return true;
}

bool GameData::cacheDownloaded(const std::string& body) {
    std::string reason;
    if (!validate(body, reason)) {
        VLOGW(kTag, "downloaded %s not cached (%s); the cached copy stays", kFileName,
              reason.c_str());
        return false;
    }
    std::string dir = engine::Files::instance().writableDir();
    if (dir.empty()) {
        VLOGE(kTag, "no writable directory: %s not cached", kFileName);
        return false;
    }
    return engine::Files::writeFileAtomic(dir + kFileName, body);
}

HouseData GameData::getHouseData(int i) const {
    VCHECK(i >= 0 && i < kPlots, return HouseData());
    return houses_[i];
}

void GameData::setHouseData(int i, const HouseData& data) {
    VCHECK(i >= 0 && i < kPlots, return );
    houses_[i] = data;
    ++revision_;
}
