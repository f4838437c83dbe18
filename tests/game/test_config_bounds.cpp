// The configuration check's bounds on what the values produce: a table of hostile
// configurations (the growth values that froze the game or made level-ups free, the bounds
// themselves and one step beyond them) against the game's own configuration, each case checked
// in a child process under a time limit, so a check that hangs fails its case instead of the
// suite. Expected outcomes follow from the documented bound (1000^30 - 1) and the shipped item
// and level tables.
#include <gtest/gtest.h>
#include <picojson.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "Config/GameData.h"
#include "Startup/AppDelegate.h"
#include "System/Data/MasterData.h"
#include "engine/Files.h"
#include "test_game_support.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs GameData::validate(body) in a child process; false (with `reason` saying so) when it
// takes longer than `limitSeconds`, the verdict and the reason otherwise.
bool validateWithin(const std::string& body, double limitSeconds, bool& taken,
                    std::string& reason) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string why;
        bool ok = GameData::validate(body, why);
        std::string out = (ok ? "1" : "0") + why;
        ssize_t n = write(fds[1], out.data(), out.size());
        (void)n;
        _exit(0);
    }
    close(fds[1]);
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    bool done = false;
    while (!done) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[4096];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) {
            done = true;
        } else {
            got.append(buf, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    if (!done) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        reason = "the check did not end within the time limit";
        return false;
    }
    waitpid(pid, nullptr, 0);
    taken = !got.empty() && got[0] == '1';
    reason = got.empty() ? "" : got.substr(1);
    return !got.empty();
}

class ConfigBounds : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setAbortOnCheck(false);
        engine::Files& files = engine::Files::instance();
        files.setResourceRoot(VORN_TEST_RESOURCES);
        files.setWritableDir(dir_.path());
        files.setSearchPaths(AppDelegate::searchPaths());
        std::string text = readAll(std::string(VORN_TEST_HOST) + "/vorn/android/init.json");
        picojson::value v;
        ASSERT_TRUE(picojson::parse(v, text).empty());
        host_ = v.get<picojson::object>();
    }
    void TearDown() override { engine::setAbortOnCheck(true); }
    // The game's configuration with element `plot` of array `key` set to `value`.
    picojson::object with(picojson::object o, const char* key, int plot, double value) {
        picojson::array a = o[key].get<picojson::array>();
        a[static_cast<size_t>(plot)] = picojson::value(value);
        o[key] = picojson::value(a);
        return o;
    }
    gametest::FreshGameContext context_;
    gametest::TempDir dir_;
    picojson::object host_;
};

using Edit = std::function<picojson::object(picojson::object)>;

TEST_F(ConfigBounds, HostileConfigurationsAreRefusedNamingTheKeyAndTheBoundsHold) {
    struct Case {
        const char* what;
        Edit edit;
        bool taken;
        const char* named;  // a text the refusal must contain
    };
    auto set = [this](const char* key, int plot, double value) -> Edit {
        return [this, key, plot, value](picojson::object o) { return with(o, key, plot, value); };
    };
    auto scalar = [](const char* key, double value) -> Edit {
        return [key, value](picojson::object o) {
            o[key] = picojson::value(value);
            return o;
        };
    };
    auto both = [](Edit a, Edit b) -> Edit {
        return [a, b](picojson::object o) { return b(a(o)); };
    };
    const Case cases[] = {
        {"the game's own configuration", [](picojson::object o) { return o; }, true, ""},
        // Growth values that gave prices of millions of digits (a frozen upgrade mode).
        {"inflation 1e7", set("inflation", 0, 1e7), false, "\"inflation[0]\""},
        {"inflation 1e5", set("inflation", 5, 1e5), false, "above the bound"},
        {"costup 1e300", set("costup", 2, 1e300), false, "\"costup[2]\""},
        // Prices that became 0: free level-ups.
        {"inflation 1e12: an infinite price", set("inflation", 8, 1e12), false, "\"inflation[8]\""},
        {"costup -1: no real power", set("costup", 3, -1), false, "\"costup[3]\""},
        {"levelup_cost_ini -1: a price of 0 at level 1", set("levelup_cost_ini", 1, -1), false,
         "\"levelup_cost_ini[1]\""},
        {"levelup_cost_ini -0.5", set("levelup_cost_ini", 1, -0.5), false,
         "\"levelup_cost_ini[1]\""},
        {"price_ini -1: paid for opening", set("price_ini", 4, -1), false,
         "the opening price of \"price_ini[4]\", \"price_ini_sub[4]\" is negative"},
        {"price_ini 0: a free opening", set("price_ini", 4, 0), true, ""},
        // The opening price at the bound and one step of thousands beyond it.
        {"opening just below the bound",
         both(set("price_ini", 6, 999.999), set("price_ini_sub", 6, 29)), true, ""},
        {"opening beyond the bound", both(set("price_ini", 6, 1), set("price_ini_sub", 6, 30)),
         false, "\"price_ini_sub[6]\""},
        // A price whose peak lies inside the levels (near level 50) and only there passes the
        // bound: the check must find it.
        {"a peak inside the levels below the bound",
         both(both(set("levelup_cost_ini", 0, 100), set("levelup_cost_ini_sub", 0, 28)),
              both(set("costup", 0, 1000), set("inflation", 0, -0.1))),
         true, ""},
        {"a peak inside the levels beyond the bound",
         both(both(set("levelup_cost_ini", 0, 100), set("levelup_cost_ini_sub", 0, 29)),
              both(set("costup", 0, 1000), set("inflation", 0, -0.1))),
         false, "at level 50 "},  // the peak
        // Takings: at least one coin a cycle, and below the bound with everything.
        {"produce_ini 0: an attraction that earns nothing", set("produce_ini", 1, 0), false,
         "the takings of \"produce_ini[1]\", \"produce_ini_sub[1]\" at level 1 are 0"},
        {"produce_ini 0.999", set("produce_ini", 0, 0.999), false, "not a positive number"},
        {"produce_ini 1", set("produce_ini", 0, 1), true, ""},
        {"produce_ini_sub 28: takings beyond the bound at the top", set("produce_ini_sub", 2, 28),
         false, "with every item and the boost"},
        {"produce_ini_sub 20", set("produce_ini_sub", 2, 20), true, ""},
        {"background_blend 1e80", scalar("background_blend", 1e80), false, "above the bound"},
        // Scores and bonuses.
        {"gold_blend_sub 30", set("gold_blend_sub", 7, 30), false, "\"gold_blend_sub[7]\""},
        {"gold_blend -1", set("gold_blend", 7, -1), false, "the smile score of"},
        {"dead_bonus 1e80", scalar("dead_bonus", 1e80), false, "\"dead_bonus\""},
        {"dead_bonus -1", scalar("dead_bonus", -1), false, "\"dead_bonus\" is negative"},
        {"gold_bonus -0.5", scalar("gold_bonus", -0.5), false, "\"gold_bonus\" is negative"},
        // One smile is worth at most +100 %; the time-away cap lies within a week.
        {"gold_bonus 1", scalar("gold_bonus", 1), true, ""},
        {"gold_bonus 0", scalar("gold_bonus", 0), true, ""},
        {"gold_bonus 1.001", scalar("gold_bonus", 1.001), false, "\"gold_bonus\" is 1.001"},
        {"gold_bonus 1e19", scalar("gold_bonus", 1e19), false, "\"gold_bonus\""},
        {"gold_bonus 1e308", scalar("gold_bonus", 1e308), false, "\"gold_bonus\""},
        {"background_time 168", scalar("background_time", 168), true, ""},
        {"background_time 0", scalar("background_time", 0), true, ""},
        {"background_time 168.5", scalar("background_time", 168.5), false,
         "\"background_time\" is 168.5 hours, outside 0..168"},
        {"background_time 2147483648", scalar("background_time", 2147483648.0), false,
         "\"background_time\""},
        {"background_time 1e308", scalar("background_time", 1e308), false, "\"background_time\""},
        {"background_time -1", scalar("background_time", -1), false, "\"background_time\""},
        // Flat prices of 3e89 (no growth) pass one by one; four times their sum does not.
        {"a first-meeting bonus beyond the bound",
         both(both(set("levelup_cost_ini", 8, 300), set("levelup_cost_ini_sub", 8, 29)),
              set("costup", 8, 0)),
         false, "first-meeting bonus"},
        {"a first-meeting bonus below the bound",
         both(both(set("levelup_cost_ini", 8, 100), set("levelup_cost_ini_sub", 8, 29)),
              set("costup", 8, 0)),
         true, ""},
    };
    for (const Case& c : cases) {
        std::string body = picojson::value(c.edit(host_)).serialize();
        bool taken = false;
        std::string reason;
        ASSERT_TRUE(validateWithin(body, 30, taken, reason)) << c.what << ": " << reason;
        EXPECT_EQ(taken, c.taken) << c.what << ": " << reason;
        if (!c.taken) {
            EXPECT_NE(reason.find(c.named), std::string::npos) << c.what << ": " << reason;
        }
    }
}

TEST_F(ConfigBounds, DiscountsMustSumBelowOne) {
    // Item tables of our own, with the shipped level table: two discounts for every plot.
    auto items = [](const char* a, const char* b) {
        return std::string("name,effect_type,effect_value,target,item_type\n") + "x,4," + a +
               ",-1,0\n" + "y,4," + b + ",-1,0\n";
    };
    struct Case {
        std::string table;
        bool taken;
    } cases[] = {
        {items("0.5", "0.4"), true},  // plot 0's first level-up costs 10 x 0.1 = 1 coin
        {items("0.5", "0.5"), false},
        {items("0.9", "0.3"), false},
        {items("0.5", "-0.2"), true},  // a surcharge lowers the sum
    };
    std::string body = picojson::value(host_).serialize();
    for (const Case& c : cases) {
        MasterData* md = MasterData::getInstance();
        md->clear();
        md->load("level", "level.csv");
        dir_.write("item_test.csv", c.table);
        md->load("item", "item_test.csv");
        ASSERT_EQ(md->getDataSizeForKey("item"), 2);
        bool taken = false;
        std::string reason;
        ASSERT_TRUE(validateWithin(body, 30, taken, reason)) << c.table << reason;
        EXPECT_EQ(taken, c.taken) << c.table << reason;
        if (!c.taken) {
            EXPECT_NE(reason.find("not below 1"), std::string::npos) << reason;
        }
    }
}

}  // namespace
