// A fixture for tests that play the game through the program itself: each run is the `vorn`
// program, headless, on one data directory per test (as a player closes and reopens the app),
// with the script's standard output and error kept for the test to read.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace gametest {

class ProgramRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::path(::testing::TempDir()) /
                ("runs-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Runs `script` on the test's data directory; the exit status.
    int run(const std::string& script) {
        ++runs_;
        std::filesystem::path file = root_ / ("run" + std::to_string(runs_) + ".vorn");
        std::filesystem::path out = root_ / "out.txt";
        std::filesystem::path err = root_ / "err.txt";
        std::ofstream(file) << script;
        std::string cmd = std::string(VORN_TEST_PROGRAM) +
                          " --headless --log-level warn --data-dir " + (root_ / "data").string() +
                          " --script " + file.string() + extraArgs_ + " >" + out.string() + " 2>" +
                          err.string();
        int status = std::system(cmd.c_str());
        stdout_ = read(out);
        stderr_ = read(err);
        // A failed check is a programmer error the release build only logs: no run of the
        // program may have one.
        EXPECT_EQ(stderr_.find("E [Check]"), std::string::npos) << stderr_;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root_;
    std::string extraArgs_;  // more options for the program, each with a leading blank
    int runs_ = 0;
    std::string stdout_, stderr_;
};

}  // namespace gametest
