// Helpers of the crash-safety tests: a script built step by step (with a dump of the saved game
// after every step for the recording run), the program run headless on a data directory
// (optionally killed by the store's hook at a write point), and the dumps read back.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace killtest
