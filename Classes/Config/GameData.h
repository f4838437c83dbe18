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
// Bounds on what the values produce, evaluated with the park's own price and takings functions
// (the rules module, Rules.h) and the item and level tables, every item counted as owned: on every
// plot, at every level from 1 to 999, the opening price is not negative (0 opens for free) and the
// level-up price with every discount is at least 1 coin; a cycle's takings are at least 1 coin
// without items or boost; the discounts of the items sum below 1; the prices without discounts, the
// takings with every item, the boost and the time-away rate, the smile score, and the bonuses
// made of the nine prices (4 x their sum at a first meeting, "dead_bonus" x their sum for Rida)
// all stay within the bound of big numbers (BigNumber.h: 1000^30 - 1); "dead_bonus",
// "gold_bonus" and "background_blend" are not negative; "gold_bonus" is at most 1 (+100 % a
// smile) and "background_time" lies within 0..168 hours (a week). A body that breaks one is
// refused like any other, the reason naming the keys.
//
// The automation interface's state key "config" shows what the game took: every value above
// under its key in the file, once a body was taken (null before).
//
// Ownership and lifecycle: one instance, created zero-filled by the first getInstance() (which
// registers "config") and never freed; filled by each successful load. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Rules/HouseData.h"
#include "Rules/ParkConstants.h"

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

class GameData {
  public:
    static constexpr int kPlots = rules::kPlots;
    // The configuration is a few kilobytes; a body above this is refused unread.
    static constexpr size_t kMaxBodyBytes = 1 << 20;
    static constexpr const char* kFileName = "init.json";
    // The largest "gold_bonus" (the value of one smile, 1 = +100 %) and "background_time" (the
    // time-away cap, hours) a body may have.
    static constexpr double kMaxGoldBonus = 1.0;
    static constexpr double kMaxBackgroundHours = 168.0;

    static GameData* getInstance();

    // Looks "init.json" up through the search paths, checks it and takes it over. False with
    // no log when there is no such file; false (logged "json error ...", or a line naming the
    // key) when it is not valid JSON or breaks a key rule, leaving every value as it was. On
    // success AdUtils::initAd() and GoogleAnalyticsTracker::setup() run, then true.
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
    virtual HouseData getHouseData(int i) const;
    virtual void setHouseData(int i, const HouseData& data);
    virtual bool getInReview() const { return inReview_; }
    virtual void setInReview(bool v) { inReview_ = v; }
    virtual AdInterstitialData getAdInterstitialData() const { return adInterstitial_; }
    virtual void setAdInterstitialData(const AdInterstitialData& v) { adInterstitial_ = v; }
    virtual AdMovieData getAdMovieData() const { return adMovie_; }
    virtual void setAdMovieData(const AdMovieData& v) { adMovie_ = v; }
    virtual AdBannerData getAdBannerData() const { return adBanner_; }
    virtual void setAdBannerData(const AdBannerData& v) { adBanner_ = v; }
    virtual double getDead() const { return dead_; }
    virtual void setDead(double v) {
        dead_ = v;
        ++revision_;
    }
    virtual double getDeadBonus() const { return deadBonus_; }
    virtual void setDeadBonus(double v) {
        deadBonus_ = v;
        ++revision_;
    }
    virtual double getPrice() const { return price_; }
    virtual void setPrice(double v) { price_ = v; }
    virtual double getGoldBonus() const { return goldBonus_; }
    virtual void setGoldBonus(double v) {
        goldBonus_ = v;
        ++revision_;
    }
    virtual double getChirashi() const { return chirashi_; }
    virtual void setChirashi(double v) { chirashi_ = v; }
    // Filled from the key "snstext".
    virtual std::string getSnsurl() const { return snsurl_; }
    virtual void setSnsurl(const std::string& v) { snsurl_ = v; }
    virtual bool getIcon() const { return icon_; }
    virtual void setIcon(bool v) { icon_ = v; }
    // "snsstring", or its variant for a Korean, English or Chinese device.
    virtual std::string getSnsstring() const { return snsstring_; }
    virtual void setSnsstring(const std::string& v) { snsstring_ = v; }
    virtual int getInterstitialCount() const { return interstitialCount_; }
    virtual void setInterstitialCount(int v) { interstitialCount_ = v; }
    virtual double getBackgroundBlend() const { return backgroundBlend_; }
    virtual void setBackgroundBlend(double v) {
        backgroundBlend_ = v;
        ++revision_;
    }
    virtual double getBackgroundTime() const { return backgroundTime_; }
    virtual void setBackgroundTime(double v) {
        backgroundTime_ = v;
        ++revision_;
    }

    // Whether a body was taken since the start (or the last reset()).
    bool isLoaded() const { return loaded_; }
    // Grows at every change of a value the park's rules use (a body taken, a setter, reset()),
    // so that the rules' tables (RulesData) know when to be built again.
    unsigned revision() const { return revision_; }

    // Every value back to zero, false or empty, and nothing taken (tests only).
    void reset();

  protected:
    GameData() = default;
    GameData(const GameData&) = default;
    GameData& operator=(const GameData&) = default;
    virtual ~GameData() = default;

  private:
    // Parses `body` and applies every rule to `into`; false with `reason` on the first failure.
    static bool parseInto(const std::string& body, GameData& into, std::string& reason);
    // The bounds on what the values produce (see the overview); false with `reason`.
    static bool checkEconomy(const GameData& d, std::string& reason);

    HouseData houses_[kPlots];
    bool inReview_ = false;
    AdInterstitialData adInterstitial_;
    AdMovieData adMovie_;
    AdBannerData adBanner_;
    double dead_ = 0;
    double deadBonus_ = 0;
    double price_ = 0;
    double goldBonus_ = 0;
    double chirashi_ = 0;
    std::string snsurl_;
    bool icon_ = false;
    std::string snsstring_;
    int interstitialCount_ = 0;
    double backgroundBlend_ = 0;
    double backgroundTime_ = 0;
    bool loaded_ = false;
    unsigned revision_ = 0;
};
