// The smile change played through the program: a prepared park of score 105 (plot 8 at level
// 750, plot 0 at 750, plot 1 at 375) with 1,000 smiles is changed from Rida's offer to the
// rebuilt park, whose plot 0 opens for free and earns with the new smile bonus; the back key at
// every step of the change; and the paid change, started only by a video watched to its end.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_program_runs.h"

namespace {

class SmileChangeScript : public gametest::ProgramRuns {
  protected:
    void prepare() {
        ASSERT_EQ(run("store set tutorial int 5\n"
                      "store set tutorial_etc0 int 4\n"  // the smile change's hints seen
                      "store set resource string 1000\n"
                      "store set resource_max string 1000\n"
                      "store set money string 5000\n"
                      "store set house_save_8 int 8\n"
                      "store set house_level_save_8 int 750\n"
                      "store set house_save_0 int 0\n"
                      "store set house_level_save_0 int 750\n"
                      "store set house_save_1 int 1\n"
                      "store set house_level_save_1 int 375\n"
                      "store set item_3 bool true\n"
                      "quit\n"),
                  0)
            << stderr_;
    }
    // The value of `key` in the last `store dump` of the run's output.
    std::string stored(const std::string& key) const {
        const std::string out = "\n" + stdout_;
        size_t end = out.rfind("\n----");
        size_t at = end == std::string::npos ? end : out.rfind("\n" + key + " ", end);
        if (at == std::string::npos) return "(absent)";
        size_t from = at + key.size() + 2;
        return out.substr(from, out.find('\n', from) - from);
    }
};

const char* const kStart =
    "clock set 2026-06-01T12:00:00+09:00\n"
    "video ready off\n"
    "wait scene MainScene 10\n"
    "frames 2\n";

// Five touches on the attraction of plot 0, 1 or 8 (away from Rida, who stands on plot 8's
// corner).
std::string touches(const char* xy) {
    std::string s;
    for (int i = 0; i < 5; ++i) s += std::string("tap ") + xy + "\n";
    return s;
}
const char* const kPlot0 = "108 458";
const char* const kPlot1 = "320 458";
const char* const kPlot8 = "500 900";

TEST_F(SmileChangeScript, AWholeChangeEndsInAParkThatEarnsWithTheNewSmiles) {
    prepare();
    ASSERT_EQ(run(std::string(kStart) +
                  "expect resetStep 0\n"
                  "tapnode MainScene/dead\n"
                  "expect popups [{\"class\": \"PopupChange\", \"layout\": \"ChangePopup.csb\"}]\n"
                  "tapnode popupmenu/*[-1]/popup/decide\n"
                  "expect resetStep 2\n"
                  "expect popups []\n"
                  "expect resourceTemp \"1000\"\n"
                  "tree MainScene/a0/*/stageparts/touchesLeft\n"
                  "tap 108 458\ntap 108 458\n"
                  "tree MainScene/a0/*/stageparts/touchesLeft\n" +
                  touches(kPlot8) + "expect resourceTemp \"1060\"\n" + touches(kPlot0) +
                  "tree MainScene/a0/*/stageparts/touchesLeft\n"
                  "expect resourceTemp \"1090\"\n" +
                  touches(kPlot1) +
                  "expect resourceTemp \"1105\"\n"
                  "expect resetStep 4\n"
                  "expect popups [{\"class\": \"PopupGet\", \"layout\": \"GetPopup.csb\"}]\n"
                  "expect resource \"1000\"\n"
                  "tapnode popupmenu/*[-1]/popup/decide\n"
                  "expect resource \"1105\"\n"
                  "expect money \"0\"\n"
                  "expect stopped true\n"
                  // Two seconds behind the overlay, then the rebuilt park.
                  "seconds 2.5\n"
                  "expect stopped false\n"
                  "expect resetStep 0\n"
                  // Only the new multiplier's message, 1 + 1105 x 0.02 = 23.1.
                  "expect popups [{\"class\": \"Node\", \"layout\": \"ShortPopup.csb\"}]\n"
                  "tree popupmenu/popup/BonusText\n"
                  "expect items []\n"
                  "expect houses.0.type -1\n"
                  "expect houses.1.level 0\n"
                  "expect houses.8.type -1\n"
                  "expect resourceTemp \"0\"\n"
                  // Plot 0 opens for free; its first cycle pays floor(6 x (1 + 1105 x 0.02)).
                  "tapnode MainScene/a0/*/stageparts/newBoard/NewButton\n"
                  "expect houses.0.level 1\n"
                  "frames 179\n"
                  "expect houses.0.resource \"138\"\n"
                  "tap 108 458\n"
                  "expect money \"138\"\n"
                  "store dump\n"
                  "quit\n"),
              0)
        << stderr_;
    EXPECT_NE(stdout_.find("text=\"稼ぎが23.10倍になった！\""), std::string::npos) << stdout_;
    // Plot 0's touches still needed: five, three after two touches, none once done.
    std::vector<std::string> left;
    std::istringstream lines(stdout_);
    for (std::string l; std::getline(lines, l);) {
        if (l.rfind("touchesLeft ", 0) != 0) continue;
        const size_t at = l.find("text=");
        left.push_back(l.find(" hidden ") != std::string::npos
                           ? "(hidden)"
                           : l.substr(at + 6, l.size() - at - 7));
    }
    EXPECT_EQ(left, (std::vector<std::string>{"あと5回", "あと3回", "(hidden)"}));
    EXPECT_EQ(stored("around"), "1");
    EXPECT_EQ(stored("bonus_add"), "1105");
    EXPECT_EQ(stored("resource_max"), "1105");
    EXPECT_EQ(stored("item_3"), "false");
    EXPECT_EQ(stored("house_save_8"), "-1");

    // The next start finds the changed park and the smile bonus.
    ASSERT_EQ(run(std::string(kStart) + "expect resource \"1105\"\n"
                                        "expect money \"138\"\n"
                                        "expect houses.0.type 0\n"
                                        "expect houses.8.level 0\n"
                                        "quit\n"),
              0)
        << stderr_;
}

TEST_F(SmileChangeScript, TheBackKeyAtEveryStepOfTheChange) {
    prepare();
    ASSERT_EQ(run(std::string(kStart) +
                  // The offer: the back key declines it.
                  "tapnode MainScene/dead\n"
                  "key back\n"
                  "expect popups []\n"
                  "expect resetStep 0\n"
                  // Touching: no popup, so the quit question; "いいえ" leaves the change as it
                  // was, its touches counted.
                  "tapnode MainScene/dead\n"
                  "tapnode popupmenu/*[-1]/popup/decide\n"
                  "tap 108 458\ntap 108 458\ntap 108 458\n"
                  "key back\n"
                  "expect alerts.0.title \"アプリを終了しますか？\"\n"
                  "alert 1\n"
                  "frames 1\n"
                  "expect alerts []\n"
                  "expect resetStep 2\n"
                  "expect resourceTemp \"1000\"\n"
                  "tap 108 458\ntap 108 458\n"  // the fourth and fifth touch
                  "expect resourceTemp \"1030\"\n" +
                  touches(kPlot1) + touches(kPlot8) +
                  // The result: the back key does nothing to it.
                  "expect resetStep 4\n"
                  "key back\n"
                  "key back\n"
                  "expect popups [{\"class\": \"PopupGet\", \"layout\": \"GetPopup.csb\"}]\n"
                  "expect resetStep 4\n"
                  "expect resource \"1000\"\n"
                  "tapnode popupmenu/*[-1]/popup/decide\n"
                  "expect resource \"1105\"\n"
                  "quit\n"),
              0)
        << stderr_;
}

// The last change an hour ago: the offer shows the video button; a video closed before its
// end starts nothing and leaves the park running, one watched to its end starts the change.
TEST_F(SmileChangeScript, OnlyAVideoWatchedToItsEndStartsAPaidChange) {
    prepare();
    ASSERT_EQ(run("store set reset_time int 1780279200\nquit\n"), 0) << stderr_;  // 11:00
    ASSERT_EQ(run(std::string(kStart) + "video ready on\n"
                                        "tapnode MainScene/dead\n"
                                        "tapnode popupmenu/*[-1]/popup/movie\n"
                                        "expect popups []\n"
                                        "expect javaSide.video.showing true\n"
                                        "seconds 1\n"
                                        "expect stopped true\n"
                                        "expect resetStep 0\n"
                                        "video close\n"
                                        "frames 2\n"
                                        "expect stopped false\n"
                                        "expect resetStep 0\n"
                                        "expect resourceTemp \"0\"\n"
                                        "frames 60\n"
                                        "expect resetStep 0\n"
                                        // Again, watched to its end this time.
                                        "tapnode MainScene/dead\n"
                                        "tapnode popupmenu/*[-1]/popup/movie\n"
                                        "seconds 1\n"
                                        "expect resetStep 0\n"
                                        "video finish\n"
                                        "frames 2\n"
                                        "expect stopped false\n"
                                        "expect resetStep 2\n"
                                        "expect resourceTemp \"1000\"\n"
                                        "expect audio.music.file \"sound/reset.mp3\"\n"
                                        "quit\n"),
              0)
        << stderr_;
}

}  // namespace
