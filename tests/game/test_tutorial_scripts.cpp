// Rida's tutorial played through the program, as a player closes and reopens the app: the
// whole new-save script of the integration tests (where its hands stood, and the park it
// leaves), and a restart in the middle of a step.
#include <gtest/gtest.h>
#include <picojson.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_program_runs.h"

namespace {

class TutorialScript : public gametest::ProgramRuns {};

// A node line of `tree`: its name and world box.
struct Box {
    std::string name;
    float x = 0, y = 0, w = 0, h = 0;
    bool visible = false;
};

std::vector<Box> treeLines(const std::string& out) {
    std::vector<Box> boxes;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '{') continue;
        std::istringstream words(line);
        Box b;
        std::string type, shown, word;
        words >> b.name >> type >> shown;
        b.visible = shown == "visible";
        while (words >> word) {
            if (word.size() < 3 || word[1] != '=') continue;
            float v = std::stof(word.substr(2));
            switch (word[0]) {
                case 'x':
                    b.x = v;
                    break;
                case 'y':
                    b.y = v;
                    break;
                case 'w':
                    b.w = v;
                    break;
                case 'h':
                    b.h = v;
                    break;
                default:
                    break;
            }
        }
        boxes.push_back(b);
    }
    return boxes;
}

TEST_F(TutorialScript, TheNewSaveScriptPlaysTheWholeTutorialAndLeavesARunningPark) {
    std::string script =
        read(std::string(VORN_TEST_SOURCE_DIR) + "/tests/integration/tutorial_new_save.vorn");
    ASSERT_FALSE(script.empty());
    ASSERT_EQ(run(script), 0) << stderr_.substr(stderr_.size() > 2000 ? stderr_.size() - 2000 : 0);

    // The hand on the upgrade button stands over its middle, its centre between the button's
    // top edge and 30 units above it (it bobs). The hands on the plot (while it opens, while
    // the gauge fills, for the level-up) stand below its square and point up, their top edge
    // between the square's bottom edge and 30 units below it, so they never cover the numbers
    // above and on the square: the takings, the board's "Lv" and level.
    std::vector<Box> boxes = treeLines(stdout_);
    std::vector<std::string> pointedAt;
    std::vector<Box> hands, numbers;
    Box square, button;
    for (const Box& b : boxes) {
        if (b.name == "square") square = b;
        if (b.name == "upgradebutton") button = b;
        if ((b.name == "res" || b.name == "lvlabel" || b.name == "Level") && b.visible)
            numbers.push_back(b);
        if (b.name != "hand") continue;
        const bool onButton = pointedAt.size() == 2;
        const Box& target = onButton ? button : square;
        pointedAt.push_back(onButton ? "upgradebutton" : "square");
        SCOPED_TRACE(pointedAt.back() + " " + std::to_string(pointedAt.size()));
        EXPECT_TRUE(b.visible);
        EXPECT_NEAR(b.x + b.w / 2, target.x + target.w / 2, 1.0);
        if (onButton) {
            const float top = target.y + target.h;
            EXPECT_GE(b.y + b.h / 2, top - 1);
            EXPECT_LE(b.y + b.h / 2, top + 31);
        } else {
            EXPECT_LE(b.y + b.h, target.y + 1);
            EXPECT_GE(b.y + b.h, target.y - 31);
            // The whole way it bobs.
            Box reach = b;
            reach.y = target.y - b.h - 30;
            reach.h = b.h + 30;
            hands.push_back(reach);
        }
    }
    EXPECT_EQ(numbers.size(), 3u) << "the takings, \"Lv\" and the level listed";
    for (const Box& hand : hands) {
        for (const Box& n : numbers) {
            const bool apart = hand.x + hand.w <= n.x || n.x + n.w <= hand.x ||
                               hand.y + hand.h <= n.y || n.y + n.h <= hand.y;
            EXPECT_TRUE(apart) << "a hand covers " << n.name;
        }
    }
    EXPECT_EQ(pointedAt.size(), 4u);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().name, "band");
    EXPECT_TRUE(boxes.back().visible);

    picojson::value st;
    std::string last = stdout_.substr(stdout_.rfind("\n{\"") + 1);
    ASSERT_TRUE(picojson::parse(st, last).empty()) << last.substr(0, 200);
    EXPECT_EQ(st.get("money").get<std::string>(), "6");
    EXPECT_EQ(st.get("tutorial").get<double>(), 5);
    EXPECT_FALSE(st.get("humans").get<picojson::array>().empty()) << "no guest came";
}

TEST_F(TutorialScript, ClosingTheAppAtStepThreeSubFiveRepeatsTheStepFromItsFirstLine) {
    ASSERT_EQ(run("store set tutorial int 3\n"
                  "store set money string 11\n"
                  "store set house_save_0 int 0\n"
                  "store set house_level_save_0 int 1\n"
                  "quit\n"),
              0)
        << stderr_;
    const std::string start =
        "clock set 2026-06-01T12:00:00+09:00\n"
        "wait scene MainScene 10\n"
        "frames 2\n";
    ASSERT_EQ(run(start + "expect tutorialPopup.text \"クフフ。お金を回収出来たネ。\"\n"
                          "tapnode popupmenu/*[-1]/popup/decide\n"
                          "tapnode popupmenu/*[-1]/popup/decide\n"
                          "tapnode menu/menu_ui/EstateStatus/upgradebutton\n"
                          "expect subTutorial 5\n"
                          "expect upgradeMode true\n"
                          "quit\n"),
              0)
        << stderr_;
    ASSERT_EQ(run(start + "expect tutorial 3\n"
                          "expect subTutorial 1\n"
                          "expect upgradeMode false\n"
                          "expect tutorialPopup.text \"クフフ。お金を回収出来たネ。\"\n"
                          "expect tutorialPopup.picture \"tutorialdead_2.png\"\n"
                          "expect money \"11\"\n"
                          "quit\n"),
              0)
        << stderr_;
}

}  // namespace
