// Crash safety of purchases: a play that buys a coin item, a smile item, a power-up and a time
// skip in the list is recorded with the saved game after every step, then played again killed
// right after each of its write points in turn. Each killed run is restarted, and its save must
// be one the game had between two steps: the price is never paid without the item, the item is
// never owned without its price paid, and a time skip's gold smiles go with its takings.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Store.h"
#include "test_kill_support.h"

namespace {

using namespace killtest;

std::string buyButton(int tab, int index) {
    return "tapnode etc_menu/popup/tab_" + std::to_string(tab) + "/list/inner/*[" +
           std::to_string(index) + "]/note/buybutton";
}

std::string play(bool dumps) {
    Play p(dumps);
    p.start();
    p.step("open list 0").step(buyButton(0, 0)).frames(13);
    p.step("open list 1").step(buyButton(1, 0)).frames(13);
    p.step("open list 2").step(buyButton(2, 0)).frames(13);
    p.step(buyButton(2, 3)).frames(150);
    p.line("store writes");
    return p.text();
}

TEST(KillPurchases, EveryPurchaseIsWhollyStoredOrAbsentAfterAKillAtAnyWrite) {
    const fs::path root =
        fs::path(::testing::TempDir()) / ("kill-shop-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path prepared = root / "prepared";
    Result prep = runProgram(root / "prep", prepared,
                             "store set tutorial int 5\n"
                             "store set house_save_0 int 0\n"
                             "store set house_level_save_0 int 10\n"
                             "store set money string 5000\n"
                             "store set resource string 100\n"
                             "store set gold_smile int 30\n"
                             "quit\n");
    ASSERT_EQ(prep.status, 0) << prep.err;
    auto copyOf = [&](const fs::path& dir) {
        fs::path d = dir / "data";
        fs::create_directories(dir);
        fs::copy(prepared, d, fs::copy_options::recursive);
        return d;
    };

    Result rec = runProgram(root / "rec", copyOf(root / "rec"), play(true));
    ASSERT_EQ(rec.status, 0) << rec.err;
    std::vector<std::string> states = dumps(rec.out);
    const std::set<std::string> legal(states.begin(), states.end());
    const long writes = std::stol(rec.out.substr(rec.out.rfind("\n", rec.out.size() - 2) + 1));
    // The play bought what it says.
    const std::string& last = states.back();
    EXPECT_EQ(valueIn(last, "item_0"), "true");
    EXPECT_EQ(valueIn(last, "item_16"), "true");
    EXPECT_EQ(valueIn(last, "money"), "3000");
    EXPECT_EQ(valueIn(last, "resource"), "70");
    EXPECT_EQ(valueIn(last, "powerup"), "2");
    EXPECT_EQ(valueIn(last, "gold_smile"), "15");
    EXPECT_NE(valueIn(last, "house_resource_save_0"), "0");

    const std::string plain = play(false);
    std::vector<std::string> failures =
        killAtEveryWrite(root, prepared, plain, writes, [&](const std::string& save) {
            return legal.count(save) ? std::string()
                                     : "the save is none the game had between two steps:\n" + save;
        });
    EXPECT_GT(writes, 4);
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << writes << " kills:\n"
                                  << failures.front();
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
