// The rewards played end to end through the automation interface: time away (silent credits,
// the return popup, its video doubling the takings for good, the reminder), interstitial
// opportunities, the boost bought with a video or a share, and Rida's offer and bonus. A first
// run of each test prepares a saved game with the tutorial finished and plots open (the game
// reads values written by `store set` at its next start-up).
#include <gtest/gtest.h>
#include <picojson.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "test_program_runs.h"

namespace fs = std::filesystem;

namespace {

const char* const kStart =
    "clock set 2026-06-01T12:00:00+09:00\n"
    "wait scene MainScene 10\n"
    "frames 2\n";

// Seconds since 1970 of a local time at UTC+9.
double localTime(int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 5;
    tm.tm_mday = 1;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<double>(timegm(&tm)) - 9 * 3600;
}

class RewardScript : public gametest::ProgramRuns {
  protected:
    // A save with the tutorial done and the plots `plots` open at level 1 with what waits at
    // each, plus `more` lines of the script.
    void prepare(const std::vector<std::pair<int, const char*>>& plots,
                 const std::string& more = "") {
        std::string s = "store set tutorial int 5\n";
        for (const auto& p : plots) {
            std::string i = std::to_string(p.first);
            s += "store set house_save_" + i + " int " + i + "\n";
            s += "store set house_level_save_" + i + " int 1\n";
            s += "store set house_resource_save_" + i + " string " + p.second + "\n";
        }
        ASSERT_EQ(run(s + more + "quit\n"), 0) << stderr_;
    }
    // The `state` lines of the last run.
    std::vector<picojson::object> states() const {
        std::vector<picojson::object> out;
        std::istringstream in(stdout_);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] != '{') continue;
            picojson::value v;
            if (picojson::parse(v, line).empty() && v.is<picojson::object>())
                out.push_back(v.get<picojson::object>());
        }
        return out;
    }
    // The methods of `calls` in a state, in order, without the readiness queries.
    static std::vector<std::string> methods(const picojson::object& state) {
        std::vector<std::string> out;
        for (const picojson::value& c : state.at("calls").get<picojson::array>()) {
            std::string m = c.get("method").get<std::string>();
            if (m != "loadMovieCheck") out.push_back(m);
        }
        return out;
    }
    // The effects of a state as "file gain".
    static std::vector<std::string> effects(const picojson::object& state) {
        std::vector<std::string> out;
        for (const picojson::value& e : state.at("audio").get("effects").get<picojson::array>()) {
            std::ostringstream o;
            o << e.get("file").get<std::string>() << " " << e.get("gain").get<double>();
            out.push_back(o.str());
        }
        return out;
    }
    // How often `text` occurs in the last run's output.
    static int count(const std::string& where, const std::string& text) {
        int n = 0;
        for (size_t at = where.find(text); at != std::string::npos; at = where.find(text, at + 1))
            ++n;
        return n;
    }
    // A copy of the configuration host with `edit` applied to init.json; the runs use it.
    void useHost(const std::function<void(picojson::object&)>& edit) {
        fs::path host = root_ / "host";
        fs::copy(VORN_TEST_HOST, host, fs::copy_options::recursive);
        fs::path file = host / "vorn" / "android" / "init.json";
        picojson::value v;
        ASSERT_TRUE(picojson::parse(v, read(file)).empty());
        edit(v.get<picojson::object>());
        std::ofstream(file) << v.serialize();
        extraArgs_ += " --host file://" + host.string() + "/";
    }
};

TEST_F(RewardScript, ShortAbsencesCreditSilentlyLongOnesOpenTheReturnPopup) {
    prepare({{0, "0"}});
    ASSERT_EQ(run(std::string(kStart) +
                  // Ten minutes under the 8-hour cap: one cycle of plot 0 at the background rate
                  // 0.5 (6 x 0.5), no popup.
                  "background\nclock advance 600\nforeground\nstate\nframes 1\n"
                  "expect awaySeconds 600\n"
                  "expect houses.0.resource \"3\"\n"
                  "expect popups []\n"
                  // Thirty hours count as eight; the cycle fills up to its 6, and the popup opens.
                  "background\nclock advance 108000\nforeground\nstate\nframes 1\n"
                  "expect awaySeconds 28800\n"
                  "expect houses.0.resource \"6\"\n"
                  "expect bonusnum \"6\"\n"
                  "expect popups.0.class \"PopupBG\"\n"
                  "key back\n"
                  // 900 s credit silently, 901 s open the popup: what waits counts.
                  "background\nclock advance 900\nforeground\nframes 1\n"
                  "expect awaySeconds 900\n"
                  "expect popups []\n"
                  "background\nclock advance 901\nforeground\nframes 1\n"
                  "expect awaySeconds 901\n"
                  "expect popups.0.class \"PopupBG\"\n"
                  "key back\n"
                  // A clock set back a day credits nothing.
                  "background\nclock set 2026-05-31T12:00:00+09:00\nforeground\nframes 1\n"
                  "expect awaySeconds 0\n"
                  "expect houses.0.resource \"6\"\n"
                  "expect popups []\n"
                  "quit\n"),
              0)
        << stderr_;
    // The return popup comes with its sound; a silent credit has none.
    std::vector<picojson::object> s = states();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(effects(s[0]), std::vector<std::string>{});
    EXPECT_EQ(effects(s[1]),
              (std::vector<std::string>{"sound/level.mp3 0.6", "sound/popup.mp3 0.5"}));
}

TEST_F(RewardScript, TheReturnPopupCountsUpAndItsVideoDoublesTheTakingsForGood) {
    // Plot 0 waits full (6); plot 1 earns 45 x 0.5 while away.
    prepare({{0, "6"}, {1, "0"}});
    ASSERT_EQ(
        run(std::string(kStart) + "video ready off\n"
                                  "background\nclock advance 7200\nforeground\n"
                                  "expect bonusnum \"28\"\n"
                                  "tree popupmenu/*[-1]/popup/description\n"
                                  "frames 1\n"
                                  "tree popupmenu/*[-1]/popup/description\n"
                                  "frames 60\n"
                                  "tree popupmenu/*[-1]/popup/description\n"
                                  // No video ready: the decide button does not react.
                                  "tapnode popupmenu/*[-1]/popup/decide\n"
                                  "state\n"
                                  "video ready on\n"
                                  "frames 1\n"
                                  "tapnode popupmenu/*[-1]/popup/decide\n"
                                  "state\n"
                                  "expect stopped true\n"
                                  "tree popupmenu/*[-1]/popup/decide\n"
                                  "video finish\n"
                                  "frames 1\n"
                                  "expect stopped false\n"
                                  "expect houses.0.resource \"12\"\n"
                                  "expect houses.1.resource \"44\"\n"
                                  "expect bonusnum \"56\"\n"
                                  "tree menu\n"
                                  "frames 60\n"
                                  "tree popupmenu/*[0]/popup/description\n"  // below the message
                                  "quit\n"),
        0)
        << stderr_;
    // The counter rule from the first step on: 0 -> 2 -> 4 ... 28, and on to the doubled 56.
    std::istringstream lines(stdout_);
    std::vector<std::string> shown;
    for (std::string l; std::getline(lines, l);) {
        // The root lines of `tree popupmenu/.../description` (not the indented ones of `tree
        // menu`).
        if (l.rfind("description Text", 0) == 0) shown.push_back(l.substr(l.find("text=")));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"text=\"2.00\"", "text=\"4.00\"", "text=\"28.0\"",
                                               "text=\"56.0\""}));
    std::vector<picojson::object> s = states();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(methods(s[0]).empty());
    EXPECT_EQ(methods(s[1]), std::vector<std::string>{"showMovie"});
    EXPECT_NE(stdout_.find("decide Button hidden"), std::string::npos);
    EXPECT_EQ(count(stdout_, "text=\"回収金が2倍になったよ！\""), 1) << stdout_;

    // Opened again (the clock before the last trip away: nothing more is credited): plot 0 keeps
    // its doubled takings above one cycle's (6); plot 1's 44 lie below its cycle's 45, which
    // its first cycle after the load tops up.
    ASSERT_EQ(run("clock set 2026-06-01T11:00:00+09:00\n"
                  "wait scene MainScene 10\nframes 30\n"
                  "expect houses.0.resource \"12\"\n"
                  "expect houses.1.resource \"45\"\n"
                  "quit\n"),
              0)
        << stderr_;
}

// The credit of a time away and the doubled return each store every plot in one transaction: a
// kill after any of their write points leaves every plot as it was before the action or every
// plot as it is after it.
TEST_F(RewardScript, TheTimeAwayCreditAndTheDoubledReturnAreEachOneStoreTransaction) {
    const std::string script = std::string(kStart) +
                               "background\nclock advance 7200\n"
                               "store writes\nforeground\nstore writes\n"
                               "frames 1\ntapnode popupmenu/*[-1]/popup/decide\n"
                               "store writes\nvideo finish\nframes 1\nstore writes\n"
                               "quit\n";
    const std::string look =
        "store get house_resource_save_1\nstore get house_resource_save_2\n"
        "quit\n";
    prepare({{1, "0"}, {2, "0"}});
    ASSERT_EQ(run(script), 0) << stderr_;
    std::vector<long long> marks;
    {
        std::istringstream in(stdout_);
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.find_first_not_of("0123456789") == std::string::npos)
                marks.push_back(std::stoll(l));
        }
    }
    ASSERT_EQ(marks.size(), 4u) << stdout_;
    ASSERT_GT(marks[1], marks[0] + 1);  // more than one write: two plots at least
    ASSERT_GT(marks[3], marks[2] + 1);
    // Plot 1 earns 45 x 0.5, plot 2 350 x 0.5; the video doubles both.
    struct Stage {
        long long from, to;
        std::string before, after;
    };
    const Stage stages[] = {{marks[0], marks[1], "0\n0\n", "22\n175\n"},
                            {marks[2], marks[3], "22\n175\n", "44\n350\n"}};
    for (const Stage& st : stages) {
        for (long long k = st.from + 1; k <= st.to; ++k) {
            SCOPED_TRACE(k);
            fs::remove_all(root_ / "data");
            prepare({{1, "0"}, {2, "0"}});
            setenv("VORN_STORE_KILL_AT", std::to_string(k).c_str(), 1);
            int status = run(script);
            unsetenv("VORN_STORE_KILL_AT");
            ASSERT_EQ(status, 86) << stderr_;
            ASSERT_EQ(run(look), 0) << stderr_;
            std::string got = stdout_.substr(stdout_.find_first_of("0123456789"));
            got = got.substr(0, got.find_last_of("0123456789") + 1) + "\n";
            EXPECT_EQ(got, k < st.to ? st.before : st.after);
        }
    }
}

TEST_F(RewardScript, AClosedVideoResumesWithoutRewardAndALaterVideoDoublesOnlyTheAmount) {
    prepare({{0, "6"}, {1, "0"}});
    ASSERT_EQ(run(std::string(kStart) +
                  "background\nclock advance 7200\nforeground\nframes 1\n"
                  "expect bonusnum \"28\"\n"
                  "tapnode popupmenu/*[-1]/popup/decide\n"
                  "expect stopped true\n"
                  "video close\n"
                  "frames 1\n"
                  "expect stopped false\n"
                  "expect houses.0.resource \"6\"\n"
                  "expect houses.1.resource \"22\"\n"
                  "expect bonusnum \"28\"\n"
                  "key back\n"
                  // Away again: plot 1 fills to 44, 50 in all. Then away and back at once with
                  // the popup still open: nothing is credited, so its video doubles the amount
                  // shown and adds nothing at the attractions.
                  "background\nclock advance 7200\nforeground\nframes 1\n"
                  "expect bonusnum \"50\"\n"
                  "background\nforeground\nframes 1\n"
                  "expect awaySeconds 0\n"
                  "expect popups.0.class \"PopupBG\"\n"
                  "tapnode popupmenu/*[-1]/popup/decide\n"
                  "video finish\nframes 1\n"
                  "expect bonusnum \"100\"\n"
                  "expect houses.0.resource \"6\"\n"
                  "expect houses.1.resource \"44\"\n"
                  "tree menu\n"
                  "quit\n"),
              0)
        << stderr_;
    EXPECT_EQ(count(stdout_, "text=\"回収金が2倍になったよ！\""), 1);
}

TEST_F(RewardScript, GoingToTheBackgroundSchedulesTheReminderUnlessNotificationsAreOff) {
    prepare({{0, "0"}});
    ASSERT_EQ(run(std::string(kStart) + "state\nbackground\nstate\nquit\n"), 0) << stderr_;
    std::vector<picojson::object> s = states();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(methods(s[1]),
              (std::vector<std::string>{"cancelLocalNotification", "showLocalNotification"}));
    picojson::array calls = s[1].at("calls").get<picojson::array>();
    std::string all = picojson::value(calls).serialize();
    EXPECT_NE(all.find("\"args\":[1],\"method\":\"cancelLocalNotification\""), std::string::npos)
        << all;
    EXPECT_NE(all.find("\"args\":[\"お金が貯まったよ! 売上を回収しよう!\",28800,1],"
                       "\"method\":\"showLocalNotification\""),
              std::string::npos)
        << all;

    ASSERT_EQ(run("store set push bool false\nquit\n"), 0);
    ASSERT_EQ(run(std::string(kStart) + "clock set 2026-06-01T13:00:00+09:00\n"
                                        "state\nbackground\nstate\n"
                                        "store get background_time\nquit\n"),
              0)
        << stderr_;
    s = states();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(methods(s[1]).empty());
    EXPECT_NE(stdout_.find(std::to_string(static_cast<long>(localTime(13, 0, 0)))),
              std::string::npos)
        << stdout_;
}

TEST_F(RewardScript, EveryThirdTripToTheBackgroundIsAnInterstitialThatReachesNoJavaMethod) {
    prepare({{0, "0"}});
    extraArgs_ = " --log-level info";  // the interstitials are only logged
    ASSERT_EQ(run(std::string(kStart) + "state\n"
                                        "background\nforeground\nframes 1\n"
                                        "background\nforeground\nframes 1\n"
                                        "background\nforeground\nframes 1\n"
                                        "state\nquit\n"),
              0)
        << stderr_;
    EXPECT_EQ(count(stderr_, "showInterstitial 0"), 1) << stderr_;
    std::vector<picojson::object> s = states();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].at("interstitials").get<double>(), 3);
    for (const std::string& m : methods(s[1])) EXPECT_NE(m, "showInterstitial");
}

// A `tree` line: the node's name, whether it is visible, its world box and its text.
struct TreeLine {
    std::string name, text;
    bool visible = false;
    float x = 0, y = 0, w = 0, h = 0;
};
std::vector<TreeLine> treeLines(const std::string& out) {
    std::vector<TreeLine> lines;
    static const std::regex kLine(
        R"(^\s*(\S+) \S+ (visible|hidden) x=(-?[0-9.]+) y=(-?[0-9.]+) w=([0-9.]+) h=([0-9.]+)(.*)$)");
    static const std::regex kText(R"RE(text="([^"]*)")RE");
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (!std::regex_match(l, m, kLine)) continue;
        TreeLine t;
        t.name = m[1];
        t.visible = m[2] == "visible";
        t.x = std::stof(m[3]);
        t.y = std::stof(m[4]);
        t.w = std::stof(m[5]);
        t.h = std::stof(m[6]);
        const std::string rest = m[7];
        std::smatch tm;
        if (std::regex_search(rest, tm, kText)) t.text = tm[1];
        lines.push_back(t);
    }
    return lines;
}
bool apart(const TreeLine& a, const TreeLine& b) {
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
}

// The return popup says how long the player was away as it was credited, capped at the
// configured eight hours ("8時間0分"), in minutes alone below an hour; and the message of the
// doubled return lies clear of the amount and the texts around it.
TEST_F(RewardScript, TheReturnPopupSaysTheTimeAwayAndTheDoubledMessageLeavesItsAmountClear) {
    prepare({{0, "6"}, {1, "0"}});
    ASSERT_EQ(run(std::string(kStart) + "video ready on\n"
                                        "background\nclock advance 40000\nforeground\n"
                                        "frames 2\n"
                                        "tree popupmenu/*[-1]/popup/away\n"
                                        "tapnode popupmenu/*[-1]/popup/decide\n"
                                        "video finish\n"
                                        "frames 40\n"
                                        "tree popupmenu\n"
                                        "quit\n"),
              0)
        << stderr_;
    std::vector<TreeLine> lines = treeLines(stdout_);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].name, "away");
    EXPECT_EQ(lines[0].text, "留守にしていた時間 8時間0分");
    const TreeLine* plate = nullptr;
    for (const TreeLine& l : lines)
        if (l.name == "plate" && l.visible) plate = &l;
    ASSERT_NE(plate, nullptr) << stdout_;
    int checked = 0;
    for (auto it = lines.begin() + 1; it != lines.end(); ++it) {  // the `tree popupmenu` part
        const TreeLine& l = *it;
        if (l.name != "description" && l.name != "away" && l.name != "note" && l.name != "label")
            continue;
        ++checked;
        EXPECT_TRUE(apart(*plate, l)) << "the doubled message covers " << l.name;
    }
    EXPECT_EQ(checked, 4);
    EXPECT_NE(stdout_.find("text=\"回収金が2倍になったよ！\""), std::string::npos);

    // Twenty minutes away: minutes alone.
    ASSERT_EQ(run(std::string(kStart) + "background\nclock advance 1200\nforeground\n"
                                        "frames 2\n"
                                        "tree popupmenu/*[-1]/popup/away\n"
                                        "quit\n"),
              0)
        << stderr_;
    lines = treeLines(stdout_);
    ASSERT_EQ(lines.size(), 1u) << stdout_;
    EXPECT_EQ(lines[0].text, "留守にしていた時間 20分");
}

// While a boost runs the banner shows the time left and breathes; once it ends it is as before.
TEST_F(RewardScript, TheBoostBannerShowsTheTimeLeftWhileTheBoostRuns) {
    prepare({{0, "0"}});
    ASSERT_EQ(run(std::string(kStart) + "seconds 1\n"
                                        "tree MainScene/band\n"
                                        "video ready on\n"
                                        "frames 1\n"
                                        "tapnode MainScene/band\n"
                                        "tapnode popupmenu/*[-1]/popup/decide\n"
                                        "clock set 2026-06-01T12:00:00+09:00\n"
                                        "video finish\n"
                                        "seconds 1.5\n"
                                        "tree MainScene/band\n"
                                        "clock advance 60\n"
                                        "frames 1\n"
                                        "tree MainScene/band\n"
                                        "clock advance 240\n"
                                        "frames 2\n"
                                        "expect boost false\n"
                                        "tree MainScene/band\n"
                                        "quit\n"),
              0)
        << stderr_;
    std::vector<TreeLine> lines = treeLines(stdout_);
    std::vector<std::string> left;
    std::vector<TreeLine> bands;
    for (const TreeLine& l : lines) {
        if (l.name == "band") bands.push_back(l);
        if (l.name == "left") left.push_back(l.visible ? l.text : "(hidden)");
    }
    ASSERT_EQ(bands.size(), 4u) << stdout_;
    EXPECT_EQ(left, (std::vector<std::string>{"残り 4:59", "残り 3:59", "(hidden)"}));
    // Before and after it looks the same; while it runs it is larger at some moment of its
    // breath.
    EXPECT_FLOAT_EQ(bands[3].w, bands[0].w);
    EXPECT_FLOAT_EQ(bands[3].h, bands[0].h);
    EXPECT_GT(bands[2].w, bands[0].w);
}

TEST_F(RewardScript, ABoostBoughtWithAVideoOrAShareRunsFiveMinutes) {
    prepare({{0, "0"}});
    const long noon = static_cast<long>(localTime(12, 0, 0));
    ASSERT_EQ(run(std::string(kStart) +
                  "tapnode MainScene/band\n"
                  "expect popups.0.class \"PopupBoost\"\n"
                  "tapnode popupmenu/*[-1]/popup/decide\n"
                  "expect popups []\n"
                  "expect stopped true\n"
                  "clock set 2026-06-01T12:00:00+09:00\n"
                  "video finish\n"
                  "frames 1\n"
                  "expect stopped false\n"
                  "expect boost true\n"
                  "expect boostEnd " +
                  std::to_string(noon + 300) +
                  "\n"
                  // Half the wait, and three times the takings (3 x 6) at the end of a cycle.
                  "expect houses.0.cycleFrames 90\n"
                  "expect audio.music.file \"sound/boost.mp3\"\n"
                  "frames 100\n"
                  "expect houses.0.resource \"18\"\n"
                  // The music notes: six on the left at once, six on the right 15 s later.
                  "tree MainScene/boost\n"
                  "seconds 16\n"
                  "tree MainScene/boost\n"
                  // The banner refuses a new offer while the boost runs.
                  "tapnode MainScene/band\n"
                  "expect popups []\n"
                  "clock set 2026-06-01T12:04:59+09:00\n"
                  "expect boost true\n"
                  // A completed share at 12:03 starts the five minutes again: until 12:08.
                  "clock set 2026-06-01T12:03:00+09:00\n"
                  "java call share (ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V "
                  "0 t u p 0\n"
                  "share done\n"
                  "frames 1\n"
                  "expect boostEnd " +
                  std::to_string(noon + 480) +
                  "\n"
                  "clock set 2026-06-01T12:05:00+09:00\n"
                  "expect boost true\n"
                  "clock set 2026-06-01T12:08:00+09:00\n"
                  "expect boost false\n"
                  "frames 1\n"
                  "expect houses.0.cycleFrames 180\n"
                  // A cancelled share starts nothing.
                  "tapnode MainScene/band\n"
                  "tapnode popupmenu/*[-1]/popup/twitter\n"
                  "expect popups []\n"
                  "share cancel\n"
                  "frames 1\n"
                  "expect boost false\n"
                  "tapnode MainScene/band\n"
                  "tapnode popupmenu/*[-1]/popup/facebook\n"
                  "share done\n"
                  "frames 1\n"
                  "expect boost true\n"
                  "quit\n"),
              0)
        << stderr_;
    // The two trees: 6 notes, then 12, each a random music-note picture.
    const std::regex note("^      onpu Sprite visible .* frame=\"music[0-7]_[0-3]\\.png\"");
    std::vector<int> notes;
    std::istringstream in(stdout_);
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("boost Node", 0) == 0) notes.push_back(0);
        if (!notes.empty() && std::regex_search(l, note)) ++notes.back();
    }
    EXPECT_EQ(notes, (std::vector<int>{6, 12})) << stdout_;
}

TEST_F(RewardScript, AClockBefore1970ShowsNoBoost) {
    prepare({{0, "0"}});
    ASSERT_EQ(run("clock set 1969-12-31T20:00:00Z\n"
                  "wait scene MainScene 10\nframes 2\n"
                  "tapnode MainScene/band\n"
                  "tapnode popupmenu/*[-1]/popup/decide\n"
                  "video finish\nframes 1\n"
                  "expect stopped false\n"
                  "expect boost false\n"
                  "expect boostEnd 0\n"
                  "quit\n"),
              0)
        << stderr_;
}

TEST_F(RewardScript, RidasOfferAndBonus) {
    // Rida at every spawn; plot 0's next level-up costs 1233 + 1 = 1234, and the offer is four
    // times the sum of the next level-up prices.
    useHost([](picojson::object& config) {
        config["dead"] = picojson::value(100.0);
        config["dead_bonus"] = picojson::value(4.0);
        config["levelup_cost_ini"].get<picojson::array>()[0] = picojson::value(1233.0);
    });
    std::string known;
    for (int k = 0; k < 36; ++k)
        known += "store set human_history__" + std::to_string(k) + " bool true\n";
    prepare({{0, "0"}}, known);
    // Where Rida walks after 480 frames (the runs are deterministic).
    const std::string walk =
        "clock set 2026-06-01T12:00:00+09:00\nwait scene MainScene 10\nframes 480\n";
    ASSERT_EQ(run(walk + "state\nquit\n"), 0) << stderr_;
    std::vector<picojson::object> s = states();
    ASSERT_EQ(s.size(), 1u);
    std::string at;
    for (const picojson::value& h : s[0].at("humans").get<picojson::array>()) {
        if (h.get("kind").get<double>() != 36) continue;
        ASSERT_GE(h.get("ai").get<double>(), 2);
        at = std::to_string(h.get("x").get<double>()) + " " +
             std::to_string(h.get("y").get<double>());
    }
    ASSERT_FALSE(at.empty()) << "Rida is not in the park";

    // Declined: the park runs on at once. The back key does the same.
    ASSERT_EQ(run(walk + "tap " + at +
                  "\n"
                  "state\n"
                  "expect popups.0.class \"PopupGold\"\n"
                  "expect stopped true\n"
                  "tree popupmenu/*[-1]/popup/title\n"
                  "tapnode popupmenu/*[-1]/popup/close\n"
                  "expect stopped false\n"
                  "expect popups []\n"
                  "quit\n"),
              0)
        << stderr_;
    EXPECT_NE(stdout_.find("text=\"4.93K\""), std::string::npos) << stdout_;  // 4 936
    s = states();
    ASSERT_EQ(s.size(), 1u);
    std::vector<std::string> played = effects(s[0]);
    EXPECT_NE(std::find(played.begin(), played.end(), "sound/dead.mp3 0.6"), played.end());
    ASSERT_EQ(run(walk + "tap " + at +
                  "\nkey back\n"
                  "expect popups []\nexpect stopped false\nquit\n"),
              0)
        << stderr_;

    // Taken: the video, then the bonus popup; the coins come with its button, or its back key.
    for (const char* take : {"tapnode popupmenu/*[-1]/popup/decide\n", "key back\n"}) {
        ASSERT_EQ(run(walk + "tap " + at +
                      "\n"
                      "tapnode popupmenu/*[-1]/popup/decide\n"
                      "expect deadBonus \"4936\"\n"
                      "expect stopped true\n"
                      "video finish\nframes 2\n"
                      "expect audio.effects [{\"file\": \"sound/deadget.mp3\", \"gain\": 0.6, "
                      "\"pitch\": 1, \"pan\": 0}, {\"file\": \"sound/popup.mp3\", \"gain\": 0.5, "
                      "\"pitch\": 1, \"pan\": 0}]\n"
                      "expect popups.0.class \"PopupBonus\"\n"
                      "expect stopped true\n"
                      "frames 120\n"
                      "expect money \"0\"\n" +
                      take +
                      "expect popups []\n"
                      "expect money \"4936\"\n"
                      "frames 1\n"
                      "expect stopped false\n"
                      "quit\n"),
                  0)
            << take << stderr_;
        ASSERT_EQ(run("store get money\nquit\n"), 0);
        EXPECT_NE(stdout_.find("4936"), std::string::npos);
        ASSERT_EQ(run("store set money string 0\nquit\n"), 0);
    }
}

}  // namespace
