// One reward per rewarded-video request. Advertising networks report twice, late, or for a
// video the game never asked for; each request is answered once, by its first "onMovieCallback"
// or "onMovieClosed", and every other answer is ignored: it pays nothing, opens nothing, pauses
// and resumes nothing. On the game manager (answers delivered as the Java side delivers them)
// and through the program (the desktop stand-in shows a video the game did not ask for with
// `java call showMovie`, and `video finish` answers it).
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "Bridges/AdUtils.h"
#include "Bridges/ShareUtils.h"
#include "Config/SaveKeys.h"
#include "Menu/PopupBonus.h"
#include "test_park_support.h"
#include "test_program_runs.h"

namespace {

using platform::JavaBridge;
using platform::desktop::StandIn;

class VideoAnswerTest : public parktest::ManagerTest {
  protected:
    void SetUp() override {
        ManagerTest::SetUp();
        engine::setLogSink([this](engine::LogLevel, const std::string& tag,
                                  const std::string& text) { logs_.push_back(tag + ": " + text); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        ManagerTest::TearDown();
    }
    // Answers of the Java side, delivered as its native entries deliver them; they run at the
    // next frame.
    void answer(std::initializer_list<const char*> entries) {
        for (const char* e : entries) JavaBridge::deliver(e, {});
        frame();
    }
    int popupsOf(const std::string& type) const {
        int n = 0;
        for (const auto& c : popups_->children()) n += c->typeName() == type;
        return n;
    }
    int ignored() const {
        int n = 0;
        for (const std::string& l : logs_) n += l.find("without a pending video request") != l.npos;
        return n;
    }
    std::vector<std::string> logs_;
};

TEST_F(VideoAnswerTest, ARequestIsAnsweredOnceByItsFirstFinishedOrClosedReport) {
    build();
    struct Case {
        const char* name;
        std::vector<const char*> answers;
        int bonusPopups;  // Rida's bonus, the reward of kind 0
        bool stopped;     // the bonus popup pauses the park; nothing else may resume it
        int ignored;
    };
    const Case cases[] = {
        {"finished", {JavaBridge::kMovieCallback}, 1, true, 0},
        {"finished twice", {JavaBridge::kMovieCallback, JavaBridge::kMovieCallback}, 1, true, 1},
        // A close reported after the finish must not resume the park under the bonus popup.
        {"finished, then closed",
         {JavaBridge::kMovieCallback, JavaBridge::kMovieClosed},
         1,
         true,
         1},
        {"closed, then finished",
         {JavaBridge::kMovieClosed, JavaBridge::kMovieCallback},
         0,
         false,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popups_->removeAllChildren();
        gm_->restart();
        logs_.clear();
        gm_->setDeadBonus(1234);
        gm_->movieRequest(0);
        ASSERT_TRUE(AdUtils::showMovie());
        EXPECT_TRUE(AdUtils::isMoviePending());
        frame();
        ASSERT_TRUE(gm_->isStop());  // the video plays
        // The first answer ends the stand-in's video; the others come as a network repeats one.
        bool first = true;
        for (const char* e : c.answers) {
            if (first) {
                StandIn& java = StandIn::instance();
                ASSERT_EQ(e == JavaBridge::kMovieCallback ? java.finishVideo() : java.closeVideo(),
                          "");
            } else {
                JavaBridge::deliver(e, {});
            }
            first = false;
        }
        frame(2);
        EXPECT_FALSE(AdUtils::isMoviePending());
        EXPECT_EQ(popupsOf("PopupBonus"), c.bonusPopups);
        EXPECT_EQ(gm_->isStop(), c.stopped);
        EXPECT_EQ(ignored(), c.ignored);
    }
}

// The bridges reach the park only through the handlers its game manager installs; an answer
// that arrives after the game manager is gone reaches nothing.
TEST_F(VideoAnswerTest, AnswersAfterTheGameManagerIsGoneReachNothing) {
    build();
    gm_->setDeadBonus(1234);
    gm_->movieRequest(0);
    ASSERT_TRUE(AdUtils::showMovie());
    gm_.reset();
    JavaBridge::deliver(JavaBridge::kMovieCallback, {});
    JavaBridge::deliver(JavaBridge::kShareCallback, {ShareUtils::Boost});
    engine::Scheduler::instance().runPosted();
    EXPECT_FALSE(AdUtils::isMoviePending());  // the answer was taken, and paid nothing
    EXPECT_EQ(popupsOf("PopupBonus"), 0);
    EXPECT_EQ(SaveKeys::getBoost(), 0);  // no boost started
}

TEST_F(VideoAnswerTest, AnAnswerWithNothingPendingLeavesAPausedParkPausedAndARunningOneRunning) {
    build();
    gm_->movieRequest(1);  // a reward recorded, but no video asked for
    answer({JavaBridge::kMovieCallback});
    EXPECT_FALSE(gm_->isBoost());
    EXPECT_FALSE(gm_->isStop());
    EXPECT_TRUE(gm_->isNoPopup());

    gm_->stop();  // paused by something else
    frame();
    answer({JavaBridge::kMovieClosed, JavaBridge::kMovieCallback});
    EXPECT_TRUE(gm_->isStop());
    EXPECT_FALSE(gm_->isBoost());
    EXPECT_EQ(ignored(), 3);

    // In review no video is asked for, so nothing is pending either.
    gm_->restart();
    GameData::getInstance()->setInReview(true);
    EXPECT_FALSE(AdUtils::showMovie());
    EXPECT_FALSE(AdUtils::isMoviePending());
    answer({JavaBridge::kMovieCallback});
    EXPECT_FALSE(gm_->isBoost());
}

// ---------------------------------------------------------------- through the program

const char* const kStart =
    "clock set 2026-06-01T12:00:00+09:00\n"
    "wait scene MainScene 10\n"
    "frames 2\n";
// A video the game did not ask for, watched to its end.
const char* const kStray = "java call showMovie (I)V 0\nvideo finish\nframes 1\n";

class VideoAnswerScript : public gametest::ProgramRuns {
  protected:
    // A save with the tutorial done and plots 0 and 1 open at level 1, 6 waiting at plot 0.
    void prepare() {
        ASSERT_EQ(run("store set tutorial int 5\n"
                      "store set house_save_0 int 0\nstore set house_level_save_0 int 1\n"
                      "store set house_resource_save_0 string 6\n"
                      "store set house_save_1 int 1\nstore set house_level_save_1 int 1\n"
                      "quit\n"),
                  0)
            << stderr_;
    }
    // The `state` lines of the last run, whole.
    std::vector<std::string> states() const {
        std::vector<std::string> out;
        size_t at = 0;
        for (size_t end; (end = stdout_.find('\n', at)) != std::string::npos; at = end + 1) {
            std::string line = stdout_.substr(at, end - at);
            if (!line.empty() && line[0] == '{') out.push_back(line);
        }
        return out;
    }
};

TEST_F(VideoAnswerScript, AWatchedReturnVideoDoublesOnceHoweverOftenAVideoEndsAfterIt) {
    prepare();
    std::string script = std::string(kStart) +
                         "background\nclock advance 7200\nforeground\nframes 1\n"
                         "expect bonusnum \"28\"\n"
                         "tapnode popupmenu/*[-1]/popup/decide\n"
                         "video finish\nframes 1\n"
                         "expect bonusnum \"56\"\n"
                         "expect houses.0.resource \"12\"\n"
                         "expect houses.1.resource \"44\"\n";
    for (int i = 0; i < 3; ++i) {
        script += std::string(kStray) +
                  "expect bonusnum \"56\"\n"
                  "expect houses.0.resource \"12\"\n"
                  "expect houses.1.resource \"44\"\n"
                  "expect stopped false\n";
    }
    ASSERT_EQ(run(script + "quit\n"), 0) << stderr_;
}

TEST_F(VideoAnswerScript, AVideoEndingSixMinutesAfterABoostStartsNoOther) {
    prepare();
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 5;
    tm.tm_mday = 1;
    tm.tm_hour = 3;  // 12:00 at UTC+9
    const long end = static_cast<long>(timegm(&tm)) + 300;
    ASSERT_EQ(run(std::string(kStart) +
                  "tapnode MainScene/band\n"
                  "tapnode popupmenu/*[-1]/popup/decide\n"
                  "clock set 2026-06-01T12:00:00+09:00\n"
                  "video finish\nframes 1\n"
                  "expect boost true\n"
                  "clock set 2026-06-01T12:06:00+09:00\n"
                  "expect boost false\n" +
                  kStray +
                  "expect boost false\n"
                  "expect boostEnd " +
                  std::to_string(end) +
                  "\n"
                  "expect stopped false\n"
                  "quit\n"),
              0)
        << stderr_;
}

TEST_F(VideoAnswerScript, OnAFreshStartAVideoTheGameDidNotAskForOpensAndPausesNothing) {
    ASSERT_EQ(run(std::string(kStart) + "state\n" + kStray + "frames 1\nstate\nquit\n"), 0)
        << stderr_;
    std::vector<std::string> s = states();
    ASSERT_EQ(s.size(), 2u);
    auto field = [](const std::string& state, const std::string& key) {
        picojson::value v;
        EXPECT_TRUE(picojson::parse(v, state).empty());
        return v.get(key).serialize();
    };
    EXPECT_EQ(field(s[1], "popups"), field(s[0], "popups"));
    EXPECT_EQ(field(s[1], "stopped"), field(s[0], "stopped"));
    EXPECT_EQ(field(s[1], "money"), field(s[0], "money"));
    EXPECT_EQ(field(s[1], "popups").find("PopupBonus"), std::string::npos);
}

}  // namespace
