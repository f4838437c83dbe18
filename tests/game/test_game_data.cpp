// GameData: the configuration file's keys, the language variants of the share text, and the
// rule that a body is taken over whole or not at all (and cached only when it passes).
#include <gtest/gtest.h>

#include <picojson.h>
#include <functional>

#include "Config/GameData.h"
#include "Startup/SplashScene.h"
#include "engine/Device.h"
#include "engine/Store.h"
#include "platform/JavaBridge.h"
#include "test_game_support.h"

namespace {

// Bodies start from one minimal object that passes validation. A test edits a copy, serialises it
// and hands it to GameData directly, through SplashScene::loadConfig or as an init.json in the
// writable directory. The outcome is read back through the getters, the captured log, the recorded
// Java calls and the cached file. GameData keeps values from one load to the next, so tests that
// load repeatedly call reset() wherever leftovers could hide a wrong result. The order of these
// names matters: position i here is row i in planned() and in the house data checks.
const char* const kArrays[] = {
    "costup",         "price_ini",    "price_ini_sub",   "levelup_cost_ini", "levelup_cost_ini_sub",
    "inflation",      "produce_ini",  "produce_ini_sub", "produce_interval", "gold_blend",
    "gold_blend_sub", "human_speedup"};

picojson::value num(double d) {
    return picojson::value(d);
}
picojson::value str(const char* s) {
    return picojson::value(std::string(s));
}

// Members are assigned through operator[], so a key listed twice would keep its last value.
picojson::value object(std::initializer_list<std::pair<const char*, picojson::value>> members) {
    picojson::object o;
    for (const auto& m : members) o[m.first] = m.second;
    return picojson::value(o);
}

// Counts up from base: numbers(5, 1000) gives 1000 to 1004. The count is free, so tests can build
// arrays shorter or longer than the nine plots.
picojson::value numbers(int count, double base) {
    picojson::array a;
    for (int k = 0; k < count; ++k) a.push_back(num(base + k));
    return picojson::value(a);
}

// Element k of array i of the minimal configuration: a value of its own for every array and
// plot, within a park whose prices and takings pass the configuration's bounds (the growth
// values and the exponents step by a tenth; exponents are truncated, so they are all 0).
double planned(int i, int k) {
    // Both tables are indexed like kArrays and must be changed together with it. For example,
    // planned(1, 5) is price_ini at plot 5, 10 + 1 * 5 = 15, and planned(2, 3) is price_ini_sub at
    // plot 3, 0 + 0.1 * 3, about 0.3.
    static const double kBase[12] = {400, 10, 0, 30, 0, 1, 60, 0, 80, 90, 0, 110};
    static const double kStep[12] = {1, 1, 0.1, 1, 0.1, 0.1, 1, 0.1, 1, 1, 0.1, 1};
    return kBase[i] + kStep[i] * k;
}

// The three advertising objects and the twelve arrays: array i holds planned(i, k) at plot k.
picojson::object minimalConfig() {
    picojson::object o;
    // The eight weights are the distinct numbers 1 to 8, so a weight that lands in the wrong field
    // shows up in the checks.
    o["interstitial_ad_weight"] = object({{"web", num(1)}, {"ad", num(2)}});
    o["banner_ad_weight"] =
        object({{"web", num(3)}, {"web1", num(4)}, {"web2", num(5)}, {"ad", num(6)}});
    o["movie_ad_weight"] = object({{"chartboost", num(7)}, {"ad", num(8)}});
    for (int i = 0; i < 12; ++i) {
        // Nine elements is the full length, one for each plot; a shorter array is accepted, a
        // longer one refuses the body.
        picojson::array a;
        for (int k = 0; k < 9; ++k) a.push_back(num(planned(i, k)));
        o[kArrays[i]] = picojson::value(a);
    }
    return o;
}

// picojson keeps an object's members in a std::map, so the text lists keys in sorted order,
// whatever order a test set them in. Equal objects therefore give equal text, which the cache test
// relies on when it compares the file with text(good).
std::string text(const picojson::object& o) {
    return picojson::value(o).serialize();
}

// Adds a store, a fixed language and an empty configuration to the resource set-up. GameData is
// fetched through the current game context, which the base class holds for the whole life of the
// fixture.
class GameDataTest : public gametest::ResourceFixture {
  protected:
    void SetUp() override {
        // Must run first: it points the file lookup at the temporary directories and stops failed
        // checks from aborting the process, which the bodies refused below depend on.
        ResourceFixture::SetUp();
        engine::Store::instance().open(writable_.file("store.sqlite"));
        // The language lives in the device singleton and TearDown leaves it alone. The share text
        // test ends on "fr", so each test has to start by choosing its own.
        engine::Device::instance().setLanguage("ja");
        GameData::getInstance()->reset();
        platform::JavaBridge::reset();
    }
    void TearDown() override {
        GameData::getInstance()->reset();
        engine::Store::instance().close();
        platform::JavaBridge::reset();
        // Last, because it restores the file lookup and turns aborting on failed checks back on;
        // the clean-up above still runs under the test's settings.
        ResourceFixture::TearDown();
    }
    GameData& data() { return *GameData::getInstance(); }
    // Looks for the Java method initAd with no arguments and no result, which is what the JNI
    // signature "()V" means. It takes the recorded calls away as it reads them, so a second query
    // in the same test covers only what happened since the first.
    bool initAdCalled() {
        for (const auto& call : platform::JavaBridge::takeCalls()) {
            if (call.method == "initAd" && call.signature == "()V") return true;
        }
        return false;
    }
};

TEST_F(GameDataTest, MinimalBodyFillsRequiredValuesAndLeavesOptionalsZero) {
    // Goes through the start-up's entry point and not loadJsonText, because the last check here is
    // that the ads were set up as well.
    ASSERT_TRUE(SplashScene::loadConfig(text(minimalConfig())));
    AdInterstitialData inter = data().getAdInterstitialData();
    EXPECT_FLOAT_EQ(inter.web, 1);
    EXPECT_FLOAT_EQ(inter.ad, 2);
    AdBannerData banner = data().getAdBannerData();
    EXPECT_FLOAT_EQ(banner.web, 3);
    EXPECT_FLOAT_EQ(banner.web1, 4);
    EXPECT_FLOAT_EQ(banner.web2, 5);
    EXPECT_FLOAT_EQ(banner.ad, 6);
    AdMovieData movie = data().getAdMovieData();
    EXPECT_FLOAT_EQ(movie.chartboost, 7);
    EXPECT_FLOAT_EQ(movie.ad, 8);

    // The doubles can be compared exactly: picojson writes a fraction with 17 significant digits,
    // enough to read the same double back, and planned() repeats the calculation that filled the
    // body.
    for (int k = 0; k < 9; ++k) {
        HouseData h = data().getHouseData(k);
        EXPECT_EQ(h.costup, planned(0, k));
        EXPECT_EQ(h.price_ini, planned(1, k));
        EXPECT_EQ(h.price_ini_sub, planned(2, k));
        EXPECT_EQ(h.levelup_cost_ini, planned(3, k));
        EXPECT_EQ(h.levelup_cost_ini_sub, planned(4, k));
        EXPECT_EQ(h.inflation, planned(5, k));
        EXPECT_EQ(h.produce_ini, planned(6, k));
        EXPECT_EQ(h.produce_ini_sub, planned(7, k));
        EXPECT_EQ(h.produce_interval, planned(8, k));
        EXPECT_EQ(h.gold_blend, planned(9, k));
        EXPECT_EQ(h.gold_blend_sub, planned(10, k));
        EXPECT_EQ(h.human_speedup, planned(11, k));
    }
    // None of these keys is in the minimal body, so what is read here is the state that reset()
    // left in SetUp.
    EXPECT_FALSE(data().getInReview());
    EXPECT_FALSE(data().getIcon());
    EXPECT_EQ(data().getDead(), 0);
    EXPECT_EQ(data().getDeadBonus(), 0);
    EXPECT_EQ(data().getPrice(), 0);
    EXPECT_EQ(data().getGoldBonus(), 0);
    EXPECT_EQ(data().getChirashi(), 0);
    EXPECT_EQ(data().getInterstitialCount(), 0);
    EXPECT_EQ(data().getBackgroundBlend(), 0);
    EXPECT_EQ(data().getBackgroundTime(), 0);
    EXPECT_EQ(data().getSnsurl(), "");
    EXPECT_EQ(data().getSnsstring(), "");
    EXPECT_TRUE(initAdCalled());
}

TEST_F(GameDataTest, OptionalKeysAreRead) {
    picojson::object o = minimalConfig();
    o["in_review"] = picojson::value(true);
    o["price"] = num(1.25);
    o["dead"] = num(3.5);
    o["dead_bonus"] = num(20);
    o["gold_bonus"] = num(0.05);
    o["chirashi"] = num(9);
    // The key and the getter differ in name: "snstext" is read back through getSnsurl(), while
    // "snsstring" is the text from getSnsstring().
    o["snstext"] = str("https://example.org/vorn");
    o["snsstring"] = str("遊園地で遊ぼう");
    o["icon"] = picojson::value(true);
    o["interstitialcount"] = num(2.9);
    o["background_blend"] = num(0.3);
    o["background_time"] = num(12);
    // A key that GameData does not know must not refuse the body.
    o["unknown_key"] = str("ignored");
    ASSERT_TRUE(data().loadJsonText(text(o)));
    EXPECT_TRUE(data().getInReview());
    EXPECT_EQ(data().getPrice(), 1.25);
    EXPECT_EQ(data().getDead(), 3.5);
    EXPECT_EQ(data().getDeadBonus(), 20);
    EXPECT_EQ(data().getGoldBonus(), 0.05);
    EXPECT_EQ(data().getChirashi(), 9);
    EXPECT_EQ(data().getSnsurl(), "https://example.org/vorn");
    EXPECT_EQ(data().getSnsstring(), "遊園地で遊ぼう");
    EXPECT_TRUE(data().getIcon());
    EXPECT_EQ(data().getInterstitialCount(), 2);
    EXPECT_EQ(data().getBackgroundBlend(), 0.3);
    EXPECT_EQ(data().getBackgroundTime(), 12);
}

TEST_F(GameDataTest, InterstitialCountTruncatesTowardZero) {
    // The first element fixes the list's type as pairs of double and int, and the braced ones
    // convert to it. 2.9 giving 2 rules out rounding, and -2.9 giving -2 rules out rounding down.
    // No reset is needed between rounds, since every body brings the key itself.
    for (auto [given, expected] : {std::pair{2.9, 2}, {-2.9, -2}, {0.99, 0}, {7, 7}}) {
        picojson::object o = minimalConfig();
        o["interstitialcount"] = num(given);
        ASSERT_TRUE(data().loadJsonText(text(o))) << given;
        EXPECT_EQ(data().getInterstitialCount(), expected) << given;
    }
}

TEST_F(GameDataTest, ShareTextFollowsTheDeviceLanguage) {
    picojson::object all = minimalConfig();
    all["snsstring"] = str("ja text");
    all["snsstringkol"] = str("ko text");
    all["snsstringeng"] = str("en text");
    all["snsstringchi"] = str("zh text");
    picojson::object baseOnly = minimalConfig();
    baseOnly["snsstring"] = str("ja text");
    struct Case {
        const char* language;
        const char* withVariants;
    };
    // Japanese has no variant key of its own and uses "snsstring". "fr" stands for a language
    // without a variant, which falls back to the same text.
    const Case cases[] = {{"ja", "ja text"},
                          {"en", "en text"},
                          {"ko", "ko text"},
                          {"zh", "zh text"},
                          {"fr", "ja text"}};
    for (const Case& c : cases) {
        // Set before the bodies are loaded, so the test does not depend on whether the variant is
        // picked at loading or at reading.
        engine::Device::instance().setLanguage(c.language);
        data().reset();
        ASSERT_TRUE(data().loadJsonText(text(all)));
        EXPECT_EQ(data().getSnsstring(), c.withVariants) << c.language;
        // Without this reset a variant from the body before could remain, because an absent key
        // keeps its earlier value; the fallback to "ja text" would then not be tested.
        data().reset();
        ASSERT_TRUE(data().loadJsonText(text(baseOnly)));
        EXPECT_EQ(data().getSnsstring(), "ja text") << c.language;
    }
}

TEST_F(GameDataTest, ShortArraysAndAbsentKeysKeepEarlierValues) {
    picojson::object first = minimalConfig();
    first["dead"] = num(4);
    ASSERT_TRUE(data().loadJsonText(text(first)));

    picojson::object second = minimalConfig();
    // Five elements cover plots 0 to 4 with 1000 to 1004. Plot 5 keeps planned(1, 5) = 15 from the
    // first body, and "dead", absent here, keeps its 4.
    second["price_ini"] = numbers(5, 1000);
    ASSERT_TRUE(data().loadJsonText(text(second)));
    EXPECT_EQ(data().getHouseData(0).price_ini, 1000);
    EXPECT_EQ(data().getHouseData(4).price_ini, 1004);
    EXPECT_EQ(data().getHouseData(5).price_ini, 15);  // from the first body
    EXPECT_EQ(data().getDead(), 4);

    // On a first load a short array leaves the later plots at zero.
    data().reset();
    ASSERT_TRUE(data().loadJsonText(text(second)));
    EXPECT_EQ(data().getHouseData(4).price_ini, 1004);
    // After the reset there is no first body to fall back on, so plots 5 to 8 read zero and not 15
    // to 18.
    for (int k = 5; k < 9; ++k) EXPECT_EQ(data().getHouseData(k).price_ini, 0) << k;
}

TEST_F(GameDataTest, ABodyThatFailsChangesNothingAndNamesTheReason) {
    using Edit = std::function<void(picojson::object&)>;
    // The body is a function, so its text is built when the loop reaches the case. The logged part
    // is matched as a substring, once in the log and once in the reason from validate().
    struct Case {
        const char* what;
        std::function<std::string()> body;
        const char* logged;
    };
    auto edited = [](Edit edit) {
        // Captures the edit by value, since the parameter is gone by the time the returned
        // function runs. Each call edits a new minimal object, so no edit carries over into
        // another case.
        return [edit] {
            picojson::object o = minimalConfig();
            edit(o);
            return text(o);
        };
    };
    // For text that a picojson object cannot express, such as malformed numbers, broken UTF-8 or
    // bytes after the value.
    auto raw = [](std::string body) { return [body] { return body; }; };
    // The text ends in the root's closing brace. Cases below cut that one character off with
    // substr, append a faulty member and close the object again, so everything before the fault is
    // valid.
    const std::string good = text(minimalConfig());
    const Case cases[] = {
        {"not json", raw("{\"dead\": "), "json error"},
        {"empty", raw(""), "json error"},
        {"trailing bytes", raw(good + " x"), "json error unexpected bytes after the value"},
        {"second value", raw(good + good), "json error unexpected bytes"},
        {"number beyond a double", raw("{\"dead\": 1e999}"), "json error"},
        {"root is an array", raw("[1, 2]"), "json error the root is not an object"},
        {"missing ad object", edited([](picojson::object& o) { o.erase("banner_ad_weight"); }),
         "\"banner_ad_weight\" is missing"},
        {"ad object of wrong type",
         edited([](picojson::object& o) { o["movie_ad_weight"] = num(1); }),
         "\"movie_ad_weight\" is not an object"},
        {"ad member missing", edited([](picojson::object& o) {
             // Replaces the whole advertising object, so "chartboost" is absent while "ad" is
             // still there.
             o["movie_ad_weight"] = object({{"ad", num(1)}});
         }),
         "\"movie_ad_weight.chartboost\" is missing"},
        {"ad member a string", edited([](picojson::object& o) {
             o["interstitial_ad_weight"] = object({{"web", str("1")}, {"ad", num(1)}});
         }),
         "\"interstitial_ad_weight.web\" is not a number"},
        {"weight beyond a float", edited([](picojson::object& o) {
             // 1e300 is an ordinary double but far above the largest float, about 3.4e38, so the
             // value parses and fails only at the range check.
             o["movie_ad_weight"] = object({{"chartboost", num(1e300)}, {"ad", num(1)}});
         }),
         "\"movie_ad_weight.chartboost\" is beyond a float"},
        {"missing array", edited([](picojson::object& o) { o.erase("human_speedup"); }),
         "\"human_speedup\" is missing"},
        {"array of wrong type", edited([](picojson::object& o) { o["costup"] = num(3); }),
         "\"costup\" is not an array"},
        {"ten elements", edited([](picojson::object& o) { o["inflation"] = numbers(10, 0); }),
         "\"inflation\" has 10 elements"},
        {"element a string", edited([](picojson::object& o) {
             // Works on a copy of the array and puts it back. The index in the message counts from
             // zero, so a[3] is reported as "produce_ini[3]".
             picojson::array a = o["produce_ini"].get<picojson::array>();
             a[3] = str("9");
             o["produce_ini"] = picojson::value(a);
         }),
         "\"produce_ini[3]\" is not a number"},
        {"absurd exponent",
         edited([](picojson::object& o) { o["price_ini_sub"] = numbers(1, 1e9); }),
         "\"price_ini_sub[0]\" is an exponent beyond"},
        {"in_review a number", edited([](picojson::object& o) { o["in_review"] = num(1); }),
         "\"in_review\" is not a boolean"},
        {"dead a string", edited([](picojson::object& o) { o["dead"] = str("5"); }),
         "\"dead\" is not a number"},
        {"snstext a number", edited([](picojson::object& o) { o["snstext"] = num(5); }),
         "\"snstext\" is not a string"},
        {"variant of another language broken",
         edited([](picojson::object& o) { o["snsstringchi"] = picojson::value(true); }),
         "\"snsstringchi\" is not a string"},
        {"icon a string", edited([](picojson::object& o) { o["icon"] = str("yes"); }),
         "\"icon\" is not a boolean"},
        {"interstitialcount a string",
         edited([](picojson::object& o) { o["interstitialcount"] = str("3"); }),
         "\"interstitialcount\" is not a number"},
        {"interstitialcount beyond an int",
         edited([](picojson::object& o) { o["interstitialcount"] = num(1e12); }),
         "\"interstitialcount\" is beyond an int"},
        {"background_time a string",
         edited([](picojson::object& o) { o["background_time"] = str("1"); }),
         "\"background_time\" is not a number"},
        {"body above the cap", raw(std::string(GameData::kMaxBodyBytes + 1, ' ')),
         "json error body of"},
        // What picojson alone would take.
        {"a leading zero", raw(good.substr(0, good.size() - 1) + ",\"dead\":01}"),
         "json error a number with a leading zero"},
        {"a trailing decimal point", raw(good.substr(0, good.size() - 1) + ",\"dead\":1.}"),
         "json error a decimal point without digits"},
        {"invalid UTF-8 in the share text",
         raw(good.substr(0, good.size() - 1) + ",\"snsstring\":\"ok\xc3(\"}"),
         "json error invalid UTF-8 in a string"},
        {"a lone surrogate in the share text",
         raw(good.substr(0, good.size() - 1) + ",\"snsstring\":\"\\ud83d\"}"),
         "json error a high surrogate without its low half"},
        {"nesting without end", raw("{\"dead\":" + std::string(500000, '[')),
         "json error nesting too deep"},
    };

    picojson::object before = minimalConfig();
    // Values that differ from the zero and empty string after a reset, so the checks below notice
    // a refused body that clears the data as well as one that overwrites it.
    before["dead"] = num(4);
    before["snsstring"] = str("kept");
    for (const Case& c : cases) {
        data().reset();
        ASSERT_TRUE(data().loadJsonText(text(before)));
        // The result is dropped on purpose: this empties the record, so a call made while loading
        // the good body cannot be mistaken for one caused by the broken body.
        platform::JavaBridge::takeCalls();
        // Created after the good body was loaded, so its lines come from the broken one alone. It
        // ends with the round, which frees the log sink for the next case's capture.
        gametest::LogCapture log;
        // The broken body changes the first plot's cost growth and "dead" where it can.
        std::string body = c.body();
        EXPECT_FALSE(data().loadJsonText(body)) << c.what;
        EXPECT_TRUE(log.contains(c.logged))
            << c.what << ": " << (log.lines().empty() ? "" : log.lines().back());
        EXPECT_EQ(data().getDead(), 4) << c.what;
        EXPECT_EQ(data().getSnsstring(), "kept") << c.what;
        EXPECT_EQ(data().getHouseData(0).costup, planned(0, 0)) << c.what;
        EXPECT_EQ(data().getAdInterstitialData().ad, 2) << c.what;
        EXPECT_FALSE(initAdCalled()) << c.what;
        std::string reason;
        // The same text goes through the check that loads nothing. Both ways must refuse it for
        // the same reason, or a body could be cached that the next start-up then rejects.
        EXPECT_FALSE(GameData::validate(body, reason)) << c.what;
        EXPECT_NE(reason.find(c.logged), std::string::npos) << c.what << ": " << reason;
    }
}

TEST_F(GameDataTest, ABodyWithSeveralFaultsIsRefusedForTheFirstInTheOrderOfTheKeys) {
    // The economy's keys stand among the others in the order of the checks: the advertising
    // objects, "in_review", "price", "dead", "dead_bonus", "gold_bonus", "chirashi", the share
    // texts, "icon", "interstitialcount", the twelve arrays, "background_blend",
    // "background_time", then the bounds on what the values produce.
    using Edit = std::function<void(picojson::object&)>;
    // Makes a numeric key fail by type: the string "1" is not converted to a number.
    auto brokenNumber = [](const char* key) -> Edit {
        return [key](picojson::object& o) { o[key] = str("1"); };
    };
    struct Case {
        Edit first, second;
        const char* logged;
    };
    // In the last row a "gold_bonus" of 5 has the right type, so only the bounds could object to
    // it. The mistyped "background_time" must still be the one reported, as the bounds come after
    // all the type checks.
    const Case cases[] = {
        {[](picojson::object& o) { o.erase("movie_ad_weight"); }, brokenNumber("dead"),
         "init.json: required key \"movie_ad_weight\" is missing"},
        {[](picojson::object& o) { o["in_review"] = num(1); }, brokenNumber("dead"),
         "init.json: key \"in_review\" is not a boolean"},
        {brokenNumber("price"), brokenNumber("gold_bonus"),
         "init.json: key \"price\" is not a number"},
        {brokenNumber("dead"), brokenNumber("chirashi"), "init.json: key \"dead\" is not a number"},
        {brokenNumber("gold_bonus"), [](picojson::object& o) { o["snstext"] = num(1); },
         "init.json: key \"gold_bonus\" is not a number"},
        {brokenNumber("interstitialcount"), [](picojson::object& o) { o.erase("costup"); },
         "init.json: key \"interstitialcount\" is not a number"},
        {[](picojson::object& o) { o.erase("human_speedup"); }, brokenNumber("background_blend"),
         "init.json: required key \"human_speedup\" is missing"},
        {brokenNumber("background_time"), [](picojson::object& o) { o["gold_bonus"] = num(5); },
         "init.json: key \"background_time\" is not a number"},
    };
    for (const Case& c : cases) {
        picojson::object o = minimalConfig();
        c.first(o);
        c.second(o);
        std::string reason;
        // The order of the checks is not the order of the text. The serialised body has
        // "gold_bonus" before "price", yet with both broken "price" must be named.
        EXPECT_FALSE(GameData::validate(text(o), reason)) << c.logged;
        // Compares the whole message, unlike the substring search above, so a second fault added
        // to the reason would fail the test.
        EXPECT_EQ(reason, c.logged);
    }
}

TEST_F(GameDataTest, APartlyValidBodyDoesNotHalfOverwrite) {
    // Everything before the broken last array would apply; none of it may.
    ASSERT_TRUE(data().loadJsonText(text(minimalConfig())));
    picojson::object o = minimalConfig();
    o["dead"] = num(99);
    o["snsstring"] = str("new");
    o["costup"] = numbers(9, 500);
    // Ten elements for nine plots. This key is checked after the three edited above, so those have
    // already been read and found good when the body is refused.
    o["human_speedup"] = numbers(10, 0);
    EXPECT_FALSE(data().loadJsonText(text(o)));
    // Zero and not 99: the minimal body loaded first has no "dead" and no "snsstring".
    EXPECT_EQ(data().getDead(), 0);
    EXPECT_EQ(data().getSnsstring(), "");
    EXPECT_EQ(data().getHouseData(0).costup, planned(0, 0));
}

TEST_F(GameDataTest, WhiteSpaceAroundTheValueIsFine) {
    std::string reason;
    // Uses all four white space characters JSON allows. Other bytes after the value are refused,
    // as the "trailing bytes" case shows.
    EXPECT_TRUE(GameData::validate(" \n\t" + text(minimalConfig()) + "\r\n \n", reason)) << reason;
}

TEST_F(GameDataTest, LoadJsonFileFindsTheCachedCopyThroughTheSearchPaths) {
    gametest::LogCapture log;
    EXPECT_FALSE(data().loadJsonFile());
    // A missing file is a normal first start, so it is refused without a log line. front() is
    // evaluated only if the check fails, when there is at least one line.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    picojson::object o = minimalConfig();
    o["dead"] = num(6);
    writable_.write("init.json", text(o));
    // An empty body makes the start-up use the cached init.json, found here through the writable
    // directory, the last of the search paths.
    EXPECT_TRUE(SplashScene::loadConfig(""));
    EXPECT_EQ(data().getDead(), 6);
    EXPECT_TRUE(initAdCalled());

    writable_.write("init.json", "{broken");
    // Unlike a missing file, a broken one is logged, and the values from the earlier load stay.
    EXPECT_FALSE(data().loadJsonFile());
    EXPECT_TRUE(log.contains("json error"));
    EXPECT_EQ(data().getDead(), 6);
}

TEST_F(GameDataTest, TheStartUpSetsUpTheAdsOnlyAfterABodyWasTaken) {
    EXPECT_FALSE(SplashScene::loadConfig(""));  // no cached copy
    EXPECT_FALSE(initAdCalled());
    // Two different refusals follow: a cached copy with one byte too many, then a well-formed body
    // that lacks the required keys.
    writable_.write("init.json", text(minimalConfig()) + "x");
    EXPECT_FALSE(SplashScene::loadConfig(""));
    EXPECT_FALSE(SplashScene::loadConfig("{\"dead\": 1}"));
    EXPECT_FALSE(initAdCalled());
    EXPECT_FALSE(data().isLoaded());
    // The broken init.json is still on disk, so this also shows that a passing body is taken
    // without help from the cache.
    EXPECT_TRUE(SplashScene::loadConfig(text(minimalConfig())));
    EXPECT_TRUE(initAdCalled());
    EXPECT_TRUE(data().isLoaded());
}

TEST_F(GameDataTest, OnlyABodyThatPassesReplacesTheCache) {
    picojson::object good = minimalConfig();
    good["dead"] = num(8);
    ASSERT_TRUE(GameData::cacheDownloaded(text(good)));
    EXPECT_EQ(writable_.read("init.json"), text(good));

    gametest::LogCapture log;
    std::string broken = text(minimalConfig()) + "garbage";
    // The refusal must come before the file is opened for writing, or the good copy would be lost;
    // the read below checks that its bytes are unchanged.
    EXPECT_FALSE(GameData::cacheDownloaded(broken));
    EXPECT_TRUE(log.contains("not cached"));
    EXPECT_EQ(writable_.read("init.json"), text(good));
    picojson::object tooLong = minimalConfig();
    // This body is well-formed JSON and fails only by its twelve elements for nine plots, so the
    // cache must apply the configuration's rules and not just parse the text.
    tooLong["gold_blend"] = numbers(12, 0);
    EXPECT_FALSE(GameData::cacheDownloaded(text(tooLong)));
    EXPECT_EQ(writable_.read("init.json"), text(good));

    // The cached good copy is what the start-up then loads.
    EXPECT_TRUE(data().loadJsonFile());
    EXPECT_EQ(data().getDead(), 8);
}

TEST_F(GameDataTest, HouseDataOutsideThePlotsIsAZeroRecord) {
    ASSERT_TRUE(data().loadJsonText(text(minimalConfig())));
    // Index 9 is the first beyond the plots and -1 the last before them. Index 8 is still valid
    // and gives 10 + 8 = 18, so the limit is not set one too low.
    EXPECT_EQ(data().getHouseData(9).price_ini, 0);
    EXPECT_EQ(data().getHouseData(-1).costup, 0);
    EXPECT_EQ(data().getHouseData(8).price_ini, 18);
}

}  // namespace
