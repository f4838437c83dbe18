/*
 * Turns a JSON body into the game's configuration, with parseInto() as the single gate for every
 * route in. validate() runs it on a zero-filled scratch object, loadJsonText() on a copy of the
 * values in use, which it commits only on success. loadJsonFile() feeds the latter from disk, and
 * cacheDownloaded() uses the former before writing a file. Inside the gate, Reader handles this
 * class's own keys, while the rules module reads the economy's keys and bounds what they produce.
 * Each commit raises the revision.
 */
#include "Config/GameData.h"

#include <picojson.h>
#include <cfloat>
#include <climits>
#include <cmath>
#include <exception>
#include <vector>

#include "Common/GameContext.h"
#include "Rules/ConfigBounds.h"
#include "Rules/Tables.h"
#include "System/Data/MasterData.h"
#include "engine/Automation.h"
#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace {

constexpr const char* kTag = "GameData";

// Reads the members of one configuration object; each check fills `reason` naming the key.
class Reader {
  public:
    // Holds references only, so the parsed root and the reason string must outlive the reader.
    Reader(const picojson::object& root, std::string& reason) : root_(root), reason_(reason) {}

    // Null means the key is absent. A key holding a JSON null still gives a pointer, so it fails
    // the type checks instead of passing as a missing optional key.
    const picojson::value* find(const picojson::object& obj, const std::string& key) const {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &it->second;
    }
    const picojson::value* find(const std::string& key) const { return find(root_, key); }

    // Returns false every time, so a check can record its reason and leave in one statement.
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
        // N is deduced from both arrays, so names and slots agree in number, and out[i] belongs to
        // names[i]. A failure leaves the earlier slots written, which is why the caller passes
        // local arrays.
        for (size_t i = 0; i < N; ++i) {
            std::string name = std::string(key) + "." + names[i];
            const picojson::value* m = find(obj, names[i]);
            if (!m) return fail("required key \"" + name + "\" is missing");
            if (!m->is<double>()) return fail("key \"" + name + "\" is not a number");
            double d = m->get<double>();
            // Tested before the cast, because converting a double outside the float range is
            // undefined. 1e39 is refused here; a tiny value such as 1e-60 passes and narrows to 0.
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

  private:
    const picojson::object& root_;
    std::string& reason_;
};

// Just the four white space characters of the JSON standard; std::isspace would also let a
// vertical tab or form feed through.
bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The values taken, under the file's own keys: "snsstring" is the share text in use (after
// the device language chose a variant); the weights are the floats the game narrowed them to.
picojson::value configJson(const GameData& d) {
    // The double parameter also takes the int from getInterstitialCount(), so that value is
    // written as a JSON number like the others.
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
    // Turns the per-plot records back into the file's layout of one array per field: rule.field is
    // a pointer to a HouseData member, and element k of the array is that member of plot k.
    for (const rules::PlotArray& rule : rules::kPlotArrays) {
        picojson::array a;
        for (int k = 0; k < GameData::kPlots; ++k) a.push_back(num(d.getHouseData(k).*rule.field));
        o[rule.key] = picojson::value(a);
    }
    o["background_blend"] = num(d.getBackgroundBlend());
    o["background_time"] = num(d.getBackgroundTime());
    return picojson::value(o);
}

// The item and level tables the bound check evaluates with: the loaded ones, else read from
// the resource files (the start-up checks the configuration before it loads the tables).
std::vector<MasterRow> economyTable(const char* key, const char* file) {
    const std::vector<MasterRow>& loaded = MasterData::getInstance()->table(key);
    if (!loaded.empty()) return loaded;
    std::vector<MasterRow> rows;
    MasterData::readTable(file, rows);
    return rows;
}

}  // namespace

GameData* GameData::create() {
    Owned<GameData>& owned = GameContext::get().gameData;
    // Returning the existing instance keeps a repeated call from registering the "config" state
    // twice.
    if (owned) return owned.get();
    // The state callback registered below captures the raw pointer, so the deleter removes it
    // before freeing the object; otherwise a later query would read freed memory. The lambda sits
    // inside a member function because the destructor is private.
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

// Writes into d as the checks proceed, so after a false return d may be partly overwritten.
// Callers must pass an object they can throw away, never the instance in use.
bool GameData::parseInto(const std::string& body, GameData& d, std::string& reason) {
    // Tested first so that no parsing work is spent on an oversized body. The limit is inclusive:
    // 1048576 bytes pass, one more is refused.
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
    // Parser errors, trailing bytes and caught exceptions all end up in err, so this one exit
    // covers the three.
    if (!err.empty()) {
        reason = "json error " + err;
        return false;
    }
    // Needed before get<picojson::object>() below, which may only be called on a value of that
    // type. A valid document such as [1] stops here.
    if (!rootValue.is<picojson::object>()) {
        reason = "json error the root is not an object";
        return false;
    }

    // The reader refers to the object inside rootValue, so rootValue must stay alive and unchanged
    // until the last check.
    Reader r(rootValue.get<picojson::object>(), reason);

    // Each array pairs with its name list by position, and the constructors below take the values
    // in that same order. Reordering a name list alone would silently swap weights.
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

    // The economy's keys are the rules module's; they are read where they stand in the order
    // of the checks, so that a body with several faults is refused for the first of them.
    if (!r.boolean("in_review", d.inReview_) || !r.number("price", d.price_) ||
        !rules::readEconomyKeys(rootValue, rules::EconomyKeys::Bonuses, d.economy_, reason) ||
        !r.number("chirashi", d.chirashi_) || !r.text("snstext", d.snsurl_) ||
        !r.text("snsstring", d.snsstring_)) {
        return false;
    }

    // Every variant is checked, whatever the device language, so that a body passes or fails
    // the same on every device.
    std::string kol, eng, chi;
    // Presence is recorded apart from the text, so that a variant given as an empty string still
    // replaces the share text while a missing one leaves it alone.
    bool hasKol = r.find("snsstringkol"), hasEng = r.find("snsstringeng"),
         hasChi = r.find("snsstringchi");
    if (!r.text("snsstringkol", kol) || !r.text("snsstringeng", eng) ||
        !r.text("snsstringchi", chi)) {
        return false;
    }
    // Runs after "snsstring" was read, so a matching variant wins over it. With "snsstringkol"
    // present, a "ko" device takes that text; a device in another language does not.
    std::string lang = engine::Device::instance().language();
    if (lang == "ko" && hasKol) d.snsstring_ = kol;
    if (lang == "en" && hasEng) d.snsstring_ = eng;
    if (lang == "zh" && hasChi) d.snsstring_ = chi;

    if (!r.boolean("icon", d.icon_)) return false;
    // Starts from the current count, so an absent key comes out of number() unchanged and passes
    // the steps below.
    double count = d.interstitialCount_;
    if (!r.number("interstitialcount", count)) return false;
    // Truncation goes toward zero and comes before the range test: 3.9 gives 3, -3.9 gives -3, and
    // 2147483647.9 still fits. The test must precede the cast, which is undefined for values
    // outside int.
    count = std::trunc(count);
    if (count < INT_MIN || count > INT_MAX) {
        return r.fail("key \"interstitialcount\" is beyond an int");
    }
    d.interstitialCount_ = static_cast<int>(count);

    // These two groups complete d.economy_, so they must be read before buildTables() uses it.
    if (!rules::readEconomyKeys(rootValue, rules::EconomyKeys::Plots, d.economy_, reason) ||
        !rules::readEconomyKeys(rootValue, rules::EconomyKeys::TimeAway, d.economy_, reason)) {
        return false;
    }
    // What the values produce, with the item and level tables of the game.
    const rules::Tables tables = rules::buildTables(economyTable("item", "item.csv"),
                                                    economyTable("level", "level.csv"), d.economy_);
    // Judges the complete economy, including values that d already held for absent keys. Those are
    // zeros when called from validate(), and the values in use when called from loadJsonText().
    return rules::checkBounds(tables, reason);
}

bool GameData::validate(const std::string& body, std::string& reason,
                        std::vector<HouseData>* houses) {
    GameData scratch;
    if (!parseInto(body, scratch, reason)) return false;
    // Reached only after every check, so on failure the caller's vector keeps its old contents. On
    // success assign() replaces whatever it held.
    if (houses) houses->assign(scratch.economy_.houses.begin(), scratch.economy_.houses.end());
    return true;
}

bool GameData::loadJsonText(const std::string& body) {
    // Copying the current values is what lets an absent optional key keep its previous value,
    // while a refused body leaves this object untouched.
    GameData copy(*this);
    std::string reason;
    if (!parseInto(body, copy, reason)) {
        VLOGE(kTag, "%s", reason.c_str());
        return false;
    }
    // Saved before the assignment overwrites every member, so that a taken body moves the revision
    // exactly one step on from the value readers last saw.
    const unsigned revision = revision_;
    *this = copy;
    revision_ = revision + 1;
    // Set after the assignment, because the copy carries the old flag and on a first load would
    // put false back.
    loaded_ = true;
    return true;
}

bool GameData::loadJsonFile() {
    engine::Files& files = engine::Files::instance();
    std::string path = files.fullPath(kFileName);
    if (path.empty()) return false;
    std::string body;
    if (!engine::Files::readFile(path, body)) return false;
    // The reason was already logged by loadJsonText(); the extra line tells which file on the
    // search paths it came from.
    if (!loadJsonText(body)) {
        VLOGE(kTag, "%s refused", path.c_str());
        return false;
    }
    return true;
}

bool GameData::cacheDownloaded(const std::string& body) {
    std::string reason;
    // Validates without loading, so the values in use do not change here; the cached body takes
    // effect when a later loadJsonFile() finds it.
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
    // The name is appended without a separator, so the directory string has to end with one.
    return engine::Files::writeFileAtomic(dir + kFileName, body);
}

// Returns a copy: changing it has no effect on the configuration until it is passed to
// setHouseData().
HouseData GameData::getHouseData(int i) const {
    VCHECK(i >= 0 && i < kPlots, return HouseData());
    return economy_.houses[static_cast<size_t>(i)];
}

void GameData::setHouseData(int i, const HouseData& data) {
    VCHECK(i >= 0 && i < kPlots, return );
    economy_.houses[static_cast<size_t>(i)] = data;
    // Counts every accepted call, even one that stores equal data. A bad index returned above, so
    // it causes no rebuild of tables that watch the revision.
    ++revision_;
}
