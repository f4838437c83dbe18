// What the automation interface shows of the game, played through the program: the music of
// the day and of the night and the sound of a collection (`state.audio`), the park's day and
// night pictures (`tree`), and the configuration the game took from the served file
// (`state.config`).
#include <gtest/gtest.h>
#include <picojson.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_program_runs.h"

namespace {

class ViewScript : public gametest::ProgramRuns {
  protected:
    // A save with the tutorial done and 10,000 coins (the game reads it at its next start).
    void prepare() {
        ASSERT_EQ(run("store set tutorial int 5\n"
                      "store set money string 10000\n"
                      "quit\n"),
                  0)
            << stderr_;
    }
    // The `state` lines of the last run, in order.
    std::vector<picojson::object> states() const {
        std::vector<picojson::object> out;
        std::istringstream lines(stdout_);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty() || line[0] != '{') continue;
            picojson::value v;
            std::string err = picojson::parse(v, line);
            EXPECT_TRUE(err.empty()) << err;
            if (v.is<picojson::object>()) out.push_back(v.get<picojson::object>());
        }
        return out;
    }
    // The `tree` line of the node named `name` (its first), without the indentation.
    std::string treeLine(const std::string& name) const {
        std::istringstream lines(stdout_);
        std::string line;
        while (std::getline(lines, line)) {
            size_t start = line.find_first_not_of(' ');
            if (start != std::string::npos && line.compare(start, name.size() + 1, name + " ") == 0)
                return line.substr(start);
        }
        return "";
    }
};

picojson::value json(const std::string& text) {
    picojson::value v;
    std::string err = picojson::parse(v, text);
    EXPECT_TRUE(err.empty()) << text << ": " << err;
    return v;
}

// The music follows the clock at start-up: the night runs from 20:00 to 7:00, the music loops
// at volume 0.3.
TEST_F(ViewScript, TheMusicAtStartUpIsTheDaysOrTheNightsAtVolumeThree) {
    prepare();
    struct Case {
        const char* clock;
        const char* music;
        const char* road;
    } cases[] = {
        {"2026-06-01T12:00:00+09:00", "sound/daytime.mp3", "road.png"},
        {"2026-06-01T06:59:00+09:00", "sound/nighttime.mp3", "road_1.png"},
        {"2026-06-01T07:00:00+09:00", "sound/daytime.mp3", "road.png"},
        {"2026-06-01T20:00:00+09:00", "sound/nighttime.mp3", "road_1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        ASSERT_EQ(run(std::string("clock set ") + c.clock +
                      "\nwait scene MainScene 10\n"
                      "frames 2\n"
                      "expect audio.music {\"file\": \"" +
                      c.music +
                      "\", \"volume\": 0.3, \"paused\": false}\n"
                      "tree road\n"
                      "quit\n"),
                  0)
            << stderr_;
        EXPECT_NE(treeLine("road").find(std::string(" frame=\"") + c.road + "\" "),
                  std::string::npos)
            << treeLine("road");
    }
}

// One day in the park: the collection's sound, each read of the state taking the sounds since
// the read before; at 20:00 the night music and pictures; in the background the music pauses.
TEST_F(ViewScript, ACollectionSoundsOnceAndTheNightBringsItsMusicAndPictures) {
    prepare();
    ASSERT_EQ(run("clock set 2026-06-01T19:50:00+09:00\n"
                  "wait scene MainScene 10\n"
                  "video ready off\n"
                  "frames 2\n"
                  "tapnode MainScene/a0/*/stageparts/newBoard/NewButton\n"
                  "frames 200\n"
                  "state\n"  // 0: the opening's sounds
                  "expect houses.0.resource \"6\"\n"
                  "tap 108 420\n"
                  "state\n"  // 1: the collection
                  "expect money \"10006\"\n"
                  "expect audio.effects []\n"
                  "state\n"  // 2: nothing since
                  "tree gate\n"
                  "clock set 2026-06-01T20:00:00+09:00\n"
                  "frames 2\n"
                  "state\n"  // 3: the night
                  "tree gate\n"
                  "background\n"
                  "frames 2\n"
                  "state\n"  // 4: away
                  "foreground\n"
                  "frames 2\n"
                  "state\n"  // 5: back
                  "quit\n"),
              0)
        << stderr_;
    std::vector<picojson::object> st = states();
    ASSERT_EQ(st.size(), 6u) << stdout_;
    auto audio = [&](size_t i) -> picojson::object& {
        return st[i]["audio"].get<picojson::object>();
    };

    // The opening played its sound (and the popup's) before the collection.
    const picojson::array& opening = audio(0)["effects"].get<picojson::array>();
    ASSERT_FALSE(opening.empty());
    EXPECT_EQ(opening.front().get("file").to_str(), "sound/open.mp3");
    EXPECT_EQ(opening.front().get("gain"), json("0.9"));

    EXPECT_EQ(audio(1)["effects"],
              json(R"([{"file": "sound/result.mp3", "gain": 0.3, "pitch": 1, "pan": 0}])"));
    EXPECT_EQ(audio(2)["effects"], json("[]"));
    EXPECT_EQ(audio(2)["music"],
              json(R"({"file": "sound/daytime.mp3", "volume": 0.3, "paused": false})"));

    EXPECT_EQ(audio(3)["music"],
              json(R"({"file": "sound/nighttime.mp3", "volume": 0.3, "paused": false})"));
    EXPECT_EQ(audio(4)["music"],
              json(R"({"file": "sound/nighttime.mp3", "volume": 0.3, "paused": true})"));
    EXPECT_EQ(audio(5)["music"],
              json(R"({"file": "sound/nighttime.mp3", "volume": 0.3, "paused": false})"));

    // The gate's lamp: hidden by day, lit at night (the second `tree gate`).
    std::istringstream lines(stdout_);
    std::string line;
    std::vector<std::string> lamps;
    while (std::getline(lines, line)) {
        if (line.rfind("  light Sprite ", 0) == 0) lamps.push_back(line);
    }
    ASSERT_EQ(lamps.size(), 2u) << stdout_;
    EXPECT_NE(lamps[0].find(" hidden "), std::string::npos) << lamps[0];
    EXPECT_NE(lamps[1].find(" visible "), std::string::npos) << lamps[1];
    EXPECT_NE(lamps[1].find(" frame=\"gatelight.png\" "), std::string::npos) << lamps[1];
}

// The configuration the game took is the served file's, key for key; the share text is the
// variant of the device's language. A start that finds no configuration shows none.
TEST_F(ViewScript, TheConfigurationTakenIsTheServedFileKeyForKey) {
    std::ifstream in(std::string(VORN_TEST_HOST) + "/vorn/android/init.json");
    std::string body((std::istreambuf_iterator<char>(in)), {});
    picojson::value served = json(body);
    ASSERT_TRUE(served.is<picojson::object>());
    const picojson::object& file = served.get<picojson::object>();

    const char* lang = std::getenv("LANG");
    std::string savedLang = lang ? lang : "";
    struct Case {
        const char* lang;
        const char* shareKey;
    } cases[] = {
        {"ja_JP.UTF-8", "snsstring"},
        {"en_US.UTF-8", "snsstringeng"},
        {"ko_KR.UTF-8", "snsstringkol"},
        {"zh_CN.UTF-8", "snsstringchi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        setenv("LANG", c.lang, 1);
        ASSERT_EQ(run("wait scene MainScene 10\nstate\nquit\n"), 0) << stderr_;
        std::vector<picojson::object> st = states();
        ASSERT_EQ(st.size(), 1u);
        ASSERT_TRUE(st[0]["config"].is<picojson::object>()) << st[0]["config"].serialize();
        const picojson::object& config = st[0]["config"].get<picojson::object>();
        size_t compared = 0;
        for (const auto& kv : file) {
            if (kv.first.rfind("snsstring", 0) == 0) continue;  // the share texts: below
            auto it = config.find(kv.first);
            ASSERT_NE(it, config.end()) << kv.first;
            EXPECT_EQ(it->second, kv.second) << kv.first;
            ++compared;
        }
        ASSERT_TRUE(file.count(c.shareKey));
        ASSERT_TRUE(config.count("snsstring"));
        EXPECT_EQ(config.at("snsstring"), file.at(c.shareKey));
        // Nothing else: the file's keys less the three variants not taken as such.
        EXPECT_EQ(config.size(), compared + 1);
    }
    if (lang) {
        setenv("LANG", savedLang.c_str(), 1);
    } else {
        unsetenv("LANG");
    }

    // No file at the host and none cached: the retry alert, and no configuration.
    std::filesystem::remove_all(root_ / "data");
    extraArgs_ = " --host file://" + (root_ / "nohost").string() + "/";
    ASSERT_EQ(run("frames 120\nwait alert 5\nstate\nquit\n"), 0) << stderr_;
    std::vector<picojson::object> st = states();
    ASSERT_EQ(st.size(), 1u);
    EXPECT_EQ(st[0]["scene"].to_str(), "SplashScene");
    EXPECT_TRUE(st[0]["config"].is<picojson::null>()) << st[0]["config"].serialize();
}

}  // namespace
