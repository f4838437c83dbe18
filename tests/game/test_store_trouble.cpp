// A store that cannot keep the save, played through the program: a full disk or a database
// locked by another process is told to the player once with a native alert, the park goes on,
// and once the trouble clears nothing of what was played is lost; a damaged save is set aside
// with the second alert and a new park.
#include <gtest/gtest.h>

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
