// The park as the player sees and hears it, played through the program: the night's tint on
// what is drawn (the lights stay bright), Rida waiting for the smile change keeping the touch
// he takes from plot 8 behind him, the settings' sound-effect and music switches (stored,
// applied at once, kept across a restart), and the one line a machine without sound logs.
#include <gtest/gtest.h>
#include <picojson.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "test_program_runs.h"

namespace {

class ParkLooks : public gametest::ProgramRuns {
  protected:
    // A save with the tutorial and the smile-change hints done and every plot open at `level`.
    void prepare(int level, const std::string& lines = "") {
        std::string script =
            "store set tutorial int 5\nstore set tutorial_etc0 int 4\n"
            "store set money string 1000\n";
        for (int p = 0; p < 9; ++p) {
            script += "store set house_save_" + std::to_string(p) + " int " + std::to_string(p) +
                      "\nstore set house_level_save_" + std::to_string(p) + " int " +
                      std::to_string(level) + "\n";
        }
        ASSERT_EQ(run(script + lines + "quit\n"), 0) << stderr_;
    }
    // Every `state` line the last run printed, in order.
    std::vector<picojson::object> states() const {
        std::vector<picojson::object> out;
        std::istringstream in(stdout_);
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] != '{') continue;
            picojson::value v;
            if (picojson::parse(v, line).empty() && v.is<picojson::object>())
                out.push_back(v.get<picojson::object>());
        }
        return out;
    }
    // The lines of the last run's output that start (after the indentation) with `name `.
    std::vector<std::string> treeLines(const std::string& name) const {
        std::vector<std::string> out;
        std::istringstream in(stdout_);
        for (std::string line; std::getline(in, line);) {
            const size_t start = line.find_first_not_of(' ');
            if (start != std::string::npos && line.compare(start, name.size() + 1, name + " ") == 0)
                out.push_back(line);
        }
        return out;
    }
    static std::string field(const std::string& line, const std::string& key) {
        std::smatch m;
        if (!std::regex_search(line, m, std::regex(" " + key + "=(\"[^\"]*\"|\\S+)"))) return "";
        return m[1];
    }
};

const char* const kDay = "#ffffff";
const char* const kNight = "#96a0d7";

// A script that prints `listing` by day (19:59:58), at night from 20:00 (then runs `atNight`)
// and by day again from 7:00, and quits.
std::string dayNightDay(const std::string& listing, const std::string& atNight = "") {
    return "clock set 2026-12-22T19:59:50+09:00\n"
           "wait scene MainScene 10\n"
           "seconds 8\n"
           "expect night false\n" +
           listing +
           "seconds 10\n"  // 20:00: night
           "expect night true\n" +
           listing + atNight +
           "clock set 2026-12-23T06:59:58+09:00\n"
           "seconds 4\n"  // 7:00: day again
           "expect night false\n" +
           listing + "quit\n";
}

// The rides, their bases, the guests and the awning are tinted from 20:00 to 7:00; the lit
// stands, the gate's lights and the fence's lamps (pictures of their own) are not.
TEST_F(ParkLooks, NightTintsTheRidesBasesGuestsAndAwningButNotTheLights) {
    prepare(60);
    const std::string tree = "tree MainScene\ntree menu/menu_ui/CommonStatus\n";
    ASSERT_EQ(run(dayNightDay(tree)), 0) << stderr_;
    const std::vector<std::string> houses = treeLines("house"), squares = treeLines("square");
    const std::vector<std::string> bars = treeLines("bar");
    ASSERT_EQ(houses.size(), 27u);  // nine rides, three times
    ASSERT_EQ(squares.size(), 27u);
    ASSERT_EQ(bars.size(), 3u);
    const char* const expected[] = {kDay, kNight, kDay};
    for (int look = 0; look < 3; ++look) {
        SCOPED_TRACE(look);
        for (int p = 0; p < 9; ++p) {
            EXPECT_EQ(field(houses[look * 9 + p], "color"), expected[look]) << houses[look * 9 + p];
            EXPECT_EQ(field(squares[look * 9 + p], "color"), expected[look]);
        }
        EXPECT_EQ(field(bars[look], "color"), expected[look]);
    }
    // The guests that walk in at night take the tint as well.
    std::istringstream in(stdout_);
    int look = -1, guests[3] = {0, 0, 0};
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("MainScene Node ", 0) == 0) ++look;
        if (look < 0 || line.find(" Human ") == std::string::npos) continue;
        ++guests[look];
        EXPECT_EQ(field(line, "color"), expected[look]) << line;
    }
    EXPECT_GT(guests[1], 0);
    // The lights are shown at night, untinted.
    const std::vector<std::string> lights = treeLines("light");
    ASSERT_EQ(lights.size(), 12u);  // two stands, the gate and its sign, three times
    for (size_t i = 0; i < lights.size(); ++i) {
        EXPECT_EQ(field(lights[i], "color"), kDay) << lights[i];
        EXPECT_EQ(lights[i].find(i / 4 == 1 ? " visible " : " hidden ") != std::string::npos, true)
            << lights[i];
    }
}

// The lamps and lit windows drawn in a ride's picture are a layer of their own over it: shown
// untinted at night on every open ride, showing the layer of the frame the ride shows (of its
// own version), and hidden by day. Before the first night the board has no such layer, so the
// day's listing is as it always was; an empty plot shows none.
TEST_F(ParkLooks, TheRidesLampsStayBrightAtNightAndAreHiddenByDay) {
    prepare(60, "store set house_save_8 int -1\nstore set house_level_save_8 int 0\n");
    const std::string tree = "tree MainScene\n";
    ASSERT_EQ(run(dayNightDay(tree, "seconds 1\n" + tree)), 0) << stderr_;
    // Each listing's "house" and "lamps" lines, in order, and the picture each lamps is on.
    std::vector<std::vector<std::string>> houses, lamps, pictures;
    std::istringstream in(stdout_);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("MainScene Node ", 0) == 0) {
            houses.emplace_back();
            lamps.emplace_back();
            pictures.emplace_back();
        }
        if (houses.empty()) continue;
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        if (line.compare(start, 6, "house ") == 0) houses.back().push_back(line);
        if (line.compare(start, 6, "lamps ") == 0) {
            // Under its ride's picture: paired with the "house" line just above it.
            lamps.back().push_back(line);
            pictures.back().push_back(houses.back().empty() ? "" : houses.back().back());
        }
    }
    ASSERT_EQ(houses.size(), 4u);
    EXPECT_TRUE(lamps[0].empty()) << lamps[0][0];  // the first day: no layer yet
    for (int look = 1; look <= 3; ++look) {
        SCOPED_TRACE(look);
        ASSERT_EQ(houses[look].size(), 9u);
        ASSERT_EQ(lamps[look].size(), 8u);  // the eight open rides; plot 8 is empty
        for (int p = 0; p < 8; ++p) {
            const std::string& lamp = lamps[look][p];
            EXPECT_EQ(field(lamp, "color"), kDay) << lamp;
            EXPECT_EQ(lamp.find(look < 3 ? " visible " : " hidden ") != std::string::npos, true)
                << lamp;
            // The layer of the very frame the ride shows: "attraction6_2_5.png" has its lamps
            // in "attractionlight6_2_5.png".
            const std::string& picture = pictures[look][p];
            std::string frame = field(picture, "frame");
            ASSERT_EQ(frame.rfind("\"attraction", 0), 0u) << picture;
            EXPECT_EQ(field(lamp, "frame"), "\"attractionlight" + frame.substr(11)) << lamp;
            EXPECT_EQ(field(picture, "color"), look < 3 ? kNight : kDay) << picture;
        }
    }
    // The animation moved between the two night listings, and the lamps with it.
    EXPECT_NE(field(lamps[1][6], "frame"), field(lamps[2][6], "frame"));
}

// Rida waits at the top right once the score reaches 100; a touch on him opens his offer and
// is his alone: plot 8 behind him keeps its takings (a tap once collected them too), and his
// picture leaves plot 8's takings and gauge uncovered.
TEST_F(ParkLooks, ATouchOnRidaOpensHisOfferAndCollectsNothing) {
    prepare(999, "store set house_resource_save_8 string 5000\n");
    ASSERT_EQ(run("clock set 2026-06-01T12:00:00+09:00\n"
                  "wait scene MainScene 10\n"
                  "video ready off\n"
                  "seconds 3\n"
                  "tree MainScene/dead\n"
                  "tree MainScene/a8/*/stageparts\n"
                  "state\n"
                  "tapnode MainScene/dead\n"
                  "state\n"
                  "quit\n"),
              0)
        << stderr_;
    const std::vector<picojson::object> s = states();
    ASSERT_EQ(s.size(), 2u);
    auto plot8 = [](const picojson::object& state) {
        return state.at("houses").get<picojson::array>()[8].get<picojson::object>();
    };
    const std::string waiting = plot8(s[0]).at("resource").get<std::string>();
    EXPECT_NE(waiting, "0");
    EXPECT_EQ(plot8(s[1]).at("resource").get<std::string>(), waiting);
    EXPECT_EQ(s[1].at("money").get<std::string>(), s[0].at("money").get<std::string>());
    const picojson::array& popups = s[1].at("popups").get<picojson::array>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].get<picojson::object>().at("class").get<std::string>(), "PopupChange");

    // No box of Rida meets the box of plot 8's takings or of its gauge.
    struct Box {
        double x, y, w, h;
    };
    auto box = [&](const std::string& line) {
        return Box{std::stod(field(line, "x")), std::stod(field(line, "y")),
                   std::stod(field(line, "w")), std::stod(field(line, "h"))};
    };
    auto meet = [](const Box& a, const Box& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    const std::vector<std::string> rida = treeLines("dead");
    ASSERT_FALSE(rida.empty());
    ASSERT_NE(rida[0].find(" visible "), std::string::npos) << rida[0];
    const Box r = box(rida[0]);
    for (const char* part : {"res", "coin", "Bar_Bg"}) {
        const std::vector<std::string> lines = treeLines(part);
        ASSERT_FALSE(lines.empty()) << part;
        EXPECT_FALSE(meet(r, box(lines[0]))) << rida[0] << "\n" << lines[0];
    }
}

// The two switches of the settings: on by default, stored, applied at once (off: the state's
// audio plays nothing), kept across a restart.
TEST_F(ParkLooks, TheSoundSwitchesSilenceEffectsAndMusicAndAreKept) {
    prepare(1);
    const std::string page = "etc_menu/popup/tab_4/";
    ASSERT_EQ(run("clock set 2026-06-01T12:00:00+09:00\n"
                  "wait scene MainScene 10\n"
                  "frames 2\n"
                  "expect audio.music.file \"sound/daytime.mp3\"\n"
                  "open list 4\n"
                  "state\n"
                  "tree " +
                  page +
                  "sebutton00\n"
                  "tapnode " +
                  page +
                  "sebutton01\n"
                  "expect audio.effects []\n"
                  "tapnode etc_menu/popup/tab_button/button_2\n"
                  "tapnode etc_menu/popup/tab_button/button_4\n"
                  "expect audio.effects []\n"
                  "tapnode " +
                  page +
                  "musicbutton01\n"
                  "expect audio.music null\n"
                  "tree " +
                  page +
                  "sebutton00\n"
                  "tree " +
                  page +
                  "musicbutton01\n"
                  "store get sound_effects\n"
                  "store get sound_music\n"
                  "quit\n"),
              0)
        << stderr_;
    std::vector<std::string> on = treeLines("sebutton00");
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(field(on[0], "frame"), "\"NotificationON_0.png\"");  // lit: on by default
    EXPECT_EQ(field(on[1], "frame"), "\"NotificationON_1.png\"");  // dimmed once off
    EXPECT_EQ(field(treeLines("musicbutton01")[0], "frame"), "\"NotificationOFF_0.png\"");
    EXPECT_NE(stdout_.find("false\nfalse\n"), std::string::npos) << stdout_;

    // The next start keeps both off, until they are switched on again.
    ASSERT_EQ(run("clock set 2026-06-01T12:10:00+09:00\n"
                  "wait scene MainScene 10\n"
                  "frames 2\n"
                  "expect audio.music null\n"
                  "open list 4\n"
                  "expect audio.effects []\n"
                  "tree " +
                  page +
                  "sebutton01\n"
                  "tapnode " +
                  page +
                  "musicbutton00\n"
                  "expect audio.music.file \"sound/daytime.mp3\"\n"
                  "tapnode " +
                  page +
                  "sebutton00\n"
                  "expect audio.effects "
                  "[{\"file\": \"sound/tab.mp3\", \"gain\": 0.7, \"pitch\": 1, \"pan\": 0}]\n"
                  "store get sound_effects\n"
                  "store get sound_music\n"
                  "quit\n"),
              0)
        << stderr_;
    EXPECT_EQ(field(treeLines("sebutton01")[0], "frame"), "\"NotificationOFF_0.png\"");
    EXPECT_NE(stdout_.find("true\ntrue\n"), std::string::npos) << stdout_;
}

// Without a usable sound device the game says so in one line of its own: the sound library's
// own complaints (eight lines of ALSA's on a machine without a card) are not printed. An empty
// ALSA configuration makes the device unusable on any machine.
TEST_F(ParkLooks, WithoutASoundDeviceOneLineIsLogged) {
    const std::filesystem::path empty = root_ / "alsa.conf";
    std::ofstream(empty).flush();
    struct Env {
        const char* name;
        std::string saved;
        bool had;
    } env[] = {{"SDL_AUDIODRIVER", "", false}, {"ALSA_CONFIG_PATH", "", false}};
    for (Env& e : env) {
        const char* v = std::getenv(e.name);
        e.had = v != nullptr;
        if (v) e.saved = v;
    }
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", empty.c_str(), 1);
    const int status = run("wait scene MainScene 10\nframes 2\nquit\n");
    for (const Env& e : env) {
        if (e.had) {
            setenv(e.name, e.saved.c_str(), 1);
        } else {
            unsetenv(e.name);
        }
    }
    ASSERT_EQ(status, 0) << stderr_;
    EXPECT_EQ(stderr_.find("ALSA lib"), std::string::npos) << stderr_;
    int audioLines = 0;
    std::istringstream in(stderr_);
    for (std::string line; std::getline(in, line);)
        audioLines += line.find("[Audio]") != std::string::npos;
    EXPECT_EQ(audioLines, 1) << stderr_;
}

}  // namespace
