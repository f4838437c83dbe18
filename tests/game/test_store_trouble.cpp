// A store that cannot keep the save, played through the program: a full disk or a database
// locked by another process is told to the player once with a native alert, the park goes on,
// and once the trouble clears nothing of what was played is lost; a full disk or a read-only
// folder at the start shows the real park read-only; a damaged save is set aside with the
// second alert and a new park.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "test_program_runs.h"

namespace {

class StoreTrouble : public gametest::ProgramRuns {
  protected:
    void prepare(const std::string& money) {
        ASSERT_EQ(run("store set tutorial int 5\nstore set money string " + money + "\nquit\n"), 0)
            << stderr_;
    }
};

const char* const kStart =
    "clock set 2026-06-01T12:00:00+09:00\n"
    "wait scene MainScene 10\n"
    "frames 2\n";

const char* const kUnusableAlert =
    R"([{"title":"","message":"セーブデータを保存できませんでした\n端末の空き容量を確認してください","buttons":["OK"]}])";
const char* const kDamagedAlert =
    R"([{"title":"","message":"セーブデータが壊れていたため、新しく始めます","buttons":["OK"]}])";

TEST_F(StoreTrouble, AFullDiskOrALockedFileIsToldOnceAndLosesNothingOnceItClears) {
    for (const char* fault : {"full", "locked"}) {
        SCOPED_TRACE(fault);
        std::filesystem::remove_all(root_ / "data");
        prepare("10000");
        ASSERT_EQ(run(std::string(kStart) + "store fault " + fault +
                      "\n"
                      // Three openings while no write reaches the file: one alert, at the
                      // first (the alert is modal: it is answered before the next touch).
                      "tapnode MainScene/a0/*/stageparts/newBoard/NewButton\n"
                      "frames 2\n"
                      "expect alerts " +
                      kUnusableAlert +
                      "\n"
                      "alert 0\n"
                      "frames 2\n"
                      "tapnode MainScene/a1/*/stageparts/newBoard/NewButton\n"
                      "tapnode MainScene/a2/*/stageparts/newBoard/NewButton\n"
                      "frames 2\n"
                      "expect alerts []\n"
                      "expect money \"6880\"\n"
                      "store kept\n"
                      // The trouble clears; within a minute the retry writes it all.
                      "store fault off\n"
                      "seconds 61\n"
                      "store kept\n"
                      "quit\n"),
                  0)
            << stderr_;
        EXPECT_NE(stdout_.find("\n0\n"), std::string::npos) << stdout_;
        // The next start finds everything that was played.
        ASSERT_EQ(run(std::string(kStart) + "expect money \"6880\"\n"
                                            "expect houses.1.type 1\n"
                                            "expect houses.2.level 1\n"
                                            "expect alerts []\n"
                                            "quit\n"),
                  0)
            << stderr_;
    }
}

const char* const kUnwritableAlert =
    R"([{"title":"","message":"セーブデータを保存できませんでした\n保存先に書き込めません","buttons":["OK"]}])";

// A full disk or a folder that cannot be written when the game starts (the store's open-fault
// hook: tests run as root, whom a read-only folder does not stop): the real park shows, the
// alert names the cause, and the save is never written over with values the game never read.
// A run that ends in trouble leaves the save as it was; one where the trouble clears stores
// what was played.
TEST_F(StoreTrouble, AFullDiskOrAReadOnlyFolderAtTheStartShowsTheRealParkAndNamesTheCause) {
    struct Case {
        const char* fault;
        const char* alert;
    } cases[] = {{"full", kUnusableAlert}, {"readonly", kUnwritableAlert}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::filesystem::remove_all(root_ / "data");
        prepare("10000");
        ASSERT_EQ(run("store dump\nquit\n"), 0) << stderr_;
        const std::string saved = stdout_;
        // Plot 0 opens (free) and plot 1 (120 coins) while nothing reaches the file.
        const std::string play = std::string(kStart) +
                                 "expect tutorial 5\n"
                                 "expect money \"10000\"\n"
                                 "expect alerts " +
                                 c.alert +
                                 "\n"
                                 "alert 0\n"
                                 "frames 2\n"
                                 "tapnode MainScene/a0/*/stageparts/newBoard/NewButton\n"
                                 "tapnode MainScene/a1/*/stageparts/newBoard/NewButton\n"
                                 "frames 2\n"
                                 "expect money \"9880\"\n"
                                 "expect alerts []\n";
        setenv("VORN_STORE_OPEN_FAULT", c.fault, 1);
        int status = run(play + "seconds 61\nquit\n");
        unsetenv("VORN_STORE_OPEN_FAULT");
        ASSERT_EQ(status, 0) << stderr_;
        ASSERT_EQ(run("store dump\nquit\n"), 0) << stderr_;
        EXPECT_EQ(stdout_, saved);

        // The trouble clears during the run: within a minute the save takes the openings.
        setenv("VORN_STORE_OPEN_FAULT", c.fault, 1);
        status = run(play + "store kept\nstore fault off\nseconds 61\nstore kept\nquit\n");
        unsetenv("VORN_STORE_OPEN_FAULT");
        ASSERT_EQ(status, 0) << stderr_;
        EXPECT_EQ(stdout_.substr(stdout_.size() - 2), "0\n") << stdout_;
        EXPECT_EQ(stdout_.find("\n0\n0\n"), std::string::npos) << "nothing was kept: " << stdout_;
        ASSERT_EQ(run(std::string(kStart) + "expect money \"9880\"\n"
                                            "expect tutorial 5\n"
                                            "expect houses.0.type 0\n"
                                            "expect houses.1.type 1\n"
                                            "expect alerts []\n"
                                            "quit\n"),
                  0)
            << stderr_;
        // A failed start leaves no part of the configuration's cache behind.
        EXPECT_FALSE(std::filesystem::exists(root_ / "data" / "init.json.tmp"));
    }
}

// The same with a real full disk (a small memory file system filled up) and a real read-only
// folder (a read-only bind mount), each in a mount namespace of its own; skipped where the
// tests may not mount.
TEST_F(StoreTrouble, ARealFullDiskOrReadOnlyFolderAtTheStartShowsTheRealPark) {
    const std::string probe =
        "unshare -m sh -c 'mount -t tmpfs tmpfs " + root_.string() + "' >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) GTEST_SKIP() << "no mount namespace here";
    prepare("10000");
    const std::string data = (root_ / "data").string();
    std::filesystem::path script = root_ / "real.vorn";
    std::ofstream(script) << kStart << "expect tutorial 5\nexpect money \"10000\"\nstate\nquit\n";
    struct Case {
        const char* what;
        std::string mount;
        const char* alert;
    } cases[] = {
        {"full disk",
         "mkdir -p " + data + "-full && mount -t tmpfs -o size=256k tmpfs " + data +
             "-full && cp " + data + "/vorn.sqlite " + data +
             "-full/ && (dd if=/dev/zero of=" + data + "-full/fill bs=4k >/dev/null 2>&1; true)",
         "端末の空き容量を確認してください"},
        {"read-only folder",
         "mkdir -p " + data + "-ro && cp " + data + "/vorn.sqlite " + data +
             "-ro/ && mount --bind " + data + "-ro " + data + "-ro && mount -o remount,bind,ro " +
             data + "-ro",
         "保存先に書き込めません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir =
            data + (c.mount.find("tmpfs") != std::string::npos ? "-full" : "-ro");
        const std::string cmd = "unshare -m sh -c '" + c.mount + " && " + VORN_TEST_PROGRAM +
                                " --headless --log-level warn --data-dir " + dir + " --script " +
                                script.string() + " && ls " + dir + "' >" +
                                (root_ / "out.txt").string() + " 2>" + (root_ / "err.txt").string();
        int status = std::system(cmd.c_str());
        stdout_ = read(root_ / "out.txt");
        stderr_ = read(root_ / "err.txt");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << stderr_;
        EXPECT_NE(stdout_.find(c.alert), std::string::npos) << stdout_;
        EXPECT_EQ(stdout_.find("init.json.tmp"), std::string::npos) << stdout_;
    }
}

TEST_F(StoreTrouble, ADamagedSaveIsSetAsideWithTheSecondAlertAndANewPark) {
    prepare("10000");
    std::filesystem::path save = root_ / "data" / "vorn.sqlite";
    ASSERT_TRUE(std::filesystem::exists(save));
    for (const char* journal : {"-wal", "-shm"}) std::filesystem::remove(save.string() + journal);
    std::ofstream(save, std::ios::binary | std::ios::trunc) << std::string(8192, '\x5a');
    ASSERT_EQ(run(std::string(kStart) + "expect alerts " + kDamagedAlert +
                  "\n"
                  "expect money \"0\"\n"
                  "alert 0\n"
                  "frames 2\n"
                  "expect alerts []\n"
                  "quit\n"),
              0)
        << stderr_;
    EXPECT_NE(stderr_.find("moved aside to"), std::string::npos) << stderr_;
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(root_ / "data")) {
        aside += e.path().filename().string().rfind("vorn.sqlite.broken-", 0) == 0;
    }
    EXPECT_EQ(aside, 1);
    // The fresh save works: the next start has no alert.
    ASSERT_EQ(run(std::string(kStart) + "expect alerts []\nquit\n"), 0) << stderr_;
}

}  // namespace
