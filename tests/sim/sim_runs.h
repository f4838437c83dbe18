// A fixture for tests that run the simulator program: a temporary directory per test, and a
// run() that keeps the exit status, standard output and standard error.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace simtest {

// A derived fixture that overrides SetUp has to call this one first, as SimAgrees does, because
// dir_ does not exist before it.
class SimRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id together keep tests that run at the same time in
        // separate directories.
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("sim-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                std::to_string(::getpid()));
        // A directory left by an earlier process with the same id would otherwise hand its files
        // to this test.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs vorn-sim with `args` (already quoted where needed); the exit status.
    int sim(const std::string& args) {
        // The shell splits `args` as they stand. Both output files are overwritten by the next run
        // in the same test.
        const std::string cmd = std::string(VORN_SIM_PROGRAM) + " " + args + " >" +
                                (dir_ / "out.txt").string() + " 2>" + (dir_ / "err.txt").string();
        const int status = std::system(cmd.c_str());
        out_ = read(dir_ / "out.txt");
        err_ = read(dir_ / "err.txt");
        // -1 cannot be mistaken for an exit status, which lies between 0 and 255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string read(const std::filesystem::path& p) {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        // A final newline adds no empty line: "a\nb\n" gives two lines.
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    static std::vector<std::string> fields(const std::string& line) {
        std::vector<std::string> out;
        std::string cur;
        for (char c : line) {
            if (c == ',') {
                out.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        // The last field has no comma after it, so it is added here: "a,b," gives three fields,
        // and an empty line gives one empty field.
        out.push_back(cur);
        return out;
    }

    std::filesystem::path dir_;
    std::string out_, err_;
};

}  // namespace simtest
