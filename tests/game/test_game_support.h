// Small fixtures shared by the game tests: a temporary directory that is removed again, a
// capture of the engine log, a resource set-up (root, search paths, writable directory) that
// puts the engine's file lookup back as it was afterwards, and a headless stage for the
// game's classes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Config/GameData.h"
#include "Startup/AppDelegate.h"
#include "common/FreshGameContext.h"
#include "common/economy_cases.h"
#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Stage.h"
#include "engine/Store.h"

namespace gametest {

class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vorn-game-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        const char* made = mkdtemp(buf.data());
        EXPECT_NE(made, nullptr);
        path_ = made ? made : "";
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `data` to `name` below the directory (creating folders), byte for byte.
    void write(const std::string& name, const std::string& data) const {
        std::filesystem::path p = file(name);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << data;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    std::string path_;
};

// Collects every log line while alive.
class LogCapture {
  public:
    LogCapture() {
        engine::setLogSink(
            [this](engine::LogLevel, const std::string& tag, const std::string& text) {
                lines_.push_back(tag + ": " + text);
            });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    const std::vector<std::string>& lines() const { return lines_; }
    // Whether some line contains `part`.
    bool contains(const std::string& part) const {
        for (const std::string& l : lines_) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
    // The index of the first line containing `part`, or -1.
    int indexOf(const std::string& part) const {
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i].find(part) != std::string::npos) return static_cast<int>(i);
        }
        return -1;
    }
    void clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
};

// Points the engine's file lookup at a temporary resource root with the game's search paths
// (the writable directory last), and restores the previous set-up afterwards; the test runs
// in a fresh game context.
class ResourceFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Files& files = engine::Files::instance();
        oldRoot_ = files.resourceRoot();
        oldPaths_ = files.searchPaths();
        oldWritable_ = files.writableDir();
        files.setResourceRoot(root_.path());
        files.setWritableDir(writable_.path());
        files.setSearchPaths({"res", "res/img", "fonts", "sound", writable_.path()});
        engine::setAbortOnCheck(false);
    }
    void TearDown() override {
        engine::Files& files = engine::Files::instance();
        files.setResourceRoot(oldRoot_);
        files.setSearchPaths(oldPaths_);
        // An empty writable directory cannot be set back; the next set-up sets its own.
        if (!oldWritable_.empty()) files.setWritableDir(oldWritable_);
        engine::setAbortOnCheck(true);
    }

    FreshGameContext context_;  // first: it outlives what the test builds on it
    TempDir root_;
    TempDir writable_;

  private:
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
    std::string oldWritable_;
};

// Every plot's configuration record in these tests (common/economy_cases.h).
using economy_cases::testPlot;

// A headless stage for the game's classes: the build's resource tree with the game's search
// paths, `dir` as the writable directory holding a fresh store, checks that only log, and a
// fake clock at `start` (returned, so the test can move it).
inline std::shared_ptr<engine::FakeClock> startHeadlessGame(const TempDir& dir, double start) {
    engine::setAbortOnCheck(false);
    engine::Stage::instance().shutdown();
    engine::StageOptions options;
    options.headless = true;
    EXPECT_TRUE(engine::Stage::instance().init(options));
    engine::Files& files = engine::Files::instance();
    files.setResourceRoot(VORN_TEST_RESOURCES);
    files.setWritableDir(dir.path());
    files.setSearchPaths(AppDelegate::searchPaths());
    EXPECT_TRUE(engine::Store::instance().open(dir.file("save.sqlite")));
    auto clock = std::make_shared<engine::FakeClock>(start);
    engine::Device::instance().setClock(clock);
    return clock;
}

}  // namespace gametest
