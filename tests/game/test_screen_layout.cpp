// What the player sees does not hide itself: checked on the program's own `tree` (the world
// boxes of the nodes as drawn) and screenshots. Rida's bubble in the upgrade mode leaves every
// plot's level, price and button in view; the menu's two buttons leave the candy stands in
// view; guests walk in behind the gate's sign; the cards fill their picture frame; Rida's words
// are dark on his light bubble. A tree line is read by its keys (name, type, visibility, then
// x= y= w= h= and text=), whatever else a line may carry.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "test_program_runs.h"

namespace {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    float area() const { return w * h; }
};

float overlapArea(const Box& a, const Box& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

struct TreeNode {
    std::string path;  // names from the tree's first line down, "/" between them
    std::string name, type;
    bool visible = false;
    Box box;
    size_t order = 0;  // line number inside its tree: the drawing order
};

// The value of `key=` on a tree line, or "" (a key is a word of its own on the line).
std::string valueOf(const std::string& line, const std::string& key) {
    size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return "";
    at += key.size() + 2;
    size_t end = line.find(' ', at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The trees a run printed, each `tree` command followed by a `state` (whose JSON line ends
// it: one tree may have several roots, the scene's and the overlay's).
std::vector<std::vector<TreeNode>> parseTrees(const std::string& out) {
    std::vector<std::vector<TreeNode>> trees(1);
    std::vector<std::string> stack;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '{') {
            trees.emplace_back();
            stack.clear();
            continue;
        }
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || valueOf(line, "x").empty()) continue;
        const size_t depth = indent / 2;
        std::istringstream words(line.substr(indent));
        TreeNode n;
        std::string shown;
        words >> n.name >> n.type >> shown;
        n.visible = shown == "visible";
        n.box = Box{std::stof(valueOf(line, "x")), std::stof(valueOf(line, "y")),
                    std::stof(valueOf(line, "w")), std::stof(valueOf(line, "h"))};
        stack.resize(depth);
        stack.push_back(n.name);
        for (size_t i = 0; i < stack.size(); ++i) n.path += (i ? "/" : "") + stack[i];
        n.order = trees.back().size();
        trees.back().push_back(n);
    }
    trees.pop_back();  // what follows the last `state`
    return trees;
}

// The nodes of `tree` whose path ends with `suffix` ("a0/-/stageparts/levelupBoard/Level").
std::vector<const TreeNode*> endingWith(const std::vector<TreeNode>& tree,
                                        const std::string& suffix) {
    std::vector<const TreeNode*> out;
    for (const TreeNode& n : tree) {
        if (n.path.size() >= suffix.size() &&
            n.path.compare(n.path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            (n.path.size() == suffix.size() || n.path[n.path.size() - suffix.size() - 1] == '/'))
            out.push_back(&n);
    }
    return out;
}

const TreeNode* one(const std::vector<TreeNode>& tree, const std::string& suffix) {
    std::vector<const TreeNode*> all = endingWith(tree, suffix);
    EXPECT_EQ(all.size(), 1u) << suffix;
    return all.empty() ? nullptr : all.front();
}

std::string describe(const TreeNode& n) {
    return n.path + " (" + std::to_string(int(n.box.x)) + "," + std::to_string(int(n.box.y)) + " " +
           std::to_string(int(n.box.w)) + "x" + std::to_string(int(n.box.h)) + ")";
}

// A saved park with the tutorial finished, all nine plots open and money for every level-up.
const char* const kFullPark =
    "store set tutorial int 5\n"
    "store set money string 100000000000\n"
    "store set house_save_0 int 0\nstore set house_save_1 int 1\nstore set house_save_2 int 2\n"
    "store set house_save_3 int 3\nstore set house_save_4 int 4\nstore set house_save_5 int 5\n"
    "store set house_save_6 int 6\nstore set house_save_7 int 7\nstore set house_save_8 int 8\n"
    "store set house_level_save_0 int 10\nstore set house_level_save_1 int 20\n"
    "store set house_level_save_2 int 5\nstore set house_level_save_3 int 5\n"
    "store set house_level_save_4 int 5\nstore set house_level_save_5 int 5\n"
    "store set house_level_save_6 int 120\nstore set house_level_save_7 int 5\n"
    "store set house_level_save_8 int 5\n"
    "quit\n";

const char* const kStart =
    "clock set 2026-06-01T12:00:00+09:00\n"
    "wait scene MainScene 10\n"
    "video ready off\n";

class ScreenLayout : public gametest::ProgramRuns {
  protected:
    void SetUp() override {
        ProgramRuns::SetUp();
        ASSERT_EQ(run(kFullPark), 0) << stderr_;
    }
};

// In the upgrade mode Rida's bubble (its face, the bubble and his words) covers no plot's
// level, price or level-up button, nor the menu's buttons: with his first comment and with the
// longer one a level-up gives.
TEST_F(ScreenLayout, RidasBubbleInTheUpgradeModeHidesNoLevelPriceOrButton) {
    ASSERT_EQ(
        run(std::string(kStart) + "seconds 1\n"
                                  "tapnode menu/menu_ui/EstateStatus/upgradebutton\n"
                                  "seconds 1\n"
                                  "tree\nstate\n"
                                  "tapnode MainScene/a1/*/stageparts/levelupBoard/BoardButton\n"
                                  "frames 5\n"
                                  "tree\nstate\n"
                                  "quit\n"),
        0)
        << stderr_;
    const auto trees = parseTrees(stdout_);
    ASSERT_EQ(trees.size(), 2u);
    for (size_t t = 0; t < trees.size(); ++t) {
        SCOPED_TRACE("tree " + std::to_string(t));
        const auto& tree = trees[t];
        std::vector<const TreeNode*> bubble;
        for (const char* part : {"dead/bubble", "dead/icon", "dead/description"}) {
            const TreeNode* n = one(tree, std::string("menu_ui/") + part);
            ASSERT_NE(n, nullptr);
            EXPECT_TRUE(n->visible) << part;
            bubble.push_back(n);
        }
        std::vector<const TreeNode*> board;
        for (const char* part : {"Level", "lvlabel", "Price", "coin", "BoardButton", "House"}) {
            std::vector<const TreeNode*> all =
                endingWith(tree, std::string("stageparts/levelupBoard/") + part);
            EXPECT_EQ(all.size(), 9u) << part;
            for (const TreeNode* n : all) {
                EXPECT_TRUE(n->visible) << describe(*n);
                board.push_back(n);
            }
        }
        for (const char* button : {"EstateStatus/upgradebutton", "OtherButtons/ItemButton"}) {
            if (const TreeNode* n = one(tree, button)) board.push_back(n);
        }
        for (const TreeNode* b : bubble) {
            for (const TreeNode* n : board) {
                EXPECT_EQ(overlapArea(b->box, n->box), 0)
                    << describe(*b) << " covers " << describe(*n);
            }
        }
    }
    // The second tree shows the level-up comment.
    EXPECT_NE(stdout_.find("の稼ぎが"), std::string::npos);
}

// The level-up switch, the item button and its badge leave both candy stands in view.
TEST_F(ScreenLayout, TheMenuButtonsLeaveTheCandyStandsInView) {
    ASSERT_EQ(run(std::string(kStart) + "seconds 1\ntree\nstate\nquit\n"), 0) << stderr_;
    const auto trees = parseTrees(stdout_);
    ASSERT_EQ(trees.size(), 1u);
    const auto& tree = trees[0];
    for (const char* stand : {"area/candy_0", "area/candy_1"}) {
        const TreeNode* s = one(tree, stand);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->visible);
        for (const char* button :
             {"EstateStatus/upgradebutton", "OtherButtons/ItemButton", "OtherButtons/badge"}) {
            const TreeNode* b = one(tree, button);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->visible) << button;
            EXPECT_EQ(overlapArea(s->box, b->box), 0) << describe(*b) << " on " << describe(*s);
        }
    }
}

// Guests come in at the gate and walk up under its sign: the sign is drawn after every guest
// (the tree lists nodes in drawing order), and some guest's box does pass under it.
TEST_F(ScreenLayout, GuestsWalkInBehindTheGatesSign) {
    std::string script = kStart;
    for (int i = 0; i < 40; ++i) script += "seconds 0.5\ntree MainScene\nstate\n";
    ASSERT_EQ(run(script + "quit\n"), 0) << stderr_;
    const auto trees = parseTrees(stdout_);
    ASSERT_EQ(trees.size(), 40u);
    bool passedUnder = false;
    size_t guestsSeen = 0;
    for (const auto& tree : trees) {
        const TreeNode* sign = one(tree, "MainScene/gatesign");
        ASSERT_NE(sign, nullptr);
        EXPECT_TRUE(sign->visible);
        for (const TreeNode& n : tree) {
            if (n.type != "Human") continue;
            ++guestsSeen;
            EXPECT_LT(n.order, sign->order) << describe(n) << " is drawn over the sign";
            if (n.visible && overlapArea(n.box, sign->box) > 0) passedUnder = true;
        }
    }
    EXPECT_GT(guestsSeen, 0u);
    EXPECT_TRUE(passedUnder) << "no guest walked under the sign in 20 s";
}

// The attraction and guest cards show their picture over at least 80 % of the picture frame's
// inner box, inside the frame: pictures of both sizes, in colour and as silhouettes.
TEST_F(ScreenLayout, TheCardsFillTheirPictureFrame) {
    const char* const opens[] = {"open house 0 1", "open house 6 2", "open house 8 4",
                                 "open human 0",   "open human 3",   "open human 35"};
    std::string script = kStart;
    for (const char* open : opens) {
        script += std::string(open) + "\nframes 2\ntree popupmenu\nstate\nkey back\nframes 2\n";
    }
    ASSERT_EQ(run(script + "quit\n"), 0) << stderr_;
    const auto trees = parseTrees(stdout_);
    ASSERT_EQ(trees.size(), std::size(opens));
    for (size_t i = 0; i < trees.size(); ++i) {
        SCOPED_TRACE(opens[i]);
        const TreeNode* icon = one(trees[i], "popup/icon");
        const TreeNode* frame = one(trees[i], "popup/frame");
        const TreeNode* inner = one(trees[i], "popup/frame/inner");
        ASSERT_TRUE(icon && frame && inner);
        EXPECT_TRUE(icon->visible && frame->visible);
        EXPECT_GE(overlapArea(icon->box, inner->box), 0.8f * inner->box.area())
            << describe(*icon) << " in " << describe(*inner);
        EXPECT_NEAR(overlapArea(icon->box, frame->box), icon->box.area(), 1)
            << describe(*icon) << " leaves " << describe(*frame);
    }
}

// Rida's words are dark on his light bubble: in a screenshot, the bubble's text box is mostly
// light, and the darkest of its pixels (the letters) are dark.
TEST_F(ScreenLayout, RidasWordsAreDarkOnTheLightBubble) {
    const std::string shot = (root_ / "bubble.png").string();
    ASSERT_EQ(run(std::string(kStart) +
                  "seconds 1\n"
                  "tapnode menu/menu_ui/EstateStatus/upgradebutton\n"
                  "seconds 1\n"
                  "tree menu/menu_ui/dead/description\n"
                  "state\n"
                  "screenshot " +
                  shot + "\nquit\n"),
              0)
        << stderr_;
    const auto trees = parseTrees(stdout_);
    ASSERT_EQ(trees.size(), 1u);
    const Box box = trees[0][0].box;
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 640);
    std::vector<int> lumas;
    for (int y = int(1136 - box.y - box.h); y < int(1136 - box.y); ++y) {
        for (int x = int(box.x); x < int(box.x + box.w); ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            lumas.push_back((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000);
        }
    }
    SDL_FreeSurface(s);
    ASSERT_FALSE(lumas.empty());
    std::sort(lumas.begin(), lumas.end());
    EXPECT_GT(lumas[lumas.size() / 2], 200) << "the bubble under the words is light";
    // The ink: every pixel that is not the light bubble. Letters filled dark make most of it
    // dark; light letters would leave only their outline and the grey (110) shadow.
    std::vector<int> ink;
    for (int l : lumas) {
        if (l < 200) ink.push_back(l);
    }
    ASSERT_GT(ink.size(), lumas.size() / 20) << "the words show";
    EXPECT_LT(ink[ink.size() / 2], 90) << "the words are dark";
}

}  // namespace
