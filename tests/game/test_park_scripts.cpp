// The park played end to end through the automation interface: the program runs headless
// scripts one after another on one data directory, as a player closes and reopens the app.
// The first run of each test prepares a saved game with the tutorial finished (the game reads
// values written by `store set` at its next start-up).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_program_runs.h"

namespace fs = std::filesystem;

namespace {

class ParkScript : public gametest::ProgramRuns {
  protected:
    // A save with the tutorial done and `money` coins.
    void prepare(const std::string& money) {
        ASSERT_EQ(run("store set tutorial int 5\n"
                      "store set money string " +
                      money + "\nquit\n"),
                  0)
            << stderr_;
    }
};

// Plot centres on the screen: the bottom row of the park, its attraction pictures at
// y 335..506 and the level-up buttons at y 321..379.
const char* const kStart =
    "clock set 2026-06-01T12:00:00+09:00\n"
    "wait scene MainScene 10\n"
    "frames 2\n";

TEST_F(ParkScript, OpenCollectSwipeLevelUpAndFindItAllAgain) {
    prepare("10000");
    ASSERT_EQ(run(std::string(kStart) +
                  // Opening: plot 0 is free, plot 1 costs 120, plot 2 3,000.
                  "tapnode MainScene/a0/*/stageparts/newBoard/NewButton\n"
                  "tapnode MainScene/a1/*/stageparts/newBoard/NewButton\n"
                  "tapnode MainScene/a2/*/stageparts/newBoard/NewButton\n"
                  "expect money \"6880\"\n"
                  "expect houses.0.level 1\n"
                  "expect houses.2.type 2\n"
                  "expect houses.0.cycleFrames 180\n"
                  "expect houses.1.cycleFrames 360\n"
                  "expect houses.2.cycleFrames 600\n"
                  // Plot 0's gauge is full after its 180-frame cycle: one cycle's takings (6 at
                  // level 1), and no more while they wait; collected by a tap.
                  "frames 179\n"
                  "expect houses.0.resource \"6\"\n"
                  "frames 20\n"
                  "expect houses.0.resource \"6\"\n"
                  "tap 108 420\n"
                  "expect houses.0.resource \"0\"\n"
                  "expect money \"6886\"\n"
                  // All three full: 6, 45 and 350.
                  "frames 400\n"
                  "expect houses.0.resource \"6\"\n"
                  "expect houses.1.resource \"45\"\n"
                  "expect houses.2.resource \"350\"\n"
                  // One swipe across the three full attractions, back and forth inside the first:
                  // each is collected exactly once.
                  "touch down 60 420\n"
                  "touch move 100 420\n"
                  "touch move 60 430\n"
                  "touch move 150 420\n"
                  "touch move 300 420\n"
                  "touch move 350 430\n"
                  "touch move 500 420\n"
                  "touch move 600 420\n"
                  "touch up 600 420\n"
                  "frames 1\n"
                  "expect money \"7287\"\n"
                  "expect houses.1.resource \"0\"\n"
                  "expect houses.2.resource \"0\"\n"
                  // The upgrade mode and a press-and-hold on plot 0's level-up button: one
                  // level-up at the press, three at 20-frame steps, five at 4-frame steps, then one
                  // every 2 frames.
                  "tapnode menu/menu_ui/EstateStatus/upgradebutton\n"
                  "expect upgradeMode true\n"
                  "frames 20\n"  // the level-up boards pop up
                  "touch down 108 350\n"
                  "frames 100\n"
                  "touch up 108 350\n"
                  "frames 1\n"
                  "expect houses.0.level 27\n"
                  "expect houses.0.cycleFrames 144\n"  // the milestone at level 25: x 0.8
                  "expect money \"5352\"\n"
                  "tapnode menu/menu_ui/EstateStatus/upgradebutton\n"
                  "expect upgradeMode false\n"
                  "quit\n"),
              0)
        << stderr_;

    // Closed and opened again: balances, plots and levels come back; the takings earned while
    // away are not counted here (the time away is evaluated by the return popup's rules).
    ASSERT_EQ(run(std::string(kStart) + "expect tutorial 5\n"
                                        "expect money \"5352\"\n"
                                        "expect moneyMax \"10000\"\n"
                                        "expect houses.0.level 27\n"
                                        "expect houses.0.type 0\n"
                                        "expect houses.1.level 1\n"
                                        "expect houses.2.type 2\n"
                                        "expect houses.3.type -1\n"
                                        "expect houses.0.cycleFrames 144\n"
                                        "quit\n"),
              0)
        << stderr_;
}

TEST_F(ParkScript, OwnedItemsChangeCyclesAndTakingsAndSurviveARestart) {
    prepare("10000");
    ASSERT_EQ(
        run(std::string(kStart) + "tapnode MainScene/a0/*/stageparts/newBoard/NewButton\n"
                                  "tapnode MainScene/a1/*/stageparts/newBoard/NewButton\n"
                                  "tapnode MainScene/a2/*/stageparts/newBoard/NewButton\n"
                                  "expect items []\n"
                                  // Row 0: plot 0 takings x 2; row 3: plot 1 fills by itself; row
                                  // 4: plot 2 waits 20 % less; row 6: every plot waits 10 % less.
                                  "store set item_0 bool true\n"
                                  "store set item_3 bool true\n"
                                  "store set item_4 bool true\n"
                                  "store set item_6 bool true\n"
                                  "quit\n"),
        0)
        << stderr_;
    const std::string owned = std::string(kStart) +
                              "expect items [0, 3, 4, 6]\n"
                              // The factors are single-precision floats and the length is
                              // truncated: 180 x 0.9f = 161.99.., 600 x (0.8f x 0.9f) = 431.99..
                              "expect houses.0.cycleFrames 161\n"
                              "expect houses.1.cycleFrames 323\n"
                              "expect houses.2.cycleFrames 431\n"
                              "frames 660\n"
                              "expect houses.0.resource \"12\"\n"  // 6 x 2, waiting
                              "expect houses.1.resource \"90\"\n"  // 45 each cycle, on and on
                              "expect houses.2.resource \"350\"\n";
    ASSERT_EQ(run(owned + "tap 108 420\nexpect money \"6892\"\nquit\n"), 0) << stderr_;
    // Again after a restart: the items are still owned.
    ASSERT_EQ(run(std::string(kStart) +
                  "expect items [0, 3, 4, 6]\nexpect houses.2.cycleFrames 431\nquit\n"),
              0)
        << stderr_;
}

TEST_F(ParkScript, ANewSaveWaitsAtTheFirstTutorialStep) {
    ASSERT_EQ(run(std::string(kStart) + "expect tutorial 0\n"
                                        "frames 120\n"
                                        "expect humans []\n"
                                        "tree menu/menu_ui/EstateStatus\n"
                                        "quit\n"),
              0)
        << stderr_;
    EXPECT_NE(stdout_.find("upgradebutton Button hidden"), std::string::npos) << stdout_;
}

}  // namespace
