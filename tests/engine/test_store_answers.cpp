// The store's write attempts and the file's own answers, which a recording writes down: a real
// lock held by another connection is told to the write observer where it began and where the
// file wrote again, and a store that plans the same faults at the same attempts fails exactly
// those writes, keeping and retrying the same values.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Store.h"

namespace fs = std::filesystem;
using engine::Store;

namespace {

class StoreAnswers : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vorn-answers-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        Store& s = Store::instance();
        s.setWriteObserver(nullptr);
        s.clearWriteFaultPlan();
        s.setOpenObserver(nullptr);
        s.clearOpenFaultPlan();
        s.setWriteFault(0);
        s.close();
        s.setBusyTimeout(2000);
        fs::remove_all(dir_);
    }
    // The same player's writes, one set each; `between(i)` runs before the i-th.
    template <typename F>
    std::vector<bool> play(F between) {
        std::vector<bool> ok;
        for (int i = 0; i < 6; ++i) {
            between(i);
            ok.push_back(Store::instance().setInt("k" + std::to_string(i), i));
        }
        return ok;
    }
    std::string dir_;
};

TEST_F(StoreAnswers, ARealLockIsToldWhereItBeganAndEndedAndAPlanRepeatsIt) {
    Store& s = Store::instance();
    const std::string path = dir_ + "/real.sqlite";
    ASSERT_TRUE(s.open(path));
    s.setBusyTimeout(0);
    std::vector<std::tuple<long long, int>> told;
    s.setWriteObserver([&](long long attempt, int code, int) { told.emplace_back(attempt, code); });
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    long long before = s.writeAttempts();
    // Another process takes the write lock before the third set and lets go before the fifth.
    std::vector<bool> real = play([&](int i) {
        if (i == 2) {
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", 0, 0, 0), SQLITE_OK);
        }
        if (i == 4) {
            ASSERT_EQ(sqlite3_exec(other, "COMMIT", 0, 0, 0), SQLITE_OK);
        }
    });
    sqlite3_close(other);
    EXPECT_EQ(real, (std::vector<bool>{true, true, false, false, true, true}));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(std::get<1>(told[0]) & 0xff, SQLITE_BUSY);
    EXPECT_EQ(std::get<1>(told[1]), 0);
    EXPECT_GT(std::get<0>(told[0]), before);
    EXPECT_GT(std::get<0>(told[1]), std::get<0>(told[0]));
    EXPECT_EQ(s.keptCount(), 0u);  // the retry with the fifth set wrote the kept ones
    const long long attempts = s.writeAttempts() - before;

    // The same play on a fresh file, planned to fail from the same attempt to the same one
    // (counted from the same start), fails the same sets and keeps and retries them alike; the
    // planned faults are the test's, not the file's, and are not told.
    s.close();
    ASSERT_TRUE(s.open(dir_ + "/planned.sqlite"));
    const long long base = s.writeAttempts();
    const auto recorded = told;
    told.clear();
    for (const auto& [attempt, code] : recorded)
        ASSERT_TRUE(s.planWriteFault(base + attempt - before, code));
    EXPECT_EQ(play([](int) {}), real);
    EXPECT_EQ(s.writeAttempts() - base, attempts);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(s.keptCount(), 0u);
    EXPECT_EQ(s.getInt("k3", -1), 3);
    // A plan cannot reach back to an attempt already made, nor before one already planned.
    EXPECT_FALSE(s.planWriteFault(s.writeAttempts(), SQLITE_FULL));
    EXPECT_TRUE(s.planWriteFault(s.writeAttempts() + 5, SQLITE_FULL));
    EXPECT_FALSE(s.planWriteFault(s.writeAttempts() + 3, 0));
    // A script's own fault ending does not drop the file's planned failures.
    s.setWriteFault(0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(s.setInt("late", i)) << i;
    EXPECT_FALSE(s.setInt("late", 4));
}

}  // namespace

// A save that cannot be opened for writing: the open observer hears the first failing attempt
// with the code and errno that name the cause, nothing while the answer stays, and the attempt
// that opened again. A store that plans those answers opens the same save read-only, reports the
// same trouble, and opens for writing at the same retry; its planned answers are not told.
TEST_F(StoreAnswers, AnOpenForWritingThatFailsIsToldAndAPlanRepeatsIt) {
    const struct {
        Store::OpenFault fault;
        int code, sysErrno;
        Store::Trouble trouble;
    } cases[] = {
        {Store::OpenFault::Full, SQLITE_FULL, ENOSPC, Store::Trouble::Unusable},
        {Store::OpenFault::ReadOnly, SQLITE_CANTOPEN, EROFS, Store::Trouble::Unwritable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Store& s = Store::instance();
        const std::string path = dir_ + "/open-" + std::to_string(c.code) + ".sqlite";
        ASSERT_TRUE(s.open(path));
        ASSERT_TRUE(s.setString("money", "500"));
        s.close();
        std::vector<Store::Trouble> troubles;
        s.setTroubleHandler([&](Store::Trouble t, const std::string&) { troubles.push_back(t); });
        std::vector<std::tuple<long long, int, int>> told;
        s.setOpenObserver([&](long long attempt, int code, int sysErrno) {
            told.emplace_back(attempt, code, sysErrno);
        });

        // The run: two failing attempts (the open and a retry), then the file opens.
        const long long base = s.openAttempts();
        s.setOpenFault(c.fault);
        ASSERT_TRUE(s.open(path));
        EXPECT_TRUE(s.readOnly());
        EXPECT_FALSE(s.setString("money", "400"));
        s.step(Store::kRetrySeconds);
        EXPECT_TRUE(s.readOnly());
        s.setOpenFault(Store::OpenFault::None);
        s.step(Store::kRetrySeconds);
        EXPECT_FALSE(s.readOnly());
        EXPECT_EQ(s.openAttempts() - base, 3);
        EXPECT_EQ(told, (std::vector<std::tuple<long long, int, int>>{
                            {base + 1, c.code, c.sysErrno}, {base + 3, 0, 0}}));
        EXPECT_EQ(troubles, std::vector<Store::Trouble>{c.trouble});
        s.close();

        // The replay: the same save, a sound disk, the planned answers.
        ASSERT_TRUE(s.open(path));
        ASSERT_TRUE(s.setString("money", "500"));
        s.close();
        troubles.clear();
        told.clear();
        const long long again = s.openAttempts();
        ASSERT_TRUE(s.planOpenFault(again + 1, c.code, c.sysErrno));
        ASSERT_TRUE(s.planOpenFault(again + 3, 0));
        EXPECT_FALSE(s.planOpenFault(again + 2, 0)) << "a change before the last planned";
        ASSERT_TRUE(s.open(path));
        EXPECT_TRUE(s.readOnly());
        EXPECT_EQ(s.getString("money"), "500");  // the real park
        EXPECT_FALSE(s.setString("money", "400"));
        s.step(Store::kRetrySeconds);
        EXPECT_TRUE(s.readOnly());
        s.step(Store::kRetrySeconds);
        EXPECT_FALSE(s.readOnly());
        EXPECT_EQ(s.keptCount(), 0u);
        EXPECT_EQ(troubles, std::vector<Store::Trouble>{c.trouble});
        EXPECT_TRUE(told.empty());
        EXPECT_FALSE(s.planOpenFault(s.openAttempts(), SQLITE_FULL)) << "an attempt already made";
        s.close();
        ASSERT_TRUE(s.open(path));
        EXPECT_EQ(s.getString("money"), "400");
        s.setTroubleHandler(nullptr);
        s.close();
    }
}
