// The automation interface: name paths with backtracking, the tree listing, the script's
// words and times, and the program's handling of script errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/NodePaths.h"
#include "app/ScriptRunner.h"
#include "engine/Node.h"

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
              "- Node visible x=0 y=0 w=640 h=1136\n"
              "  a Node hidden x=10 y=20 w=100 h=50\n"
              "    - Node hidden x=10 y=20 w=4 h=4\n");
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
    std::string dir = ::testing::TempDir();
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

}  // namespace
