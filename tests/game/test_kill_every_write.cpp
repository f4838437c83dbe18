// Crash safety of the player's actions: a short stretch of scripted play (three openings, a
// swipe that collects two attractions, a first meeting, a level-up press, a press-and-hold) is
// played once to record the saved game between every two steps, then played again killed by
// the store's hook right after each of its write points in turn. Each killed run is restarted
// and its save must be one the game had between two steps: an action the kill interrupted is
// wholly there or wholly absent (money paid with the level stored, takings credited with
// takings cleared, a bonus paid with the meeting stored), and the park starts on it. A second
// play does the same for a new save up to the tutorial's first bonus: its 5 coins are stored
// exactly with the next tutorial step, and on to the tutorial's end: its level-up is stored
// exactly with the step it completes. A last one plays a whole smile change: killed anywhere in
// its reset, the park restarts before the change or after it.
#include <gtest/gtest.h>
#include <picojson.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Store.h"
#include "test_kill_support.h"

namespace fs = std::filesystem;

namespace {

using namespace killtest;

class KillEveryWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) / ("kill-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(root_);
    }

    // A copy of the prepared save for one run, in root_/NAME/data.
    fs::path copyOf(const fs::path& prepared, const std::string& name) {
        fs::path d = root_ / name / "data";
        fs::create_directories(d.parent_path());
        fs::copy(prepared, d, fs::copy_options::recursive);
        return d;
    }

    // The save prepared by `setup` (a script of store sets), in root_/prepared.
    fs::path prepare(const std::string& setup) {
        fs::path prepared = root_ / "prepared";
        Result prep = runProgram(root_ / "prep", prepared, setup);
        EXPECT_EQ(prep.status, 0) << prep.err;
        return prepared;
    }

    // The recording run of a play with dumps on a copy of the prepared save: every save the game
    // had between two steps, and the run's write points (the play's last line prints them).
    struct Recording {
        std::vector<std::string> states;
        std::set<std::string> legal;
        long writes = 0;
    };
    Recording record(const fs::path& prepared, const std::string& script) {
        Recording r;
        Result rec = runProgram(root_ / "rec", copyOf(prepared, "rec"), script);
        EXPECT_EQ(rec.status, 0) << rec.err;
        if (rec.status != 0) return r;
        r.states = dumps(rec.out);
        r.legal.insert(r.states.begin(), r.states.end());
        r.writes = std::stol(rec.out.substr(rec.out.rfind("\n", rec.out.size() - 2) + 1));
        return r;
    }
    fs::path root_;
};

// The play: its steps are the same for the recording and the killed runs.
std::string play(bool dumps, float guestX, float guestY) {
    Play p(dumps);
    p.start();
    // Three openings (plot 0 free, then 120 and 3,000 coins), each on its button's press.
    p.tap(108, 354).tap(320, 354).tap(532, 354);
    // Plots 0 and 1 fill; one swipe collects both, one attraction a move.
    p.frames(366);
    p.down(60, 420).move(150, 420).move(300, 420).move(350, 430).up(350, 430).frames(1);
    // A first meeting, while the first guests walk in: the guest found at this frame by the
    // first run.
    p.frames(100);
    if (guestX < 0) return p.line("state").text();  // the first run only looks
    p.down(guestX, guestY).up(600, 1000).frames(1);
    p.line("key back").dump();
    // The upgrade mode: one press on plot 1's level-up, then a hold on plot 0's.
    p.line("tapnode menu/menu_ui/EstateStatus/upgradebutton").dump();
    p.frames(20);
    p.tap(320, 350);
    p.down(108, 350).frames(100).up(108, 350).frames(1);
    p.line("tapnode menu/menu_ui/EstateStatus/upgradebutton").dump();
    p.frames(1);
    p.line("store writes");
    return p.text();
}

TEST_F(KillEveryWrite, EveryActionIsWhollyStoredOrAbsentAfterAKillAtAnyWrite) {
    const fs::path prepared =
        prepare("store set tutorial int 5\nstore set money string 10000\nquit\n");
    ASSERT_FALSE(HasFailure());

    // Where a guest walks at the meeting frame, alone and off the attractions.
    Result look = runProgram(root_ / "look", copyOf(prepared, "look"), play(false, -1, -1));
    ASSERT_EQ(look.status, 0) << look.err;
    picojson::value st;
    {
        size_t from = look.out.rfind("\n{\"");
        std::string last = look.out.substr(from == std::string::npos ? 0 : from + 1);
        ASSERT_TRUE(picojson::parse(st, last).empty());
    }
    // One guest met by one touch: no other guest it could meet (one walking in the park) within
    // the touch's reach (100 units by day).
    const picojson::array& humans = st.get("humans").get<picojson::array>();
    auto at = [&](size_t i, const char* key) {
        return static_cast<float>(humans[i].get(key).get<double>());
    };
    float gx = -1, gy = -1;
    for (size_t i = 0; i < humans.size() && gx < 0; ++i) {
        int ai = static_cast<int>(at(i, "ai"));
        // Walking in the park (not entering or leaving) and not on a row of attractions.
        if (ai < 2 || ai > 6 ||
            (at(i, "y") > 300 && at(i, "y") < 520 && std::fabs(at(i, "x") - 214) > 12))
            continue;
        bool alone = true;
        for (size_t j = 0; j < humans.size(); ++j) {
            int other = static_cast<int>(at(j, "ai"));
            if (j != i && other >= 2 && other <= 6 &&
                std::hypot(at(j, "x") - at(i, "x"), at(j, "y") - at(i, "y")) < 150)
                alone = false;
        }
        if (alone) {
            gx = at(i, "x");
            gy = at(i, "y");
        }
    }
    ASSERT_GE(gx, 0) << "no guest walks at the meeting frame: " << look.out.substr(0, 400);

    // The recording run: every save between two steps.
    const Recording rec = record(prepared, play(true, gx, gy));
    ASSERT_GT(rec.states.size(), 600u);
    const std::vector<std::string>& states = rec.states;
    const std::set<std::string>& legal = rec.legal;
    const long writes = rec.writes;

    // The play did what it says: the actions, counted as changes of the stored money, levels,
    // plots and guests met between two steps.
    const std::string& last = states.back();
    EXPECT_EQ(valueIn(last, "house_save_2"), "2");
    EXPECT_GT(std::stoi(valueIn(last, "house_level_save_0")), 10);
    EXPECT_GE(std::stoi(valueIn(last, "house_level_save_1")), 2);
    bool met = false;
    for (int k = 0; k < 36; ++k)
        met = met || valueIn(last, "human_history__" + std::to_string(k)) == "true";
    EXPECT_TRUE(met) << "no first meeting in the play";
    auto actionKeys = [](const std::string& dump) {
        std::string keys;
        std::istringstream in(dump);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("money ", 0) == 0 || line.rfind("house_save_", 0) == 0 ||
                line.rfind("house_level_save_", 0) == 0 || line.rfind("human_history_", 0) == 0)
                keys += line + "\n";
        }
        return keys;
    };
    int actions = 0;
    for (size_t i = 1; i < states.size(); ++i)
        actions += actionKeys(states[i]) != actionKeys(states[i - 1]);
    EXPECT_GE(actions, 3 + 2 + 1 + 10 + 1);

    // Killed at every write point, restarted: the save is one of those recorded, and the park
    // starts on it.
    std::vector<std::string> failures = killAtEveryWrite(
        root_, prepared, play(false, gx, gy), writes, [&](const std::string& save) -> std::string {
            if (!legal.count(save))
                return "the save is none the game had between two steps:\n" + save;
            return "";
        });

    std::printf("kill at every write: %ld write points, %d actions, %zu saves recorded\n", writes,
                actions, legal.size());
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << writes << " kills:\n"
                                  << failures.front();
}

// A new save up to the tutorial's first bonus: Rida's lines tapped away, the free opening,
// one collection (6 coins), and "GET" (5 coins with the next step). With `toTheEnd`, on to the
// end of the tutorial: the level-up he asks for (10 coins, the next step with it), his last
// lines and the second bonus.
std::string tutorialPlay(bool dumps, bool toTheEnd = false) {
    Play p(dumps);
    p.start();
    for (int i = 0; i < 6; ++i) p.step("tapnode popupmenu/*[-1]/popup/decide");
    p.step("tapnode MainScene/a0/*/stageparts/newBoard/NewButton");
    for (int i = 0; i < 3; ++i) p.step("tapnode popupmenu/*[-1]/popup/decide");
    p.frames(174);
    p.tap(108, 420);
    p.step("alert 0");
    p.frames(2);
    if (toTheEnd) {
        for (int i = 0; i < 2; ++i) p.step("tapnode popupmenu/*[-1]/popup/decide");
        p.step("tapnode menu/menu_ui/EstateStatus/upgradebutton");
        p.frames(20);
        p.step("tapnode MainScene/a0/*/stageparts/levelupBoard/BoardButton");
        p.frames(2);
        for (int i = 0; i < 5; ++i) p.step("tapnode popupmenu/*[-1]/popup/decide");
        p.step("alert 0");
        p.frames(2);
    }
    p.line("store writes");
    return p.text();
}

TEST_F(KillEveryWrite, TheTutorialBonusIsStoredExactlyWithItsStepAfterAKillAtAnyWrite) {
    const fs::path prepared = prepare("quit\n");
    const Recording rec = record(prepared, tutorialPlay(true));
    ASSERT_FALSE(HasFailure());
    const std::vector<std::string>& states = rec.states;
    const std::set<std::string>& legal = rec.legal;
    const long writes = rec.writes;
    ASSERT_EQ(valueIn(states.back(), "tutorial"), "3");
    ASSERT_EQ(valueIn(states.back(), "money"), "11");

    // Coins 11 (6 collected and the bonus) exactly when the stored step is past the bonus.
    auto paidWithStep = [](const std::string& save) -> std::string {
        std::string money = valueIn(save, "money"), step = valueIn(save, "tutorial");
        if ((money == "11") != (step == "3"))
            return "money " + money + " with tutorial step " + step + ":\n" + save;
        return "";
    };
    for (const std::string& s : states) ASSERT_EQ(paidWithStep(s), "");

    std::vector<std::string> failures = killAtEveryWrite(
        root_, prepared, tutorialPlay(false), writes, [&](const std::string& save) {
            std::string why = paidWithStep(save);
            if (why.empty() && !legal.count(save))
                why = "the save is none the game had between two steps:\n" + save;
            return why;
        });
    std::printf("kill at every write, tutorial bonus: %ld write points, %zu saves recorded\n",
                writes, legal.size());
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << writes << " kills:\n"
                                  << failures.front();
}

// The tutorial's level-up is one action with the step it completes: killed at any write, the
// restarted park has level 2 paid for (1 coin left) exactly when the stored step is past the
// level-up, so Rida never asks again for a level-up he has seen.
TEST_F(KillEveryWrite, TheTutorialLevelUpIsStoredExactlyWithItsStepAfterAKillAtAnyWrite) {
    const fs::path prepared = prepare("quit\n");
    const Recording rec = record(prepared, tutorialPlay(true, true));
    ASSERT_FALSE(HasFailure());
    const std::vector<std::string>& states = rec.states;
    const std::set<std::string>& legal = rec.legal;
    ASSERT_EQ(valueIn(states.back(), "tutorial"), "5");
    ASSERT_EQ(valueIn(states.back(), "money"), "6");
    ASSERT_EQ(valueIn(states.back(), "house_level_save_0"), "2");

    auto levelWithStep = [](const std::string& save) -> std::string {
        const std::string level = valueIn(save, "house_level_save_0");
        const std::string step = valueIn(save, "tutorial");
        const bool past = !step.empty() && std::stoi(step) >= 4;
        if ((level == "2") != past)
            return "level " + level + " with tutorial step " + step + ":\n" + save;
        if (level == "2" && step == "4" && valueIn(save, "money") != "1")
            return "the level-up stored without its price:\n" + save;
        return "";
    };
    for (const std::string& st : states) ASSERT_EQ(levelWithStep(st), "");

    std::vector<std::string> failures = killAtEveryWrite(
        root_, prepared, tutorialPlay(false, true), rec.writes, [&](const std::string& save) {
            std::string why = levelWithStep(save);
            if (why.empty() && !legal.count(save))
                why = "the save is none the game had between two steps:\n" + save;
            return why;
        });
    std::printf("kill at every write, tutorial level-up: %ld write points, %zu saves recorded\n",
                rec.writes, legal.size());
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << rec.writes << " kills:\n"
                                  << failures.front();
}

// The smile change's reset: a park of score 105 with 1,000 smiles changed from Rida's offer to
// the result's button, rebuilt, its plot 0 opened again and collected. A kill at any write of
// the reset leaves the park before the change (coins, attractions and items there, the smiles
// not credited) or after it, never a part of it.
std::string smileChange(bool dumps) {
    Play p(dumps);
    p.start();
    p.tap(592, 900);  // Rida
    p.tap(320, 530);  // the free change
    for (float x : {500.0f, 108.0f, 320.0f}) {
        float y = x == 500.0f ? 900.0f : 458.0f;  // plot 8, plot 0, plot 1
        for (int i = 0; i < 5; ++i) p.tap(x, y);
    }
    p.frames(2);
    p.line("expect resetStep 4").dump();
    p.tap(320, 430);  // the result's button: the reset
    p.frames(130);    // the rebuild, two seconds later
    p.tap(108, 354);  // plot 0 opens for free
    p.frames(180);    // its first cycle
    p.tap(108, 458);  // collected
    p.line("store writes");
    return p.text();
}

TEST_F(KillEveryWrite, ASmileChangeKilledAtAnyWriteLeavesTheParkBeforeOrAfterIt) {
    const fs::path prepared = prepare(
        "store set tutorial int 5\n"
        "store set tutorial_etc0 int 4\n"
        "store set money string 5000\n"
        "store set resource string 1000\n"
        "store set powerup int 5\n"
        "store set item_3 bool true\n"
        "store set house_save_8 int 8\nstore set house_level_save_8 int 750\n"
        "store set house_save_0 int 0\nstore set house_level_save_0 int 750\n"
        "store set house_save_1 int 1\nstore set house_level_save_1 int 375\n"
        "quit\n");
    const Recording rec = record(prepared, smileChange(true));
    ASSERT_FALSE(HasFailure());
    const std::vector<std::string>& states = rec.states;
    const std::set<std::string>& legal = rec.legal;
    const long writes = rec.writes;

    // The play did what it says: the park before the change, the park after it (plot 0 open
    // again and collected once at the new bonus with the five power-ups kept:
    // floor(6 x 5 x (1 + 1105 x 0.02)) = 693).
    ASSERT_GT(states.size(), 300u);
    auto changed = [](const std::string& dump) { return valueIn(dump, "around") == "1"; };
    size_t first = 0;
    while (first < states.size() && !changed(states[first])) ++first;
    ASSERT_LT(first, states.size()) << "no reset in the play";
    ASSERT_GT(first, 0u);
    const std::string& before = states[first - 1];
    EXPECT_EQ(valueIn(before, "money"), "5000");
    EXPECT_EQ(valueIn(before, "resource"), "1000");
    EXPECT_EQ(valueIn(before, "house_level_save_8"), "750");
    EXPECT_EQ(valueIn(before, "item_3"), "true");
    const std::string& after = states[first];
    EXPECT_EQ(valueIn(after, "money"), "0");
    EXPECT_EQ(valueIn(after, "resource"), "1105");
    EXPECT_EQ(valueIn(after, "bonus_add"), "1105");
    EXPECT_EQ(valueIn(after, "house_save_8"), "-1");
    EXPECT_EQ(valueIn(after, "item_3"), "false");
    EXPECT_EQ(valueIn(after, "powerup"), "5");
    EXPECT_EQ(valueIn(states.back(), "money"), "693");
    EXPECT_EQ(valueIn(states.back(), "house_save_0"), "0");

    // The reset writes the balances, nine plots and every item flag: each of those writes, killed,
    // leaves the park before the change.
    std::atomic<int> keptBefore{0};
    std::vector<std::string> failures = killAtEveryWrite(
        root_, prepared, smileChange(false), writes, [&](const std::string& save) -> std::string {
            if (!legal.count(save))
                return "the save is none the game had between two steps:\n" + save;
            if (save == before) ++keptBefore;
            return "";
        });
    std::printf("kill at every write of a smile change: %ld write points, %d restarts before it\n",
                writes, keptBefore.load());
    EXPECT_GE(keptBefore.load(), 4 + 9 * 3 + 29);
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << writes << " kills:\n"
                                  << failures.front();
}

}  // namespace
