// GameData: the remote configuration of the game (the economy per attraction plot, Rida's
// bonuses, the time-away rules, the advertising mix, the share text), parsed from the JSON
// file "init.json" that the splash scene downloads at every start and caches in the writable
// directory.
//
// A body is checked whole before anything of it is used: it is parsed and every key rule is
// applied to a temporary copy of the current values; only a body that passes replaces them, so
// a broken body never half-overwrites the values in use. The same check runs on a downloaded
// body before it may replace the cached file (cacheDownloaded()).
//
// Key rules: the three advertising objects and the twelve per-plot arrays are required; the
// scalars are optional; a present key must have its JSON type; an array holds numbers and at
// most nine of them; the per-plot exponents ("_sub") lie within +-kMaxThousandsExponent; the
// advertising weights fit in a float and "interstitialcount" in an int. A key that is absent
// keeps its previous value (zero, false or empty on the first load).
//
// GameData reads the advertising, sharing and review keys itself; the economy's keys (the
// per-plot arrays, "dead", "dead_bonus", "gold_bonus", "background_blend", "background_time")
// are read by the rules module (rules::readEconomyKeys, Tables.h) into one rules::Config, and
// what they produce is bounded by its check (rules::checkBounds, ConfigBounds.h: prices,
// takings, scores and bonuses at every level within the bound of big numbers, prices of at
// least 1 coin), evaluated with the item and level tables of MasterData.
//
// The automation interface's state key "config" shows what the game took: every value above
// under its key in the file, once a body was taken (null before).
//
// Ownership and lifecycle: one instance in each game context (GameContext), created
// zero-filled by the first getInstance() (which registers "config") and freed with the
// context (which takes "config" away again); filled by each successful load. The start-up sets
// up the advertising and the analytics after a load that succeeded (SplashScene). Main thread
// only.
#pragma once

#include <string>
#include <vector>

#include "Common/GameContext.h"
#include "Rules/HouseData.h"
#include "Rules/ParkConstants.h"
#include "Rules/Tables.h"

struct AdInterstitialData {
    float web = 0, ad = 0;
    AdInterstitialData() = default;
    AdInterstitialData(float web_, float ad_) : web(web_), ad(ad_) {}
};

struct AdMovieData {
    float chartboost = 0, ad = 0;
    AdMovieData() = default;
    AdMovieData(float chartboost_, float ad_) : chartboost(chartboost_), ad(ad_) {}
};

struct AdBannerData {
    float web = 0, web1 = 0, web2 = 0, ad = 0;
    AdBannerData() = default;
    AdBannerData(float web_, float web1_, float web2_, float ad_)
        : web(web_), web1(web1_), web2(web2_), ad(ad_) {}
};

class GameData final {
  public:
    static constexpr int kPlots = rules::kPlots;
    // The configuration is a few kilobytes; a body above this is refused unread.
    static constexpr size_t kMaxBodyBytes = 1 << 20;
    static constexpr const char* kFileName = "init.json";

    // (Inline: the park's frame asks for it many times; the first use makes it.)
    static GameData* getInstance() {
        GameData* made = GameContext::get().gameData.get();
        return made ? made : create();
    }

    // Looks "init.json" up through the search paths, checks it and takes it over. False with
    // no log when there is no such file; false (logged "json error ...", or a line naming the
    // key) when it is not valid JSON or breaks a key rule, leaving every value as it was; true
    // when it was taken.
    bool loadJsonFile();
    // The same for a body in memory.
    bool loadJsonText(const std::string& body);

    // Whether `body` would load, without touching any value; `reason` says why not. With
    // `houses`, the nine plot records the body gives (on a first load) go there.
    static bool validate(const std::string& body, std::string& reason,
                         std::vector<HouseData>* houses = nullptr);
    // For the splash scene's download: writes `body` as "init.json" in the writable directory
    // (through a temporary file and a rename) only when it passes validate(). False, leaving
    // any cached copy untouched, when it fails or cannot be written (both logged).
    static bool cacheDownloaded(const std::string& body);

    // Plot `i` (0..8); a zero record (and a failed check) for another index.
    HouseData getHouseData(int i) const;
    void setHouseData(int i, const HouseData& data);
    bool getInReview() const { return inReview_; }
    void setInReview(bool v) { inReview_ = v; }
    AdInterstitialData getAdInterstitialData() const { return adInterstitial_; }
    void setAdInterstitialData(const AdInterstitialData& v) { adInterstitial_ = v; }
    AdMovieData getAdMovieData() const { return adMovie_; }
    void setAdMovieData(const AdMovieData& v) { adMovie_ = v; }
    AdBannerData getAdBannerData() const { return adBanner_; }
    void setAdBannerData(const AdBannerData& v) { adBanner_ = v; }
    double getDead() const { return economy_.dead; }
    void setDead(double v) {
        economy_.dead = v;
        ++revision_;
    }
    double getDeadBonus() const { return economy_.deadBonus; }
    void setDeadBonus(double v) {
        economy_.deadBonus = v;
        ++revision_;
    }
    double getPrice() const { return price_; }
    void setPrice(double v) { price_ = v; }
    double getGoldBonus() const { return economy_.goldBonus; }
    void setGoldBonus(double v) {
        economy_.goldBonus = v;
        ++revision_;
    }
    double getChirashi() const { return chirashi_; }
    void setChirashi(double v) { chirashi_ = v; }
    // Filled from the key "snstext".
    std::string getSnsurl() const { return snsurl_; }
    void setSnsurl(const std::string& v) { snsurl_ = v; }
    bool getIcon() const { return icon_; }
    void setIcon(bool v) { icon_ = v; }
    // "snsstring", or its variant for a Korean, English or Chinese device.
    std::string getSnsstring() const { return snsstring_; }
    void setSnsstring(const std::string& v) { snsstring_ = v; }
    int getInterstitialCount() const { return interstitialCount_; }
    void setInterstitialCount(int v) { interstitialCount_ = v; }
    double getBackgroundBlend() const { return economy_.backgroundBlend; }
    void setBackgroundBlend(double v) {
        economy_.backgroundBlend = v;
        ++revision_;
    }
    double getBackgroundTime() const { return economy_.backgroundTime; }
    void setBackgroundTime(double v) {
        economy_.backgroundTime = v;
        ++revision_;
    }
    // The economy's values together, as the rules read them (the nine plot records and the
    // scalars above).
    const rules::Config& economy() const { return economy_; }

    // Whether a body was taken since the start.
    bool isLoaded() const { return loaded_; }
    // Grows at every change of a value the park's rules use (a body taken, a setter),
    // so that the rules' tables (RulesData) know when to be built again.
    unsigned revision() const { return revision_; }

  private:
    // Makes this context's instance on its first use.
    static GameData* create();
    GameData() = default;
    GameData(const GameData&) = default;
    GameData& operator=(const GameData&) = default;
    ~GameData() = default;

    // Parses `body` and applies every rule to `into`, the economy's bounds last; false with
    // `reason` on the first failure.
    static bool parseInto(const std::string& body, GameData& into, std::string& reason);

    rules::Config economy_;
    bool inReview_ = false;
    AdInterstitialData adInterstitial_;
    AdMovieData adMovie_;
    AdBannerData adBanner_;
    double price_ = 0;
    double chirashi_ = 0;
    std::string snsurl_;
    bool icon_ = false;
    std::string snsstring_;
    int interstitialCount_ = 0;
    bool loaded_ = false;
    unsigned revision_ = 0;
};
