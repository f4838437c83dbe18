// The automation interface: name paths with backtracking, the tree listing, the script's
// words and times, and the program's handling of script errors.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/NodePaths.h"
#include "app/ScriptRunner.h"
#include "engine/FrameCache.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"

using namespace engine;
using vorn::PathStep;

namespace {

NodePtr named(const NodePtr& parent, const std::string& name) {
    auto n = Node::create();
    n->setName(name);
    parent->addChild(n);
    return n;
}

Node* resolve(const NodePtr& root, const std::string& path) {
    std::vector<PathStep> steps;
    std::string error;
    EXPECT_TRUE(vorn::parsePath(path, steps, error)) << path << ": " << error;
    return vorn::resolvePath(root.get(), steps);
}

TEST(NodePaths, TryEveryCombinationDepthFirstAndTakeTheFirstFullMatch) {
    // popupmenu has two popups; only the second has popup/close. The first name may match
    // anywhere below the root.
    auto root = Node::create();
    auto menu = named(named(root, "menu"), "popupmenu");
    auto first = named(menu, "p1");
    named(first, "popup");
    auto second = named(menu, "p2");
    auto close = named(named(second, "popup"), "close");
    auto decoy = named(root, "close");

    EXPECT_EQ(resolve(root, "popupmenu/*/popup/close"), close.get());
    EXPECT_EQ(resolve(root, "popupmenu/*[-1]/popup/close"), close.get());
    EXPECT_EQ(resolve(root, "popupmenu/*[0]/popup/close"), nullptr);
    EXPECT_EQ(resolve(root, "close"), close.get());  // depth-first: the deep one comes first
    EXPECT_EQ(resolve(root, "close[1]"), decoy.get());
    EXPECT_EQ(resolve(root, "close[-1]"), decoy.get());
    EXPECT_EQ(resolve(root, "close[2]"), nullptr);
    EXPECT_EQ(resolve(root, "menu/popupmenu/p2"), second.get());

    std::vector<PathStep> steps;
    std::string error;
    for (const char* bad : {"", "a//b", "a[x]", "a[1", "[2]"}) {
        EXPECT_FALSE(vorn::parsePath(bad, steps, error)) << bad;
    }
}

TEST(NodePaths, TreeListsNameTypeVisibilityAndWorldBox) {
    auto root = Node::create();
    root->setContentSize(Size(640, 1136));
    auto a = named(root, "a");
    a->setPosition(10, 20);
    a->setContentSize(Size(100, 50));
    auto b = Node::create();
    a->addChild(b);
    b->setContentSize(Size(4, 4));
    a->setVisible(false);
    EXPECT_EQ(vorn::treeText(root.get()),
              "- Node visible x=0 y=0 w=640 h=1136 opacity=255 color=#ffffff\n"
              "  a Node hidden x=10 y=20 w=100 h=50 opacity=255 color=#ffffff\n"
              "    - Node hidden x=10 y=20 w=4 h=4 opacity=255 color=#ffffff\n");
}

// Each line shows the picture (frame name), and the opacity and tint the node is drawn with:
// opacity cascades by default, a tint only from a parent that cascades its colour; a text
// stays the last key.
TEST(NodePaths, TreeShowsThePictureAndTheOpacityAndTintAsDrawn) {
    // Frames without a texture: the names are what the listing shows.
    for (const char* name : {"icon_star.png", "btn_0.png", "btn_2.png"}) {
        FrameCache::instance().add(
            std::make_shared<SpriteFrame>(nullptr, Rect(0, 0, 20, 10), Vec2(), Size(20, 10), name));
    }
    auto root = Node::create();
    root->setContentSize(Size(640, 1136));

    auto faded = named(root, "faded");
    faded->setOpacity(102);
    auto star = Sprite::withFrame("icon_star.png");
    star->setName("star");
    star->setPosition(50, 50);
    faded->addChild(star);
    auto gone = named(faded, "gone");
    gone->setOpacity(0);

    auto tinted = named(root, "tinted");
    tinted->setColor(Color3(255, 0, 0));
    tinted->setCascadeColor(true);
    auto label = std::make_shared<Label>();
    label->setName("caption");
    label->setContentSize(Size(100, 30));
    label->setPosition(50, 15);
    label->setColor(Color3(128, 128, 128));
    label->setText("say \"hi\"");
    tinted->addChild(label);

    auto blue = named(root, "blue");
    blue->setColor(Color3(0, 0, 255));  // its own tint only: it does not cascade
    auto button = Button::create("btn_0.png", "", "btn_2.png", TexType::Frame);
    button->setName("ok");
    button->setPosition(100, 100);
    blue->addChild(button);
    auto bare = Sprite::create();
    bare->setName("bare");
    blue->addChild(bare);

    std::string before = vorn::treeText(root.get());
    button->setEnabled(false);  // the picture shown now: the disabled look
    EXPECT_EQ(vorn::treeText(blue.get()),
              "blue Node visible x=0 y=0 w=0 h=0 opacity=255 color=#0000ff\n"
              "  ok Button visible x=90 y=95 w=20 h=10 frame=\"btn_2.png\" opacity=255 "
              "color=#ffffff\n"
              "  bare Sprite visible x=0 y=0 w=0 h=0 opacity=255 color=#ffffff\n");
    EXPECT_EQ(before,
              "- Node visible x=0 y=0 w=640 h=1136 opacity=255 color=#ffffff\n"
              "  faded Node visible x=0 y=0 w=0 h=0 opacity=102 color=#ffffff\n"
              "    star Sprite visible x=40 y=45 w=20 h=10 frame=\"icon_star.png\" opacity=102 "
              "color=#ffffff\n"
              "    gone Node visible x=0 y=0 w=0 h=0 opacity=0 color=#ffffff\n"
              "  tinted Node visible x=0 y=0 w=0 h=0 opacity=255 color=#ff0000\n"
              "    caption Label visible x=0 y=0 w=100 h=30 opacity=255 color=#800000 "
              "text=\"say \\\"hi\\\"\"\n"
              "  blue Node visible x=0 y=0 w=0 h=0 opacity=255 color=#0000ff\n"
              "    ok Button visible x=90 y=95 w=20 h=10 frame=\"btn_0.png\" opacity=255 "
              "color=#ffffff\n"
              "    bare Sprite visible x=0 y=0 w=0 h=0 opacity=255 color=#ffffff\n");
    FrameCache::instance().clear();
}

TEST(ScriptWords, QuotesGroupAndTimesCarryTheirOffset) {
    std::vector<std::string> w;
    std::string error;
    ASSERT_TRUE(
        vorn::ScriptRunner::splitWords(R"(store set name string "two words \"q\"")", w, error));
    EXPECT_EQ(w, (std::vector<std::string>{"store", "set", "name", "string", "two words \"q\""}));
    EXPECT_FALSE(vorn::ScriptRunner::splitWords("a \"open", w, error));

    struct Case {
        const char* text;
        bool ok;
        double seconds;
        long offset;
    } cases[] = {
        {"1970-01-01T00:00:00Z", true, 0, 0},
        {"1970-01-01T09:00:00+09:00", true, 0, 9 * 3600},
        {"2026-12-22T19:59:30-05:30", true, 1797989370, -(5 * 3600 + 30 * 60)},
        {"2026-12-22T20:00", true, 1797969600, 0},
        {"2026-13-01T00:00Z", false, 0, 0},
        {"yesterday", false, 0, 0},
    };
    for (const auto& c : cases) {
        double s = -1;
        long off = -1;
        bool ok = vorn::ScriptRunner::parseIsoTime(c.text, s, off);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok && c.ok) {
            EXPECT_DOUBLE_EQ(s, c.seconds) << c.text;
            EXPECT_EQ(off, c.offset) << c.text;
        }
    }
}

// Runs the program headless on a script; returns the exit status and its stderr.
int runScript(const std::string& script, std::string& err) {
    // Files of this process only: ctest runs the cases of this suite side by side.
    std::string dir = ::testing::TempDir() + "/script-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    std::string file = dir + "/script.vorn", errFile = dir + "/script.err";
    std::ofstream(file) << script;
    std::string cmd = std::string(VORN_TEST_PROGRAM) + " --headless --log-level off --script " +
                      file + " 2>" + errFile;
    int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    err.assign(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, AScriptErrorNamesItsLineAndFailsTheRun) {
    std::string err;
    EXPECT_EQ(runScript("frames 2\n# a comment\nstate\n", err), 0) << err;
    struct Case {
        const char* script;
        const char* line;
    } cases[] = {
        {"frames 1\nfly away\n", ":2:"},
        {"frames x\n", ":1:"},
        {"frames 1\n\nexpect scene \"NoSuchScene\"\n", ":3:"},
        {"wait scene NoSuchScene 0.1\n", ":1:"},
        {"tapnode no/such/node\n", ":1:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runScript(c.script, err), 1) << c.script;
        EXPECT_NE(err.find(c.line), std::string::npos) << c.script << " → " << err;
    }
}

// A stop signal ends a headless run at its next frame: a long `frames` or a script read from a
// pipe that stays open. The run cleans up (its temporary data directory goes) and exits with
// 128 + the signal.
TEST(Program, SigtermAndSigintEndAHeadlessRunCleanlyWithTheirOwnStatus) {
    struct Case {
        int signal;
        bool fromStdin;
        int status;
    } cases[] = {
        {SIGTERM, false, 143},
        {SIGINT, false, 130},
        {SIGTERM, true, 143},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.fromStdin ? " (stdin)" : " (file)"));
        std::string dir = ::testing::TempDir() + "/stop-" + std::to_string(::getpid());
        std::string tmp = dir + "/tmp";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(tmp);
        std::string script = dir + "/long.vorn";
        // The first `state` tells the test the run is under way; the frames would take hours.
        std::ofstream(script) << "state\nframes 100000000\n";

        int out[2], in[2];
        ASSERT_EQ(pipe(out), 0);
        ASSERT_EQ(pipe(in), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(out[1], 1);
            dup2(in[0], 0);
            close(out[0]);
            close(in[1]);
            setenv("TMPDIR", tmp.c_str(), 1);
            if (c.fromStdin) {
                execl(VORN_TEST_PROGRAM, "vorn", "--headless", "--log-level", "off",
                      static_cast<char*>(nullptr));
            } else {
                execl(VORN_TEST_PROGRAM, "vorn", "--headless", "--log-level", "off", "--script",
                      script.c_str(), static_cast<char*>(nullptr));
            }
            _exit(127);
        }
        close(out[1]);
        close(in[0]);
        // From standard input: one `state`, then the run waits for the next line.
        if (c.fromStdin) {
            ASSERT_EQ(write(in[1], "state\n", 6), 6);
        }
        std::string first;
        char ch;
        while (read(out[0], &ch, 1) == 1 && ch != '\n') first += ch;
        EXPECT_EQ(first.rfind("{", 0), 0u) << first;
        ASSERT_EQ(kill(pid, c.signal), 0);

        // A generous guard against a run that ignores the signal; not a measure of speed.
        int status = 0;
        pid_t done = 0;
        for (int i = 0; i < 1200 && done == 0; ++i) {
            done = waitpid(pid, &status, WNOHANG);
            if (done == 0) usleep(100 * 1000);
        }
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the run did not end on the signal";
        }
        close(out[0]);
        close(in[1]);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by a signal, not by its own exit";
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), c.status);
        }
        EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the temporary data directory stayed";
        std::filesystem::remove_all(dir);
    }
}

TEST(Program, NumbersACommandCannotHonourAndFailedScreenshotsAreErrorsOfTheirLine) {
    // Each bad line comes second, after a good one, so the message must name line 2.
    const char* bad[] = {
        "frames 99999999999999999999",  // would run for ever
        "frames 4294967296",            // beyond a 32-bit count of frames
        "frames -1",
        "seconds 1e18",  // more frames than a count holds: would run nothing and succeed
        "seconds -1",
        "seconds nan",
        "seconds inf",
        "wait scene MainScene -1",
        "wait scene MainScene 1e308",
        "wait alert -1",
        "wait alert 1e308",
        "tapnode MainScene[4294967296]",  // would wrap around to [0]
        "tree MainScene[-2147483649]",
        "expect houses.4294967296.level 1",
        "clock advance 1e308",
        "clock advance -5",
        "clock advance nan",
        "clock set 2026-12-22T20:00:nan",
        "clock set 2026-12-22T20:00:1e308",
        "tap 1e308 10",
        "swipe 0 0 10 10 99999999999",
        "screenshot /dev/full",  // opens, then every write fails
    };
    for (const char* line : bad) {
        std::string err;
        EXPECT_EQ(runScript(std::string("frames 1\n") + line + "\nframes 1\n", err), 1) << line;
        EXPECT_NE(err.find(":2:"), std::string::npos) << line << " → " << err;
    }
    // The largest numbers that are still honoured run.
    std::string err;
    EXPECT_EQ(runScript("seconds 0\nframes 0\nclock advance 0\nwait scene SplashScene 0\n"
                        "tree *[0]\nclock set 2026-12-22T20:00:59.5Z\n",
                        err),
              0)
        << err;
}

}  // namespace
