// Recordings: a run written as a script (--record) replays headless from the copy of the save
// folder it started from to the same state and picture. A window session under Xvfb driven by
// synthetic input (taps, a hold, a swipe, a list scrolled and flicked, a purchase, a video
// watched, a trip to the background, a bug report), a headless run, and two runs on one save
// folder with a clock jump between them (a restart) replay as recorded.
#include <gtest/gtest.h>
#include <picojson.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class Recording : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(::testing::TempDir()) /
               ("recording-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // Runs a shell command line; its exit status, stdout in out_ and stderr in err_.
    int sh(const std::string& command) {
        std::string out = (dir_ / "out.txt").string(), err = (dir_ / "err.txt").string();
        int status = std::system((command + " >" + out + " 2>" + err).c_str());
        out_ = readFile(out);
        err_ = readFile(err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string vorn() const { return VORN_TEST_PROGRAM; }
    // A headless run of `script` on the data folder `data` with extra `args`.
    int headless(const std::string& script, const fs::path& data, const std::string& args = "") {
        fs::path file = dir_ / "script.vorn";
        writeFile(file, script);
        return sh(vorn() + " --headless --log-level warn --data-dir " + data.string() + " " + args +
                  " --script " + file.string());
    }
    // Replays `recording` on a fresh copy of its save folder (or on `data` as it is).
    int replay(const fs::path& recording, fs::path data = {}, const std::string& extra = "") {
        if (data.empty()) {
            data = dir_ / ("copy-" + std::to_string(copies_++));
            fs::copy(recording.string() + ".save", data, fs::copy_options::recursive);
        }
        std::string text = readFile(recording) + extra;
        fs::path file = dir_ / "replay.vorn";
        writeFile(file, text);
        return sh(vorn() + " --headless --log-level warn --data-dir " + data.string() + " < " +
                  file.string());
    }
    // The last state line the run printed, without the display statistics.
    std::string lastState() const {
        std::istringstream in(out_);
        std::string line, last;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '{') last = line;
        }
        picojson::value v;
        if (!picojson::parse(v, last).empty() || !v.is<picojson::object>()) return "";
        v.get<picojson::object>().erase("drawn");
        return v.serialize();
    }
    // Replays `recording` as it is (its `match` lines must hold), then again with its `match`
    // lines taken out and a `state` and a screenshot added: that state must be the recorded
    // one and the picture the recorded one, byte for byte.
    // Replays the recording on a copy of its save folder and expects the save file to end as
    // the recorded run's did.
    void expectReplayedSave(const fs::path& recording, const std::string& name,
                            const std::string& savedAfter) {
        fs::path folder = dir_ / name;
        fs::copy(recording.string() + ".save", folder, fs::copy_options::recursive);
        ASSERT_EQ(replay(recording, folder), 0) << err_;
        ASSERT_EQ(headless("store dump\nquit\n", folder), 0) << err_;
        EXPECT_EQ(out_, savedAfter);
    }

    // The recording without its lines that begin with `prefix` must not reach the recorded end.
    void expectFailsWithout(const fs::path& recording, const std::string& prefix,
                            const std::string& name) {
        std::string without, line;
        std::istringstream in(readFile(recording));
        while (std::getline(in, line)) {
            if (line.rfind(prefix, 0) != 0) without += line + "\n";
        }
        fs::path plain = dir_ / name;
        writeFile(plain, without);
        fs::copy(recording.string() + ".save", plain.string() + ".save",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        EXPECT_EQ(replay(plain), 1);
        EXPECT_NE(err_.find("match state"), std::string::npos) << err_;
    }

    void expectReplays(const fs::path& recording) {
        ASSERT_EQ(replay(recording), 0) << err_;
        std::string text, line;
        std::istringstream in(readFile(recording));
        while (std::getline(in, line)) {
            if (line.rfind("match ", 0) != 0) text += line + "\n";
        }
        fs::path stripped = dir_ / "stripped.vorn";
        writeFile(stripped, text);
        fs::copy(recording.string() + ".save", stripped.string() + ".save",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::path png = dir_ / "replayed.png";
        ASSERT_EQ(replay(stripped, {}, "state\nscreenshot " + png.string() + "\n"), 0) << err_;
        std::string recorded = readFile(recording.string() + ".state.json");
        while (!recorded.empty() && recorded.back() == '\n') recorded.pop_back();
        EXPECT_EQ(lastState(), recorded);
        EXPECT_EQ(readFile(png), readFile(recording.string() + ".png")) << "the pictures differ";
    }
    picojson::object recordedState(const fs::path& recording) {
        picojson::value v;
        picojson::parse(v, readFile(recording.string() + ".state.json"));
        return v.is<picojson::object>() ? v.get<picojson::object>() : picojson::object();
    }

    fs::path dir_;
    std::string out_, err_;
    int copies_ = 0;
};

// A save with the tutorial done, two attractions open, and coins and smiles to spend.
const char* const kPreparedSave =
    "store set tutorial int 5\n"
    "store set house_save_0 int 0\nstore set house_level_save_0 int 1\n"
    "store set house_save_1 int 1\nstore set house_level_save_1 int 1\n"
    "store set money string 100000000\nstore set resource string 100000\nquit\n";

TEST_F(Recording, AWindowSessionDrivenBySyntheticInputReplaysHeadless) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    fs::path data = dir_ / "data";
    ASSERT_EQ(headless(kPreparedSave, data), 0) << err_;
    // Frames, in design units (the program maps them to the window): F9 (a recording from
    // the start of the session), the boost band, its video (which ends by itself after its
    // countdown), a hold on plot 0, a swipe across the park, the item list opened, its first
    // row bought, the list scrolled by the wheel and flicked, a trip to the background of
    // 1.5 s, a bug report (F12), F9 again to end the recording, the end.
    writeFile(dir_ / "input.txt",
              "100 key f9 down\n101 key f9 up\n"
              "240 down 96 1012\n243 up 96 1012\n"
              "300 down 320 615\n303 up 320 615\n"
              "700 down 108 420\n760 up 108 420\n"
              "800 down 320 600\n802 move 280 600\n804 move 220 600\n806 move 160 600\n"
              "808 move 100 600\n810 up 100 600\n"
              "900 down 580 162\n903 up 580 162\n"
              "960 down 495 741\n963 up 495 741\n"
              "1040 wheel 320 500 -0.5\n"
              "1080 down 320 300\n1081 move 320 360\n1082 move 320 450\n1083 move 320 560\n"
              "1084 up 320 560\n"
              "1200 background\n1200 sleep 1500\n1200 foreground\n"
              "1300 key f12 down\n1301 key f12 up\n"
              "1390 key f9 down\n1391 key f9 up\n"
              "1400 quit\n");
    fs::path reports = dir_ / "reports";
    // (The sanitizer build's leak check leaves out the system's D-Bus library: window.supp.)
    std::string supp = std::string(VORN_TEST_APP_DIR) + "/window.supp";
    ASSERT_EQ(sh("env -u SDL_VIDEODRIVER LSAN_OPTIONS=suppressions=" + supp +
                 " xvfb-run -a -s '-screen 0 800x1300x24' " + vorn() +
                 " --log-level info --window-drawing software --data-dir " + data.string() +
                 " --report-dir " + reports.string() + " --input-events " +
                 (dir_ / "input.txt").string()),
              0)
        << err_;
    // F9 made a recording, F12 a report.
    fs::path recording, report;
    for (const auto& e : fs::directory_iterator(reports)) {
        std::string name = e.path().filename().string();
        if (name.rfind("recording-", 0) == 0) recording = e.path() / "session.vorn";
        if (name.rfind("report-", 0) == 0) report = e.path();
    }
    ASSERT_FALSE(recording.empty()) << err_;
    ASSERT_FALSE(report.empty()) << err_;
    // The input did what it was meant to: the video's boost, the purchase, the list at its
    // end after the flick, the time away, the trip counted.
    picojson::object st = recordedState(recording);
    EXPECT_EQ(picojson::value(st["boost"]).serialize(), "true") << err_;
    EXPECT_EQ(picojson::value(st["items"]).serialize(), "[0]");
    ASSERT_TRUE(st["list"].is<picojson::object>());
    EXPECT_GT(st["list"].get<picojson::object>()["scroll"].get<picojson::array>()[0].get<double>(),
              0);
    EXPECT_GE(st["awaySeconds"].get<double>(), 1);
    EXPECT_EQ(st["frame"].get<double>(), 1390);
    std::string text = readFile(recording);
    for (const char* want : {"\nstep ", "\ntouch down ", "\ntouch move ", "\nwheel ",
                             "\nbackground\nclock at ", "\nforeground\n", "\nhttp answer {",
                             "\nvideo auto on\n", "\nrandom seed ", "\nrecords\n"}) {
        EXPECT_NE(text.find(want), std::string::npos) << "no " << want << " in the recording";
    }
    expectReplays(recording);

    // The bug report: the recording so far (which replays too), the save folders, the
    // picture, the log and the build's version.
    for (const char* f : {"session.vorn", "session.vorn.save", "save-now", "screenshot.png",
                          "state.json", "vorn.log", "version.txt"}) {
        EXPECT_TRUE(fs::exists(report / f)) << f;
    }
    EXPECT_NE(readFile(report / "vorn.log").find("[Program] resources"), std::string::npos);
    EXPECT_EQ(readFile(report / "version.txt").rfind("vorn ", 0), 0u);
    // Replayed, it leaves the save folder as the report found it.
    fs::path folder = dir_ / "report-replayed";
    fs::copy(report / "session.vorn.save", folder, fs::copy_options::recursive);
    ASSERT_EQ(replay(report / "session.vorn", folder), 0) << err_;
    ASSERT_EQ(headless("store dump\nquit\n", folder), 0) << err_;
    std::string replayed = out_;
    fs::path now = dir_ / "save-now";
    fs::copy(report / "save-now", now, fs::copy_options::recursive);
    ASSERT_EQ(headless("store dump\nquit\n", now), 0) << err_;
    EXPECT_EQ(replayed, out_);
    EXPECT_NE(out_.find("item_0 true"), std::string::npos) << out_;
}

TEST_F(Recording, AHeadlessRunReplaysToTheSameStateAndPicture) {
    fs::path data = dir_ / "data";
    ASSERT_EQ(headless(kPreparedSave, data), 0) << err_;
    fs::path recording = dir_ / "headless.vorn";
    const std::string script =
        "clock set 2026-06-01T12:00:00+09:00\n"
        "wait scene MainScene 10\n"
        "frames 10\n"
        "tap 108 420\n"
        "touch down 320 600\nframes 30\ntouch up 320 600\nframes 1\n"
        "swipe 320 600 100 600 6\n"
        "tapnode menu/menu_ui/OtherButtons/ItemButton\nframes 30\n"
        "tapnode etc_menu/popup/tab_0/list/inner/*[0]/note/buybutton\nframes 20\n"
        "wheel 320 500 -1\nframes 10\n"
        "swipe 320 300 320 560 3\nframes 60\n"
        "state\n"
        "expect items [0]\n"
        "tapnode etc_menu/popup/close\nframes 10\n"
        "tapnode MainScene/band\nframes 20\n"
        "tapnode popupmenu/*[-1]/popup/decide\nframes 30\nvideo finish\nframes 5\n"
        "background\nclock advance 3600\nforeground\nframes 30\n"
        "key back\nframes 5\n"
        "java call showAlert "
        "\"(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
        "String;I)V\" t m no yes null 7\n"
        "frames 3\nalert 0\n"
        "store set push bool false\n"
        "seconds 1.5\n";
    ASSERT_EQ(headless(script, data, "--record " + recording.string()), 0) << err_;
    picojson::object st = recordedState(recording);
    // The boost the video bought (over by the hour away), the purchase.
    EXPECT_GT(st["boostEnd"].get<double>(), 0);
    EXPECT_EQ(picojson::value(st["items"]).serialize(), "[0]");
    expectReplays(recording);

    // A replay that does not reach the recorded state fails, naming what differs: the last
    // frames left out.
    std::string text = readFile(recording);
    size_t at = text.rfind("\nstep ");
    ASSERT_NE(at, std::string::npos);
    text.erase(at, text.find('\n', at + 1) - at);
    fs::path broken = dir_ / "broken.vorn";
    writeFile(broken, text);
    fs::copy(recording.string() + ".save", broken.string() + ".save", fs::copy_options::recursive);
    EXPECT_EQ(replay(broken), 1);
    EXPECT_NE(err_.find("match state"), std::string::npos) << err_;
    EXPECT_NE(err_.find("the recording's"), std::string::npos) << err_;

    // A recording that cannot be written stops the run before it starts, as a bad option.
    EXPECT_EQ(headless("frames 1\n", data, "--record " + (dir_ / "no/such/dir.vorn").string()), 2);
    EXPECT_NE(err_.find("cannot write the recording"), std::string::npos) << err_;
}

// The save file fails for real in the middle of a run and may write again later: the file
// itself answers as a full disk or another process's lock (the environment's file fault, not a
// script command). The recording says at which write attempt each began and ended, and the
// replay, on a sound disk, fails the same writes: the same alert, the same values kept and
// retried, the same save file at the end. Without those lines it would not.
TEST_F(Recording, ARunWhoseSaveFileFailsMidRunReplaysTheSameFailures) {
    const struct {
        const char* fault;  // VORN_STORE_FILE_FAULT for the recorded run
        const char* begins;
        const char* ends;  // "" while it still fails at the end
    } cases[] = {
        {"full:2:4", "store fault full at 2", "store fault off at 4"},
        {"locked:3", "store fault locked at 3", ""},
    };
    const std::string script =
        "clock set 2026-06-01T12:00:00+09:00\n"
        "wait scene MainScene 10\nframes 10\ntap 108 420\nframes 30\n"
        "tapnode menu/menu_ui/OtherButtons/ItemButton\nframes 30\n"
        "tapnode etc_menu/popup/tab_0/list/inner/*[0]/note/buybutton\nframes 20\n"
        "tapnode etc_menu/popup/close\nframes 10\n"
        // Past the store's retry of a minute of frames.
        "seconds 70\ntap 108 420\nframes 30\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        fs::path data = dir_ / (std::string("data-") + c.fault[0]);
        ASSERT_EQ(headless(kPreparedSave, data), 0) << err_;
        fs::path recording = dir_ / (std::string("failing-") + c.fault[0] + ".vorn");
        writeFile(dir_ / "script.vorn", script);
        ASSERT_EQ(sh(std::string("VORN_STORE_FILE_FAULT=") + c.fault + " " + vorn() +
                     " --headless --log-level error --data-dir " + data.string() + " --record " +
                     recording.string() + " --script " + (dir_ / "script.vorn").string()),
                  0)
            << err_;
        ASSERT_EQ(headless("store dump\nquit\n", data), 0) << err_;
        const std::string savedAfter = out_;
        const std::string text = readFile(recording);
        EXPECT_NE(text.find(std::string("\n") + c.begins + "\n"), std::string::npos) << text;
        if (*c.ends) {
            EXPECT_NE(text.find(std::string("\n") + c.ends + "\n"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("store fault off"), std::string::npos) << text;
        }
        // The player was told the save cannot be kept.
        const std::string recorded = readFile(recording.string() + ".state.json");
        EXPECT_NE(recorded.find("セーブデータを保存できませんでした"), std::string::npos)
            << recorded;
        expectReplays(recording);
        // The replayed save file is the recorded run's.
        expectReplayedSave(recording, std::string("replayed-") + c.fault[0], savedAfter);
        // The same recording without the file's failures does not reach the recorded end.
        expectFailsWithout(recording, "store fault", "plain.vorn");
    }
}

// The save file cannot be opened for writing when the run begins (a full disk, a folder that
// cannot be written: the environment's open fault stands in for the file system, and is not
// recorded) and opens again at a later minute's retry. The store shows the real park
// read-only with the alert naming the cause; the recording says at which open attempt the
// file failed and when it opened again, and the replay on a sound disk answers those attempts
// the same way: the same alert, the same values kept and then written, the same save file.
// Without those lines the replay opens for writing at once and ends elsewhere.
TEST_F(Recording, ARunWhoseSaveFileCannotBeOpenedForWritingReplaysTheSameOpenings) {
    const struct {
        const char* fault;  // VORN_STORE_OPEN_FAULT for the recorded run
        const char* fails;  // the recording's line for the first open
        const char* alert;  // the alert's text
    } cases[] = {
        // SQLITE_FULL with ENOSPC; SQLITE_CANTOPEN (14) with EROFS (30).
        {"full:3", "store fault open full at 1 errno 28",
         "セーブデータを保存できませんでした\\n端末の空き容量を確認してください"},
        {"readonly:3", "store fault open 14 at 1 errno 30",
         "セーブデータを保存できませんでした\\n保存先に書き込めません"},
    };
    // Two attractions are tapped for their takings while the file takes nothing; the retry
    // a minute in still fails (attempt 2), the one two minutes in opens (attempt 3).
    const std::string script =
        "clock set 2026-06-01T12:00:00+09:00\n"
        "wait scene MainScene 10\nframes 10\ntap 108 420\nframes 30\n"
        "seconds 70\ntap 108 420\nframes 30\nseconds 60\ntap 108 420\nframes 30\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        fs::path data = dir_ / (std::string("open-data-") + c.fault[0]);
        ASSERT_EQ(headless(kPreparedSave, data), 0) << err_;
        ASSERT_EQ(headless("store dump\nquit\n", data), 0) << err_;
        const std::string savedBefore = out_;
        fs::path recording = dir_ / (std::string("unopened-") + c.fault[0] + ".vorn");
        writeFile(dir_ / "script.vorn", script);
        ASSERT_EQ(sh(std::string("VORN_STORE_OPEN_FAULT=") + c.fault + " " + vorn() +
                     " --headless --log-level error --data-dir " + data.string() + " --record " +
                     recording.string() + " --script " + (dir_ / "script.vorn").string()),
                  0)
            << err_;
        ASSERT_EQ(headless("store dump\nquit\n", data), 0) << err_;
        const std::string savedAfter = out_;
        // The file took the run's values once it opened.
        EXPECT_NE(savedAfter, savedBefore);
        const std::string text = readFile(recording);
        EXPECT_NE(text.find(std::string("\n") + c.fails + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nstore fault open off at 3\n"), std::string::npos) << text;
        // The first open's line comes before the game's first frame of the park.
        EXPECT_LT(text.find("store fault open"), text.find("touch down")) << text;
        const std::string recorded = readFile(recording.string() + ".state.json");
        EXPECT_NE(recorded.find(c.alert), std::string::npos) << recorded;
        expectReplays(recording);
        expectReplayedSave(recording, std::string("open-replayed-") + c.fault[0], savedAfter);
        expectFailsWithout(recording, "store fault open", "plain-open.vorn");
    }
}

// A run without a sound device (SDL has no such driver) still records the sounds the game
// asked for; its recording says it had no device, and the replay opens none either.
TEST_F(Recording, ARunWithoutASoundDeviceReplaysWithoutOne) {
    fs::path data = dir_ / "data";
    ASSERT_EQ(headless(kPreparedSave, data), 0) << err_;
    fs::path recording = dir_ / "silent.vorn";
    writeFile(dir_ / "script.vorn",
              "clock set 2026-06-01T12:00:00+09:00\nwait scene MainScene 10\nframes 10\n"
              "tap 108 420\nframes 30\ntapnode menu/menu_ui/OtherButtons/ItemButton\nframes 30\n");
    ASSERT_EQ(sh("SDL_AUDIODRIVER=no-such-device " + vorn() +
                 " --headless --log-level error --data-dir " + data.string() + " --record " +
                 recording.string() + " --script " + (dir_ / "script.vorn").string()),
              0)
        << err_;
    EXPECT_NE(err_.find("no audio"), std::string::npos) << err_;
    EXPECT_NE(readFile(recording).find("\naudio none\n"), std::string::npos);
    picojson::object audio = recordedState(recording)["audio"].get<picojson::object>();
    EXPECT_FALSE(audio["effects"].get<picojson::array>().empty());
    EXPECT_TRUE(audio["music"].is<picojson::object>());
    expectReplays(recording);
    EXPECT_NE(err_.find("no audio"), std::string::npos) << "the replay opened a sound device";
}

TEST_F(Recording, TwoRunsOnOneSaveFolderAcrossAClockJumpReplayAsTwoRuns) {
    fs::path data = dir_ / "data";
    ASSERT_EQ(headless(kPreparedSave, data), 0) << err_;
    fs::path first = dir_ / "first.vorn", second = dir_ / "second.vorn";
    // The first run: the park for a while, the clock jumping ahead two hours (and back a
    // day), a trip away; it ends. The second starts on the same folder later that day.
    ASSERT_EQ(headless("clock set 2026-06-01T12:00:00+09:00\nwait scene MainScene 10\n"
                       "frames 120\ntap 108 420\nclock advance 7200\nframes 60\n"
                       "clock set 2026-05-31T12:00:00+09:00\nframes 30\n"
                       "background\nclock advance 600\nforeground\nframes 30\nquit\n",
                       data, "--record " + first.string()),
              0)
        << err_;
    ASSERT_EQ(headless("store dump\nquit\n", data), 0) << err_;
    const std::string afterFirst = out_;
    ASSERT_EQ(headless("clock set 2026-06-01T18:30:00+09:00\nwait scene MainScene 10\n"
                       "frames 60\nstate\ntap 108 420\nframes 30\n",
                       data, "--record " + second.string()),
              0)
        << err_;
    // The second run's away time comes from what the first one saved.
    EXPECT_GT(recordedState(second)["awaySeconds"].get<double>(), 0);

    // Replayed one after the other on one folder: the first leaves the folder as the second
    // found it, and the second reaches its recorded end.
    fs::path folder = dir_ / "replayed";
    fs::copy(first.string() + ".save", folder, fs::copy_options::recursive);
    ASSERT_EQ(replay(first, folder), 0) << err_;
    ASSERT_EQ(headless("store dump\nquit\n", folder), 0) << err_;
    EXPECT_EQ(out_, afterFirst);
    ASSERT_EQ(replay(second, folder), 0) << err_;
    expectReplays(first);
    expectReplays(second);
}

}  // namespace
