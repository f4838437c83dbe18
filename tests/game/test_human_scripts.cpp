// Guests played end to end through the automation interface: a saved game with the tutorial
// finished and plot 0 open is prepared by one run, and the next run (the game reads the store
// at its start-up) lets the guests walk in, meets one, closes popups with the back key,
// declines the quit question and sends a known guest onto its attraction. The script's frames
// are counted from the moment the main scene runs, so each check lands on the frame the rules
// give; the test reads the `state` lines the script prints.
#include <gtest/gtest.h>
#include <picojson.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "test_program_runs.h"

namespace fs = std::filesystem;

namespace {

// A script whose frames are counted: at(n) runs frames up to frame n (after the main scene
// started), tap and key back take the frames the automation interface gives them.
class Script {
  public:
    Script() {
        text_ =
            "clock set 2026-06-01T12:00:00+09:00\n"
            "wait scene MainScene 10\n"
            "video ready off\n";  // no Rida: only the park's own guests come
    }
    Script& at(int frame) {
        if (frame > now_) text_ += "frames " + std::to_string(frame - now_) + "\n";
        now_ = std::max(now_, frame);
        return *this;
    }
    Script& state(const std::string& label) {
        text_ += "state\n";
        labels_.push_back(label);
        return *this;
    }
    Script& line(const std::string& l) {
        text_ += l + "\n";
        return *this;
    }
    Script& tap(float x, float y) {
        text_ += "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
        now_ += 2;
        return *this;
    }
    // A touch down (no frame passes).
    Script& down(float x, float y) {
        text_ += "touch down " + std::to_string(x) + " " + std::to_string(y) + "\n";
        return *this;
    }
    Script& up(float x, float y) {
        text_ += "touch up " + std::to_string(x) + " " + std::to_string(y) + "\n";
        return *this;
    }
    Script& back() {
        text_ += "key back\n";
        now_ += 1;
        return *this;
    }
    int now() const { return now_; }
    std::string text() const { return text_ + "quit\n"; }
    const std::vector<std::string>& labels() const { return labels_; }

  private:
    std::string text_;
    int now_ = 0;
    std::vector<std::string> labels_;
};

class GuestScript : public gametest::ProgramRuns {
  protected:
    // The `state` lines of the last run, by the labels the script gave them.
    std::map<std::string, picojson::object> states(const Script& s) const {
        std::map<std::string, picojson::object> out;
        std::istringstream lines(stdout_);
        std::string line;
        size_t i = 0;
        while (std::getline(lines, line)) {
            if (line.empty() || line[0] != '{' || i >= s.labels().size()) continue;
            picojson::value v;
            if (!picojson::parse(v, line).empty() || !v.is<picojson::object>()) continue;
            if (!v.get<picojson::object>().count("humans")) continue;
            out[s.labels()[i++]] = v.get<picojson::object>();
        }
        return out;
    }
};

const picojson::array& humans(const picojson::object& st) {
    return st.at("humans").get<picojson::array>();
}
const picojson::object& guest(const picojson::object& st, size_t i) {
    return humans(st).at(i).get<picojson::object>();
}
double num(const picojson::object& o, const std::string& key) {
    return o.at(key).get<double>();
}
const picojson::object& house(const picojson::object& st, size_t i) {
    return st.at("houses").get<picojson::array>().at(i).get<picojson::object>();
}

// The park root lies 100 units above the screen's bottom: a path node at (x, y) in the park is
// at (x, y + 100) on the screen, where `state` reports the guests.
struct Point {
    float x, y;
};
Point screen(float x, float y) {
    return {x, y + 100};
}

// Frame numbers of the run below, from the rules: a guest spawns every 60 frames from frame 59
// (guest k, counted from 1, at 59 + 60 (k - 1)); its fade-in of 60 frames starts in that frame,
// so it starts walking at the end of frame spawn + 59, and then walks 300 frames to "move0",
// 30 to "move1" and 300 to each path point of its area, area k mod 3.
int spawn(int k) {
    return 59 + 60 * (k - 1);
}
int reaches(int k, int leg) {  // leg 0 "move0", 1 "move1", 2..4 the area's points 0..2
    int t = spawn(k) + 59 + 300;
    if (leg >= 1) t += 30;
    if (leg >= 2) t += 300 * (leg - 1);
    return t;
}

TEST_F(GuestScript, GuestsWalkInMeetTheBackKeyAndSpeedUpTheirAttraction) {
    ASSERT_EQ(run("store set tutorial int 5\n"
                  "store set house_save_0 int 0\n"
                  "store set house_level_save_0 int 1\n"
                  "quit\n"),
              0)
        << stderr_;

    // Path points in the park: the avenue, then per area k the three points.
    const Point move0 = screen(320, 120), move1 = screen(320, 140);
    const Point area1[3] = {screen(214, 170), screen(214, 420), screen(320, 420)};
    const Point area2[3] = {screen(426, 170), screen(426, 670), screen(320, 670)};
    const Point area0[3] = {screen(320, 170), screen(180, 172), screen(470, 168)};

    Script s;
    s.at(spawn(1)).state("spawned");
    s.at(reaches(1, 0)).state("1 move0");
    s.at(reaches(1, 1)).state("1 move1");
    s.at(reaches(1, 2)).state("1 point0");
    s.at(reaches(2, 2)).state("2 point0");
    s.at(reaches(3, 2)).state("3 point0");

    // Guest 1 (area 1) half-way up the left footpath, alone within 100 units: a first meeting
    // as the touch goes down. (The park hears the touch again as it is lifted; it is lifted far
    // from the guests, so that the check sees the meeting alone.)
    s.at(898).down(214, 395).at(899).state("met").up(600, 900);
    s.line("store get human_history__0");
    s.line("tree popupmenu");
    // Two popups; the back key closes the topmost only, then the other, then asks.
    s.line("open house 0 1").state("two popups");
    s.back().state("one popup");
    s.back().state("no popup");
    s.back().state("asking");
    s.line("alert 1").state("declined");

    s.at(reaches(2, 3)).state("2 point1");
    s.at(reaches(3, 3)).state("3 point1");
    s.at(reaches(4, 3)).state("4 point1");

    // Guest 7 (area 1, kind 0, now known) half-way up the footpath: first plot 0's waiting
    // takings are collected (its gauge starts again), then the guest is touched and followed
    // frame by frame until it has landed.
    s.at(1240).tap(50, 430);
    s.at(1258).state("before touch").tap(214, 395);
    int touched = s.now();
    s.state("touched");
    for (int i = 0; i < 80; ++i) s.at(touched + 1 + i).state("jump " + std::to_string(i));
    s.at(reaches(3, 4)).state("3 point2");

    ASSERT_EQ(run(s.text()), 0) << stderr_;
    auto st = states(s);
    ASSERT_EQ(st.size(), s.labels().size()) << stdout_.substr(0, 2000);

    // --- walking in
    ASSERT_EQ(humans(st["spawned"]).size(), 1u);
    EXPECT_EQ(guest(st["spawned"], 0).at("name").get<std::string>(), "スリル少年タクミ");
    EXPECT_NEAR(num(guest(st["spawned"], 0), "x"), 320, 0.01);
    EXPECT_NEAR(num(guest(st["spawned"], 0), "y"), 116, 0.01);  // "start"
    struct Reach {
        const char* label;
        size_t guest;
        Point at;
        int ai;  // the state it is in once there
    };
    const Reach reached[] = {
        {"1 move0", 0, move0, 1},     {"1 move1", 0, move1, 2},     {"1 point0", 0, area1[0], 3},
        {"2 point0", 1, area2[0], 3}, {"3 point0", 2, area0[0], 3}, {"2 point1", 1, area2[1], 4},
        {"3 point1", 2, area0[1], 4}, {"4 point1", 3, area1[1], 4}, {"3 point2", 2, area0[2], 5},
    };
    for (const Reach& r : reached) {
        SCOPED_TRACE(r.label);
        const picojson::object& g = guest(st[r.label], r.guest);
        EXPECT_NEAR(num(g, "x"), r.at.x, 0.01);
        EXPECT_NEAR(num(g, "y"), r.at.y, 0.01);
        EXPECT_EQ(num(g, "ai"), r.ai);
    }

    // --- the first meeting: 4 x the next level-up price of plot 0 at level 1 (10), the popup
    // with the speed-up sentence, the bonus and the guest's name, and the "new" balloon.
    EXPECT_EQ(st["met"].at("money").get<std::string>(), "40");
    EXPECT_EQ(picojson::value(st["met"].at("popups")).serialize(),
              R"([{"class":"Popup","layout":"NewPopup.csb"}])");
    EXPECT_EQ(num(guest(st["met"], 0), "mental"), 9);
    EXPECT_EQ(num(guest(st["met"], 0), "ai"), 4);  // it went on to its next path point
    EXPECT_NE(stdout_.find("text=\"キャラに触れるとジェットコースターの時間が0.5秒経過する\""),
              std::string::npos);
    EXPECT_NE(stdout_.find("text=\"40.0\""), std::string::npos);  // the coins credited
    EXPECT_NE(stdout_.find("text=\"スリル少年タクミ\""), std::string::npos);

    // --- the back key
    EXPECT_EQ(picojson::value(st["two popups"].at("popups")).serialize(),
              R"([{"class":"Popup","layout":"NewPopup.csb"},)"
              R"({"class":"PopupHouse","layout":"popup.csb"}])");
    EXPECT_EQ(picojson::value(st["one popup"].at("popups")).serialize(),
              R"([{"class":"Popup","layout":"NewPopup.csb"}])");
    EXPECT_EQ(picojson::value(st["no popup"].at("popups")).serialize(), "[]");
    EXPECT_TRUE(st["no popup"].at("alerts").get<picojson::array>().empty());
    const picojson::array& alerts = st["asking"].at("alerts").get<picojson::array>();
    ASSERT_EQ(alerts.size(), 1u);
    const picojson::object& alert = alerts[0].get<picojson::object>();
    EXPECT_EQ(alert.at("title").get<std::string>(), "アプリを終了しますか？");
    EXPECT_EQ(picojson::value(alert.at("buttons")).serialize(), R"(["はい","いいえ"])");
    EXPECT_TRUE(st["declined"].at("alerts").get<picojson::array>().empty());
    EXPECT_EQ(st["declined"].at("scene").get<std::string>(), "MainScene");
    EXPECT_FALSE(st["declined"].at("stopped").get<bool>());

    // --- the known guest's jump: it lands on plot 0's centre, (13, 200) + half the board's
    // 190 x 190, and that frame advances the cycle by its 30 frames plus the one every call
    // adds, on top of the frame's own one.
    EXPECT_EQ(num(guest(st["touched"], 6), "ai"), 7);
    int landing = -1;
    double before = num(house(st["touched"], 0), "progress");
    for (int i = 0; i < 80 && landing < 0; ++i) {
        const picojson::object& now = st["jump " + std::to_string(i)];
        double progress = num(house(now, 0), "progress");
        const picojson::object& g = guest(now, 6);
        if (num(g, "ai") == 8) {
            landing = i + 1;
            EXPECT_EQ(progress - before, 32) << i;
            EXPECT_NEAR(num(g, "x"), 108, 0.01);
            EXPECT_NEAR(num(g, "y"), 395, 0.01);
        } else {
            EXPECT_EQ(progress - before, 1) << i;
            EXPECT_EQ(num(g, "ai"), 7) << i;
        }
        before = progress;
    }
    EXPECT_GE(landing, 36);
    EXPECT_LE(landing, 72);
    // Nobody else was touched: the six others still walk or wander.
    for (size_t i = 0; i < 6; ++i) EXPECT_LE(num(guest(st["touched"], i), "ai"), 6) << i;
}

// An hour of play: a guest comes every second and each leaves a little later; at every
// ten minutes the guest list is exactly the guests walking in the park (`tree` of "area").
TEST_F(GuestScript, OverAnHourTheGuestListIsTheCrowdInThePark) {
    ASSERT_EQ(run("store set tutorial int 5\n"
                  "store set house_save_0 int 0\n"
                  "store set house_level_save_0 int 1\n"
                  "quit\n"),
              0)
        << stderr_;
    Script s;
    for (int minutes = 10; minutes <= 60; minutes += 10) {
        s.at(minutes * 3600).state(std::to_string(minutes)).line("tree MainScene/area");
    }
    ASSERT_EQ(run(s.text()), 0) << stderr_;
    auto st = states(s);
    ASSERT_EQ(st.size(), 6u);
    // The walking guests of each `tree`, in the order of the states.
    std::vector<size_t> walking;
    std::istringstream lines(stdout_);
    std::string line;
    bool inTree = false;
    while (std::getline(lines, line)) {
        if (line.rfind("area Node", 0) == 0) {
            walking.push_back(0);
            inTree = true;
        } else if (line.empty() || line[0] != ' ') {
            inTree = false;
        } else if (inTree && line.find(" Human ") != std::string::npos) {
            ++walking.back();
        }
    }
    ASSERT_EQ(walking.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        std::string label = std::to_string(10 * (i + 1));
        SCOPED_TRACE(label);
        EXPECT_EQ(humans(st[label]).size(), walking[i]);
        EXPECT_GT(walking[i], 0u);
    }
}

}  // namespace
