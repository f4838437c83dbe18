// Files: the search order, reads and atomic writes; Device: the fake clock and local time,
// and the seeded random device.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/Numbers.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh file tree and points the one shared Files object at it. TearDown puts the
// old root and search paths back, since later tests in the same process use that object too.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps overlapping test runs from sharing a tree. Within one run the name
        // repeats, so whatever is there is removed first.
        root = fs::path(::testing::TempDir()) / ("files-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* d : {"res", "res/img", "abs"}) fs::create_directories(root / d);
        write("res/a.txt", "from res");
        write("res/img/a.txt", "from res/img");
        write("res/img/b.txt", "only img");
        write("c.txt", "root");
        write("abs/d.txt", "absolute path entry");
        Files& f = Files::instance();
        savedRoot = f.resourceRoot();
        savedPaths = f.searchPaths();
        f.setResourceRoot(root.string());
        f.setSearchPaths({"res", "res/img", (root / "abs").string()});
    }
    void TearDown() override {
        Files::instance().setResourceRoot(savedRoot);
        Files::instance().setSearchPaths(savedPaths);
        fs::remove_all(root);
    }
    void write(const std::string& rel, const std::string& text) {
        // The unnamed stream closes at the semicolon, so the file is complete when this returns.
        // Its folder must exist already, because ofstream creates none.
        std::ofstream(root / rel) << text;
    }
    fs::path root;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

TEST_F(FilesTest, TheFirstMatchOfTheSearchPathsWinsThenTheRoot) {
    Files& f = Files::instance();
    std::string text;
    struct Case {
        const char* name;
        const char* content;  // nullptr: not found
    } cases[] = {
        {"a.txt", "from res"},  // both res and res/img have it: res comes first
        {"b.txt", "only img"},  // the second path
        {"d.txt", "absolute path entry"},
        {"c.txt", "root"},          // in no search path: the root itself
        {"img/b.txt", "only img"},  // a relative name below a search path
        {"missing.txt", nullptr},
        {"", nullptr},
    };
    // All cases share `text`: "img/b.txt" leaves "only img" in it, so the empty text expected for
    // "missing.txt" shows that a failed read clears the output.
    for (const auto& c : cases) {
        bool ok = f.readText(c.name, text);
        EXPECT_EQ(ok, c.content != nullptr) << c.name;
        if (c.content)
            EXPECT_EQ(text, c.content) << c.name;
        else
            EXPECT_TRUE(text.empty()) << c.name;
    }
    EXPECT_EQ(f.fullPath((root / "c.txt").string()), (root / "c.txt").string());
    EXPECT_EQ(f.fullPath((root / "nope.txt").string()), "");
}

// The Android app's set-up: a relative (empty) root whose files only SDL's file access opens.
// On Linux SDL opens relative paths against the working directory, so the same tree serves.
TEST_F(FilesTest, ArchiveAccessFindsAndReadsRelativePathsThroughSdl) {
    std::string big(40000, 'x');  // more than one read buffer
    big += "end";
    write("res/img/big.txt", big);
    fs::create_directories(root / "res/folder.txt");  // a folder named like a file
    // The working directory belongs to the whole process. It is put back before TearDown deletes
    // the tree, or later tests would run in a directory that is gone.
    fs::path savedCwd = fs::current_path();
    fs::current_path(root);
    Files& f = Files::instance();
    f.setResourceRoot("");
    Files::setArchiveAccess(true);
    std::string text;
    struct Case {
        const char* name;
        const char* path;  // what fullPath answers; nullptr: not found
    } cases[] = {
        {"a.txt", "res/a.txt"},  {"b.txt", "res/img/b.txt"}, {"c.txt", "c.txt"},
        {"folder.txt", nullptr}, {"missing.txt", nullptr},
    };
    // With an empty root the answers stay relative: "a.txt" gives "res/a.txt", and "c.txt" gives
    // itself. "folder.txt" matches only a folder, which does not count as found.
    for (const auto& c : cases) EXPECT_EQ(f.fullPath(c.name), c.path ? c.path : "") << c.name;
    EXPECT_TRUE(f.readText("a.txt", text));
    EXPECT_EQ(text, "from res");
    EXPECT_TRUE(f.readText("big.txt", text));
    EXPECT_EQ(text, big);
    // `text` still holds the 40003 bytes of big.txt here, so the check below shows that the failed
    // read emptied it.
    EXPECT_FALSE(Files::readFile("res/missing.txt", text));
    EXPECT_TRUE(text.empty());
    // Absolute paths (the writable directory's files) stay plain files.
    EXPECT_EQ(f.fullPath("d.txt"), (root / "abs/d.txt").string());
    EXPECT_TRUE(Files::readFile((root / "abs/d.txt").string(), text));
    EXPECT_EQ(text, "absolute path entry");
    Files::setArchiveAccess(false);
    fs::current_path(savedCwd);
}

TEST_F(FilesTest, AtomicWritesReplaceWholeFilesAndLeaveNoTemporary) {
    std::string path = (root / "w.json").string();
    ASSERT_TRUE(Files::writeFileAtomic(path, "first"));
    ASSERT_TRUE(Files::writeFileAtomic(path, "second, longer"));
    std::string out;
    ASSERT_TRUE(Files::readFile(path, out));
    EXPECT_EQ(out, "second, longer");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // Missing parent folders make an atomic write fail; they are not created on the way.
    // setWritableDir below does create its folder, parents included.
    EXPECT_FALSE(Files::writeFileAtomic((root / "no/such/dir/x").string(), "x"));
    Files::instance().setWritableDir((root / "made/here").string());
    EXPECT_TRUE(fs::is_directory(root / "made/here"));
    EXPECT_EQ(Files::instance().writableDir().back(), '/');
}

// A disk that fills during the write: a child process whose files may not grow past 1 KB (the
// write fails with EFBIG as with ENOSPC) writes 64 KB. The old file stays whole and no part of
// the new one stays behind.
TEST_F(FilesTest, AnAtomicWriteThatRunsOutOfSpaceLeavesTheOldFileAndNoTemporary) {
    std::string path = (root / "init.json").string();
    ASSERT_TRUE(Files::writeFileAtomic(path, "old"));
    // The size limit applies to a whole process, and an ordinary process cannot raise a lowered
    // hard limit again, so only a child may take it on.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default this signal kills the process; ignored, it lets the write return an error
        // instead.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Exit code 0 means the write failed, as it should: 65536 bytes do not fit under 1024.
        // _exit skips the exit handlers and stream buffers inherited from the parent, which would
        // otherwise run or be flushed twice.
        _exit(Files::writeFileAtomic(path, std::string(65536, 'x')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail";
    std::string out;
    ASSERT_TRUE(Files::readFile(path, out));
    EXPECT_EQ(out, "old");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(DeviceTest, TheFakeClockDefinesNowAndLocalTime) {
    Device& d = Device::instance();
    auto clock = std::make_shared<FakeClock>(0);
    d.setClock(clock);
    // 2026-12-22T19:59:00+09:00 is 10:59 UTC.
    clock->set(1797937140.0, 9 * 3600);  // date -u -d 2026-12-22T10:59:00Z +%s
    std::tm t = d.localTime();
    EXPECT_EQ(t.tm_hour, 19);
    EXPECT_EQ(t.tm_min, 59);
    EXPECT_EQ(t.tm_mday, 22);
    clock->advance(60);
    t = d.localTime();
    EXPECT_EQ(t.tm_hour, 20);
    EXPECT_EQ(t.tm_min, 0);
    // Across midnight the date moves on.
    clock->advance(4 * 3600);
    EXPECT_EQ(d.localTime().tm_mday, 23);
    // A null clock brings the real one back. Device is shared, so a fake left in place would reach
    // later tests.
    d.setClock(nullptr);
    EXPECT_GT(d.now(), 1.7e9);  // the real clock is back
}

TEST(DeviceTest, AClockBeyondTheCalendarIsHeldAtItsEdgeAndNeverConvertedRaw) {
    Device& d = Device::instance();
    // 1e308 lies far outside int64_t, and C++ leaves such a conversion undefined, so the value
    // must be limited while it is still a double.
    auto clock = std::make_shared<FakeClock>(1e308);
    d.setClock(clock);
    EXPECT_EQ(d.nowSeconds(), static_cast<int64_t>(kLatestTime));
    EXPECT_EQ(d.localTime().tm_year + 1900, 9999);
    clock->set(-1e308);
    EXPECT_EQ(d.nowSeconds(), -static_cast<int64_t>(kLatestTime));
    clock->set(1797937140.75);
    // The fraction is cut off, not rounded: .75 does not move on to the next second.
    EXPECT_EQ(d.nowSeconds(), 1797937140);
    d.setClock(nullptr);
}

TEST(Numbers, ConversionsRefuseWhatTheTargetCannotHold) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The range counts after the fraction is cut off: -2147483648.5 becomes INT32_MIN and fits,
    // while -2147483649.0 does not. For 64 bits, 2^63 is the first value too large, but -2^63
    // still fits. as32 matters only where ok32 is true.
    struct Case {
        double v;
        bool ok32;
        int32_t as32;
        bool ok64;
    } cases[] = {
        {0.0, true, 0, true},
        {-1.9, true, -1, true},
        {2147483647.9, true, 2147483647, true},
        {2147483648.0, false, 0, true},
        {-2147483648.5, true, INT32_MIN, true},
        {-2147483649.0, false, 0, true},
        {std::ldexp(1.0, 63), false, 0, false},
        {-std::ldexp(1.0, 63), false, 0, true},
        {1e308, false, 0, false},
        {inf, false, 0, false},
        {-inf, false, 0, false},
        {nan, false, 0, false},
    };
    for (const Case& c : cases) {
        // A refused conversion must leave its output alone, so 7 has to survive it.
        int32_t a = 7;
        int64_t b = 7;
        EXPECT_EQ(truncToInt32(c.v, a), c.ok32) << c.v;
        EXPECT_EQ(a, c.ok32 ? c.as32 : 7) << c.v;
        EXPECT_EQ(truncToInt64(c.v, b), c.ok64) << c.v;
    }
    // Values out of range, infinities included, go to the nearer limit. NaN has no nearer limit
    // and gives the last argument, here 3.
    EXPECT_EQ(clampToInt64(1e308, -5, 5, 0), 5);
    EXPECT_EQ(clampToInt64(-inf, -5, 5, 0), -5);
    EXPECT_EQ(clampToInt64(nan, -5, 5, 3), 3);
    EXPECT_EQ(clampToInt64(-4.5, -5, 5, 0), -4);
    EXPECT_EQ(clampToInt32(int64_t(1) << 40), INT32_MAX);

    int64_t n = 0;
    double r = 0;
    // The whole text must be a decimal integer: no blanks, trailing characters, hex or fraction.
    // The twenty nines exceed int64_t.
    for (const char* text : {"", "-", "1x", " 1", "0x10", "99999999999999999999", "1.0"}) {
        EXPECT_FALSE(parseInteger(text, INT64_MIN, INT64_MAX, n)) << text;
    }
    // Both limits are inclusive. 2147483648 below fits the int64_t output but is one above the
    // upper limit passed in.
    EXPECT_TRUE(parseInteger("-2147483648", INT32_MIN, INT32_MAX, n));
    EXPECT_EQ(n, INT32_MIN);
    EXPECT_FALSE(parseInteger("2147483648", INT32_MIN, INT32_MAX, n));
    // Several of these, such as "nan", "inf" and "0x1p3", are accepted by strtod, but parseReal
    // refuses them. 1e400 is too large for a double.
    for (const char* text : {"", "nan", "inf", "-inf", "0x1p3", "1e400", "1,5", "2 "}) {
        EXPECT_FALSE(parseReal(text, -1e300, 1e300, r)) << text;
    }
    EXPECT_TRUE(parseReal("2.5e2", 0, 1000, r));
    EXPECT_EQ(r, 250);
    EXPECT_FALSE(parseReal("1000.5", 0, 1000, r));
}

TEST(DeviceTest, ASeededRandomDeviceRepeatsItsDrawsAndKeepsBounds) {
    Device& d = Device::instance();
    auto draw = [&] {
        std::vector<int> v;
        for (int i = 0; i < 50; ++i) v.push_back(d.randomInt(-3, 3));
        return v;
    };
    d.setRandom(std::make_shared<SeededRandom>(7));
    std::vector<int> a = draw();
    // A new device with the same seed starts the sequence over; drawing on from the first one
    // would continue it instead.
    d.setRandom(std::make_shared<SeededRandom>(7));
    EXPECT_EQ(draw(), a);
    for (int v : a) {
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
    }
    EXPECT_EQ(d.randomInt(5, 5), 5);
    // Unlike randomInt, which may return both of its bounds, randomReal leaves the upper one out.
    for (int i = 0; i < 100; ++i) {
        double r = d.randomReal(1.0, 2.0);
        EXPECT_GE(r, 1.0);
        EXPECT_LT(r, 2.0);
    }
    d.setRandom(nullptr);
}

}  // namespace
