// Helpers of the crash-safety tests: a script built step by step (with a dump of the saved game
// after every step for the recording run), the program run headless on a data directory
// (optionally killed by the store's hook at a write point), and the dumps read back.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Store.h"

namespace killtest {

namespace fs = std::filesystem;

// A script built step by step; with `dumps`, the saved game is printed after every command
// and every frame (for the recording run), without, the same steps run plain.
class Play {
  public:
    explicit Play(bool dumps) : dumps_(dumps) {}
    Play& line(const std::string& l) {
        text_ += l + "\n";
        return *this;
    }
    // A command whose effect may write: followed by a dump.
    Play& step(const std::string& l) {
        line(l);
        dump();
        return *this;
    }
    Play& frames(int n) {
        if (!dumps_) return line("frames " + std::to_string(n));
        for (int i = 0; i < n; ++i) step("frames 1");
        return *this;
    }
    Play& down(float x, float y) { return step("touch down " + xy(x, y)); }
    Play& move(float x, float y) { return step("touch move " + xy(x, y)); }
    Play& up(float x, float y) { return step("touch up " + xy(x, y)); }
    Play& tap(float x, float y) {
        down(x, y).frames(1);
        up(x, y).frames(1);
        return *this;
    }
    Play& dump() {
        if (dumps_) line("store dump");
        return *this;
    }
    // The save as prepared, a fixed clock, no video (so no Rida: the park's own guests only),
    // the main scene, and its first two frames.
    Play& start() {
        dump();
        line("clock set 2026-06-01T12:00:00+09:00");
        line("video ready off");
        line("wait scene MainScene 10");
        dump();
        return frames(2);
    }
    std::string text() const { return text_ + "quit\n"; }

  private:
    static std::string xy(float x, float y) { return std::to_string(x) + " " + std::to_string(y); }
    bool dumps_;
    std::string text_;
};

struct Result {
    int status = -1;
    std::string out, err;
};

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program headless on `data` with `script`; `killAt` > 0 arms the store's hook.
inline Result runProgram(const fs::path& dir, const fs::path& data, const std::string& script,
                         long killAt = 0) {
    fs::create_directories(dir);
    std::ofstream(dir / "script.vorn") << script;
    std::string cmd;
    if (killAt > 0) cmd = "VORN_STORE_KILL_AT=" + std::to_string(killAt) + " ";
    cmd += std::string(VORN_TEST_PROGRAM) + " --headless --log-level error --data-dir " +
           data.string() + " --script " + (dir / "script.vorn").string() + " >" +
           (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    Result r;
    int status = std::system(cmd.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(dir / "out.txt");
    r.err = readFile(dir / "err.txt");
    return r;
}

// The blocks of `store dump` output, each ended by a "----" line.
inline std::vector<std::string> dumps(const std::string& out) {
    std::vector<std::string> list;
    std::istringstream in(out);
    std::string line, block;
    while (std::getline(in, line)) {
        if (line == "----") {
            list.push_back(block);
            block.clear();
        } else if (line.rfind("{", 0) != 0) {
            block += line + "\n";
        }
    }
    return list;
}

inline std::string valueIn(const std::string& dump, const std::string& key) {
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
    }
    return "";
}

// Runs `plain` on a copy of `prepared` killed after each write point 1..writes in turn (several
// at once), restarts the park on what the kill left, and asks `judge` about that save ("" when
// it is right, else why not). The failures, one line each.
inline std::vector<std::string> killAtEveryWrite(
    const fs::path& root, const fs::path& prepared, const std::string& plain, long writes,
    const std::function<std::string(const std::string&)>& judge) {
    const std::string check = "store dump\nwait scene MainScene 10\nframes 2\nquit\n";
    std::atomic<long> next{1};
    std::mutex failMutex;
    std::vector<std::string> failures;
    auto worker = [&] {
        for (long n; (n = next++) <= writes;) {
            fs::path dir = root / ("k" + std::to_string(n));
            fs::path data = dir / "data";
            fs::create_directories(dir);
            fs::copy(prepared, data, fs::copy_options::recursive);
            Result killed = runProgram(dir / "a", data, plain, n);
            Result after = runProgram(dir / "b", data, check);
            std::string why;
            std::vector<std::string> got = dumps(after.out);
            if (killed.status != engine::Store::kKilledStatus)
                why = "the run ended with status " + std::to_string(killed.status) + ": " +
                      killed.err.substr(0, 300);
            else if (after.status != 0 || got.empty())
                why = "the restart failed: " + after.err.substr(0, 300);
            else
                why = judge(got[0]);
            if (!why.empty()) {
                std::lock_guard<std::mutex> lock(failMutex);
                failures.push_back("killed after write point " + std::to_string(n) + ": " + why);
            } else {
                fs::remove_all(dir);
            }
        }
    };
    unsigned threads = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    return failures;
}

}  // namespace killtest
