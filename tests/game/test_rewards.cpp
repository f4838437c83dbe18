// Rewards on the game manager: the rewarded-video and interstitial requests of AdUtils, the time
// away and its doubled return, the boost clock, its effects and its offer, Rida's offer and
// bonus, the video reward dispatcher and the popups' closing paths (back key included).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <regex>
#include <thread>

#include "Bridges/AdUtils.h"
#include "Bridges/ShareUtils.h"
#include "Config/GameData.h"
#include "Config/SaveKeys.h"
#include "Guests/Human.h"
#include "Menu/PopupBG.h"
#include "Menu/PopupBonus.h"
#include "Menu/PopupBoost.h"
#include "Menu/PopupGold.h"
#include "Park/Boost.h"
#include "Park/House.h"
#include "Park/RidaBonus.h"
#include "Park/TimeAway.h"
#include "engine/Action.h"
#include "engine/Layout.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "test_park_support.h"

namespace {

using parktest::localTime;
using platform::desktop::StandIn;

// NaN compares false with everything and infinity lies beyond any stored end, so neither can pass
// for a clock reading. The boost clock's table feeds both in as the current time and expects no
// boost.
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class RewardTest : public parktest::ManagerTest {
  protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // Step 5 is the finished tutorial. At lower steps the manager credits no time away and
        // interstitials stay hidden, so most tests here would see nothing happen. Tests that need
        // an earlier step set it and build again.
        engine::Store::instance().setInt("tutorial", 5);
        engine::setLogSink([this](engine::LogLevel, const std::string& tag,
                                  const std::string& text) { logs_.push_back(tag + ": " + text); });
    }
    // The sink captures this fixture, so it has to go before the fixture does. A line logged later
    // would otherwise be appended to a destroyed vector.
    void TearDown() override {
        engine::setLogSink(nullptr);
        ManagerTest::TearDown();
    }

    // Plot `plot` open at `level` with `waiting` takings, as a saved game holds it.
    static void savePlot(int plot, int level, const std::string& waiting = "0") {
        // The plot's number doubles as its house type, so plot 1 gets type 1. A type of -1, which
        // some tests write afterwards, makes the plot empty again.
        SaveKeys::setHouseType(plot, plot);
        SaveKeys::setHouseLevel(plot, level);
        // The takings go in as text under the raw key, because they are big integers and not plain
        // ints. The plot must be saved before build(), which is when the park takes it over.
        engine::Store::instance().setString(SaveKeys::houseResourceKey(plot), waiting);
    }
    // The park with the two sides of the music notes under "boost", as the park layout has them.
    void buildWithNotes() {
        // The park has to be built first, since the two sides are hung on a node that exists only
        // in the built tree. Their names matter: the notes test finds them by the paths
        // "boost/boost0" and "boost/boost1".
        build();
        engine::Node* boost = root_->child("boost");
        for (const char* name : {"boost0", "boost1"}) {
            auto side = engine::Node::create();
            side->setName(name);
            boost->addChild(side);
        }
    }
    // The last child is the topmost popup. The result is null both with no popup and when the last
    // child is a plain node, so callers check it or first assert topClass().
    Popup* top() const {
        if (popups_->childCount() == 0) return nullptr;
        return dynamic_cast<Popup*>(popups_->children().back().get());
    }
    // Works on any node, not just a Popup, and gives an empty string when nothing is open. The
    // case tables can therefore write "no popup" as "".
    std::string topClass() const {
        return popups_->childCount() ? popups_->children().back()->typeName() : "";
    }
    // A touch down and up at the centre of the node at `path` in the topmost popup.
    void tapTop(const std::string& path) {
        // The touch goes through the event system at world coordinates, so a button with touches
        // disabled ignores it just as it would a finger. The assertions here leave only this
        // helper: after a failed one the calling test still runs on.
        Popup* p = top();
        ASSERT_NE(p, nullptr);
        engine::Node* node = p->root()->findPath(path);
        ASSERT_NE(node, nullptr) << path;
        engine::Rect r = node->worldBoundingBox();
        engine::Vec2 c(r.minX() + r.size.width / 2, r.minY() + r.size.height / 2);
        engine::Events::instance().touch(engine::TouchPhase::Began, c);
        engine::Events::instance().touch(engine::TouchPhase::Ended, c);
    }
    void backKey() {
        // The key is only a request flag; the frame that follows handles it, so the effects can be
        // checked as soon as this returns.
        gm_->setBackKeyReleasedRequest(true);
        frame();
    }
    // The stand-in's answer (posted from its own thread) runs at the next frame.
    void finishVideo() {
        ASSERT_EQ(StandIn::instance().finishVideo(), "");
        frame();
    }
    void pauseNow() {
        // stop() by itself changes nothing visible: the pause is applied by the next frame's step.
        // Tests that need a paused park must go through that frame, which the assertion confirms.
        gm_->stop();
        frame();
        ASSERT_TRUE(gm_->isStop());
    }
    // Counts exact matches of the whole "tag: text" line, adding each comparison as 0 or 1. A line
    // with a different number at its end therefore does not count.
    int logged(const std::string& line) const {
        int n = 0;
        for (const std::string& l : logs_) n += l == line;
        return n;
    }
    // Returned by value, so it is a snapshot: after any change it has to be fetched again, as the
    // tests do by calling state() inside each expectation.
    picojson::object state() { return engine::Automation::instance().state(); }

    std::vector<std::string> logs_;
};

// ---------------------------------------------------------------- rewarded videos

TEST_F(RewardTest, VideoNetworksFollowTheirWeights) {
    build();
    struct Case {
        AdMovieData weights;
        const char* network;
    };
    // With one weight at zero only one network can be chosen, so the outcome is certain. All
    // hundred requests must name it, and no tolerance for chance is needed.
    const Case cases[] = {{{0, 1}, "1"}, {{1, 0}, "0"}};
    for (const Case& c : cases) {
        GameData::getInstance()->setAdMovieData(c.weights);
        // Reading the calls also empties the record. Doing so here drops what building and the
        // previous case left, so that exactly the hundred requests below are compared.
        calls("showMovie");
        for (int i = 0; i < 100; ++i) EXPECT_TRUE(AdUtils::showMovie());
        std::vector<std::string> got = calls("showMovie");
        EXPECT_EQ(got, std::vector<std::string>(100, c.network));
    }
}

TEST_F(RewardTest, AVideoPausesTheParkExceptInReview) {
    build();
    // In review the request is refused before it reaches Java, and no pause may be asked for
    // either: no answer would ever come to lift it.
    GameData::getInstance()->setInReview(true);
    EXPECT_FALSE(AdUtils::showMovie());
    frame();
    EXPECT_TRUE(calls("showMovie").empty());
    EXPECT_FALSE(gm_->isStop());

    GameData::getInstance()->setInReview(false);
    EXPECT_TRUE(AdUtils::showMovie());
    EXPECT_EQ(calls("showMovie").size(), 1u);
    frame();
    EXPECT_TRUE(gm_->isStop());
    // Closed before its end: the park resumes, nothing is paid.
    ASSERT_EQ(StandIn::instance().closeVideo(), "");
    // The close is only posted at this point and runs in the next frame, so this is still the
    // balance from before the answer was handled.
    cpp_int money = gm_->getMoney();
    frame();
    EXPECT_FALSE(gm_->isStop());
    EXPECT_EQ(gm_->getMoney(), money);
    EXPECT_TRUE(gm_->isNoPopup());
}

TEST_F(RewardTest, AVideoRefusedAtOnceDoesNotLeaveTheParkPaused) {
    build();
    StandIn::instance().setReadiness(StandIn::Readiness::Never);
    // The stand-in answers "onMovieClosed" at once: the answer runs between frames, before the
    // next frame's step would apply the pause.
    EXPECT_TRUE(AdUtils::showMovie());
    // Running the posted answers ahead of update() reproduces the order in question: request,
    // refusal, then the step that would pause. Three rounds are made so that a pause applied late
    // would show as well.
    for (int i = 0; i < 3; ++i) {
        engine::Scheduler::instance().runPosted();
        gm_->update();
    }
    EXPECT_FALSE(gm_->isStop());
}

TEST_F(RewardTest, TheWatchedVideoRewardRunsOnTheMainThreadAtTheNextFrame) {
    build();
    pauseNow();
    // The kind is recorded before the video is requested, because the answer from Java carries no
    // arguments. Kind 1 is the boost, which is what the checks below look for.
    gm_->movieRequest(1);
    ASSERT_TRUE(AdUtils::showMovie());            // the request the answer belongs to
    gm_->setPopup(engine::Node::create(), true);  // a popup is open meanwhile
    // The answer is delivered from a second thread, as Java would do it. Joining before the check
    // makes it certain that delivery is over, so a boost still missing proves that the reward
    // waits for the frame.
    std::thread java(
        [] { platform::JavaBridge::deliver(platform::JavaBridge::kMovieCallback, {}); });
    java.join();
    EXPECT_FALSE(gm_->isBoost());  // only posted
    frame();
    EXPECT_TRUE(gm_->isBoost());
    EXPECT_FALSE(gm_->isStop());
    EXPECT_EQ(logged("AdUtils: onMovieCallback"), 1);
}

TEST_F(RewardTest, TheDispatcherPaysTheRewardOfTheRecordedKind) {
    savePlot(0, 1, "6");
    build();
    // What is expected after one reward. The popup, boost and reset step are read directly after
    // movie(), while the pause is read one frame later, since a popup can stop the park again.
    struct Case {
        int kind;
        const char* popup;  // the topmost popup afterwards
        bool boost;
        int resetStep;
        bool stopped;  // a frame later
    };
    const Case cases[] = {
        {0, "PopupBonus", false, 0, true},  // Rida's bonus: its popup pauses the park again
        {1, "", true, 0, false},           {2, "", false, 0, false}, {3, "", false, 1, false},
        {7, "", false, 0, true},  // no such reward: nothing, not even the resume
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The stored end is written past the manager, so the dirty flag has to be raised with it
        // to have the value read again. Without this, the boost paid by kind 1 could still appear
        // in the cases after it.
        SaveKeys::setBoost(0);
        GameManager::s_dirtyBoost = true;
        gm_->setResetStep(0);
        popups_->removeAllChildren();
        gm_->setDeadBonus(1234);
        pauseNow();
        gm_->movieRequest(c.kind);
        // The dispatcher is called directly, with no video involved, so each result depends only
        // on the recorded kind.
        gm_->movie();
        EXPECT_EQ(gm_->getMovieKind(), c.kind);  // kept after use
        EXPECT_EQ(topClass(), c.popup);
        EXPECT_EQ(gm_->isBoost(), c.boost);
        EXPECT_EQ(gm_->getResetStep(), c.resetStep);
        // Kind 3 leaves the step at 1. It is put back before the frame so that the frame does not
        // take up the smile change and the next case starts clean.
        gm_->setResetStep(0);
        frame();
        EXPECT_EQ(gm_->isStop(), c.stopped);
        // Kinds 0 and 7 leave the park paused; this lifts it before the next case.
        gm_->restart();
    }
    // Kind 2 with no time credited: nothing is added at the attractions, the amount doubles.
    EXPECT_EQ(gm_->getAwaySeconds(), 0);
    EXPECT_EQ(gm_->getHouse(0)->getResource(), 6);
}

// ---------------------------------------------------------------- interstitials

TEST_F(RewardTest, EveryNthTripToTheBackgroundIsAnInterstitialThatReachesNoJavaMethod) {
    build();
    struct Case {
        int count;
        int tutorial;
        bool force;
        int trips;
        int shown;  // "showInterstitial 0" lines
    };
    const Case cases[] = {
        {3, 5, false, 3, 1},  {3, 5, false, 2, 0}, {3, 5, false, 6, 2},
        {1, 5, false, 2, 2},  {0, 5, false, 4, 0},  // no count: nothing passes, nothing divides by
                                                    // it
        {-2, 5, false, 4, 0}, {0, 5, true, 2, 2},  {3, 4, true, 3, 0},  // not before the
                                                                        // tutorial ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.tutorial << " " << c.force);
        GameData::getInstance()->setInterstitialCount(c.count);
        engine::Store::instance().setInt("tutorial", c.tutorial);
        // The tutorial step is taken over when the park is built, so the value just stored counts
        // only after this.
        build();
        // Start each case on a multiple of the count, as a fresh process would.
        while (c.count > 0 && AdUtils::getInterstitialCounter() % c.count != 0)
            AdUtils::showInterstitial(false);
        logs_.clear();
        calls("showInterstitial");
        unsigned before = AdUtils::getInterstitialCounter();
        for (int i = 0; i < c.trips; ++i) AdUtils::showInterstitial(c.force);
        // Every trip counts, whether or not something is shown and even with no count set or an
        // unfinished tutorial.
        EXPECT_EQ(AdUtils::getInterstitialCounter(), before + static_cast<unsigned>(c.trips));
        EXPECT_EQ(logged("AdUtils: showInterstitial 0"), c.shown);
        EXPECT_TRUE(calls("showInterstitial").empty());
    }
    // The integer argument is the network itself, not the force flag: as a flag, 2 would arrive as
    // true and the recorded argument could not be "2".
    AdUtils::showInterstitial(2);  // another network would reach Java
    EXPECT_EQ(calls("showInterstitial"), std::vector<std::string>{"2"});
}

// ---------------------------------------------------------------- time away

TEST_F(RewardTest, TheTimeAwayCreditsOpenPlotsAndALongAbsenceOpensTheReturnPopup) {
    struct Case {
        const char* name;
        int away;
        const char* waiting0;  // plot 0 before
        bool plot1;            // plot 1 open
        const char* resource0;
        const char* resource1;
        bool popup;
    };
    // Plot 0 at level 1 takes 6 a cycle, plot 1 45; the background rate is 0.5, and an
    // ordinary cycle never fills beyond one cycle's takings.
    const Case cases[] = {
        {"ten minutes: silently", 600, "0", false, "3", "0", false},
        {"900 s: silently", 900, "0", true, "3", "22", false},
        {"901 s: the popup", 901, "0", true, "3", "22", true},
        {"full before: nothing more, but it counts", 7200, "6", false, "6", "0", true},
        {"above a cycle before: kept", 7200, "40", false, "40", "0", true},
        {"the clock went back", -86400, "0", true, "0", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Store::instance().close();
        // Each case gets its own store file, so plots, takings and times saved by the one before
        // cannot reach it. The tutorial step that SetUp wrote is lost with the old store and is
        // written again below.
        ASSERT_TRUE(engine::Store::instance().open(dir_.file(std::string(c.name) + ".sqlite")));
        engine::Store::instance().setInt("tutorial", 5);
        savePlot(0, 1, c.waiting0);
        if (c.plot1) savePlot(1, 1);
        // Subtracting the absence gives the moment of leaving; the case of -86400 thus stores a
        // time in the future. It must be in place before the first frame, which evaluates it.
        SaveKeys::setBackgroundTime(static_cast<int32_t>(clock_->now()) - c.away);
        gm_.reset();  // a new process
        build();
        logs_.clear();
        frame();  // the first frame evaluates the time away
        EXPECT_EQ(gm_->getAwaySeconds(), std::max(c.away, 0));
        EXPECT_EQ(to_string_big(gm_->getHouse(0)->getResource()), c.resource0);
        EXPECT_EQ(to_string_big(gm_->getHouse(1)->getResource()), c.resource1);
        EXPECT_EQ(SaveKeys::getHouseResource(0), gm_->getHouse(0)->getResource());
        // The total is what waits at the plots now, including what was there before the absence. A
        // plot that already held 40 therefore reports a bonus of 40 although nothing was added.
        cpp_int total = gm_->getHouse(0)->getResource() + gm_->getHouse(1)->getResource();
        EXPECT_EQ(logged("GameManager: bonus " + to_string_big(total)), 1);
        EXPECT_EQ(topClass(), c.popup ? "PopupBG" : "");
        EXPECT_EQ(gm_->getBonusnum(), c.popup ? total : cpp_int(0));
        if (c.popup) {
            EXPECT_EQ(top()->layoutFile(), "ReturnPopup.csb");
            EXPECT_FALSE(gm_->isStop());  // the return popup does not pause the park
        }
    }
}

TEST_F(RewardTest, NothingIsCreditedDuringTheTutorialOrASmileChangeOrWithoutAPlot) {
    savePlot(0, 1);
    SaveKeys::setBackgroundTime(static_cast<int32_t>(clock_->now()) - 7200);
    build();
    engine::Store::instance().setInt("tutorial", 4);
    build();
    // Called directly instead of through a frame, so that only the evaluation itself runs and
    // nothing else can alter the takings.
    gm_->setBackgroundTime();
    EXPECT_EQ(gm_->getAwaySeconds(), 0);
    EXPECT_EQ(gm_->getHouse(0)->getResource(), 0);

    engine::Store::instance().setInt("tutorial", 5);
    build();
    // A reset step other than 0 marks a smile change in progress. The 7200 seconds stored above
    // would otherwise earn takings at plot 0.
    gm_->setResetStep(2);
    gm_->setBackgroundTime();
    EXPECT_EQ(gm_->getAwaySeconds(), 0);
    EXPECT_EQ(gm_->getHouse(0)->getResource(), 0);

    // No open plot: the time counts, nothing is earned, no popup.
    SaveKeys::setHouseType(0, -1);
    build();
    gm_->setBackgroundTime();
    EXPECT_EQ(gm_->getAwaySeconds(), 7200);
    EXPECT_TRUE(gm_->isNoPopup());

    // A stored time that is no integer reads as now.
    savePlot(0, 1);
    engine::Store::instance().setString("background_time", "yesterday");
    build();
    gm_->setBackgroundTime();
    EXPECT_EQ(gm_->getAwaySeconds(), 0);
    EXPECT_EQ(gm_->getHouse(0)->getResource(), 0);
}

TEST_F(RewardTest, GoingToTheBackgroundStoresTheTimeAndSchedulesTheReminder) {
    build();
    // Drops the calls recorded while building, so that the list taken below holds only the two
    // notification calls.
    calls("");
    gm_->setBackgroundTimeInit();
    EXPECT_EQ(SaveKeys::getBackgroundTime(), static_cast<int32_t>(clock_->now()));
    std::vector<platform::CallRecord> got = platform::JavaBridge::takeCalls();
    ASSERT_EQ(got.size(), 2u);
    // The cancel comes before the new reminder and carries the same 1 as its last argument. The
    // old reminder is thus replaced, and repeated trips to the background do not pile them up.
    EXPECT_EQ(got[0].method, "cancelLocalNotification");
    EXPECT_EQ(got[0].args, (platform::JavaArgs{platform::JavaArg::ofInt(1)}));
    EXPECT_EQ(got[1].method, "showLocalNotification");
    EXPECT_EQ(got[1].args, (platform::JavaArgs{
                               platform::JavaArg::ofString("お金が貯まったよ! 売上を回収しよう!"),
                               platform::JavaArg::ofInt(28800), platform::JavaArg::ofInt(1)}));

    // Notifications off: the time is stored all the same, nothing is scheduled.
    SaveKeys::setPush(false);
    // The clock moves on so that the stored time must change too; without this step the value from
    // the first call would satisfy the check.
    setClock(clock_->now() + 50);
    gm_->setBackgroundTimeInit();
    EXPECT_EQ(SaveKeys::getBackgroundTime(), static_cast<int32_t>(clock_->now()));
    EXPECT_TRUE(platform::JavaBridge::takeCalls().empty());

    // During the tutorial nothing is stored and nothing counted.
    engine::Store::instance().remove("background_time");
    engine::Store::instance().setInt("tutorial", 3);
    build();
    // The tutorial check has to come before both effects: neither the time nor the interstitial
    // counter may change.
    unsigned before = AdUtils::getInterstitialCounter();
    gm_->setBackgroundTimeInit();
    EXPECT_FALSE(engine::Store::instance().has("background_time"));
    EXPECT_EQ(AdUtils::getInterstitialCounter(), before);
}

TEST_F(RewardTest, TheReturnVideoDoublesWhatWaitsAtEveryOpenPlot) {
    // A waiting 6 is already a full cycle for plot 0, so the absence adds nothing there, while
    // plot 1 earns 22. Doubling gives 12 and 44, together 56, and is not held to the limit of one
    // cycle.
    savePlot(0, 1, "6");
    savePlot(1, 1);
    savePlot(4, 1, "0");
    SaveKeys::setHouseType(4, -1);  // an empty plot stays empty
    SaveKeys::setBackgroundTime(static_cast<int32_t>(clock_->now()) - 7200);
    build();
    frame();  // the first frame evaluates the time away
    ASSERT_EQ(topClass(), "PopupBG");
    EXPECT_EQ(gm_->getBonusnum(), 28);  // 6 waiting + 22
    calls("");
    tapTop("decide");
    EXPECT_EQ(gm_->getMovieKind(), 2);
    EXPECT_EQ(calls("showMovie").size(), 1u);
    // The popup stays open to show the doubled amount, but without its button, so the same return
    // cannot be doubled again from it.
    EXPECT_FALSE(top()->root()->child("decide")->isVisible());
    frame();
    EXPECT_TRUE(gm_->isStop());
    finishVideo();
    EXPECT_FALSE(gm_->isStop());
    EXPECT_EQ(gm_->getHouse(0)->getResource(), 12);
    EXPECT_EQ(gm_->getHouse(1)->getResource(), 44);
    EXPECT_EQ(gm_->getHouse(4)->getResource(), 0);
    EXPECT_EQ(SaveKeys::getHouseResource(0), 12);
    EXPECT_EQ(SaveKeys::getHouseResource(1), 44);
    EXPECT_EQ(gm_->getBonusnum(), 56);
    // The popup counts on to the doubled amount.
    auto* popup = dynamic_cast<PopupBG*>(top());
    ASSERT_NE(popup, nullptr);
    // The shown number climbs over several frames and does not jump, so it is read only after 120
    // of them.
    frame(120);
    EXPECT_EQ(popup->getDisplayedBonus(), 56);
}

TEST_F(RewardTest, TheTimeAwayDuringABoostCreditsItsTripledTakings) {
    // Plot 0 at level 1 takes 6 a cycle; a running boost makes that 18, the background rate
    // of 0.5 then 9 for one cycle (its cap is the boosted cycle, 18).
    savePlot(0, 1);
    const int32_t now = static_cast<int32_t>(clock_->now());
    SaveKeys::setBackgroundTime(now - 600);
    // An end 200 seconds ahead is within the 300 that a boost can have left, so it is accepted as
    // running when the absence is evaluated.
    SaveKeys::setBoost(now + 200);
    GameManager::s_dirtyBoost = true;
    build();
    frame();  // the first frame evaluates the time away
    ASSERT_TRUE(gm_->isBoost());
    EXPECT_EQ(gm_->getAwaySeconds(), 600);
    EXPECT_EQ(gm_->getHouse(0)->getResource(), 9);
    EXPECT_EQ(SaveKeys::getHouseResource(0), 9);
}

TEST_F(RewardTest, TheGoldSmilesAreTheParksAndEveryStartUpReadsThemBack) {
    SaveKeys::setGoldSmile(12);
    gm_.reset();  // a new process
    build();
    EXPECT_EQ(gm_->park().goldSmiles, 12);
    EXPECT_EQ(AdUtils::getItemNum(), 12);
    // One call changes the park's balance and the stored one together: 12 - 5 = 7 in both. The
    // default of -1 in the check keeps a missing key from passing for a balance.
    AdUtils::addItemNum(-5);
    EXPECT_EQ(gm_->park().goldSmiles, 7);
    EXPECT_EQ(engine::Store::instance().getInt("gold_smile", -1), 7);
    // A rebuild of the park (a time skip, a smile change) starts up again: the balance stays.
    build();
    EXPECT_EQ(gm_->park().goldSmiles, 7);
    EXPECT_EQ(AdUtils::getItemNum(), 7);
    // Without a game manager the bridge answers the stored balance.
    gm_.reset();
    EXPECT_EQ(AdUtils::getItemNum(), 7);
    AdUtils::addItemNum(1);
    EXPECT_EQ(engine::Store::instance().getInt("gold_smile", -1), 8);
}

// ---------------------------------------------------------------- boosts

TEST_F(RewardTest, TheBoostClockTrustsNoImpossibleTime) {
    const double t = localTime(2026, 6, 1, 12, 0, 0);
    const int64_t s = static_cast<int64_t>(t);
    struct Case {
        double now;
        int64_t end;
        bool runs;
    };
    // A boost runs while more than 0 and at most 300 seconds are left: 0.1 left still runs,
    // exactly 0 does not, and 301 is refused. The clock must also be finite and not before 1970,
    // which is why -1 with an end at 100 fails although only 101 seconds lie between.
    const Case cases[] = {
        {t, s + 300, true},        {t + 299.9, s + 300, true},
        {t + 300, s + 300, false}, {t, 0, false},
        {t, -20, false},           {t, s + 301, false},  // too far ahead
        {t, s + 86400, false},     {-1, 100, false},
        {-3600, 0, false},         {kNan, s + 300, false},
        {kInf, s + 300, false},    {-kInf, s + 300, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Boost::runs(c.now, c.end), c.runs) << c.now - t << " " << c.end - s;
}

TEST_F(RewardTest, ABoostRunsFiveMinutesAndANewOneRestartsThem) {
    const double noon = localTime(2026, 6, 1, 12, 0, 0);
    setClock(noon);
    build();
    gm_->setBoost();
    // The end is noon plus 300 seconds and is itself outside the boost: 12:04:59 still runs,
    // 12:05:00 no longer does.
    EXPECT_EQ(state()["boostEnd"].get<double>(), noon + 300);
    EXPECT_TRUE(state()["boost"].get<bool>());
    EXPECT_EQ(engine::Audio::instance().currentMusic(), "sound/boost.mp3");
    setClock(localTime(2026, 6, 1, 12, 4, 59));
    EXPECT_TRUE(gm_->isBoost());
    setClock(localTime(2026, 6, 1, 12, 5, 0));
    EXPECT_FALSE(gm_->isBoost());

    setClock(noon);
    gm_->setBoost();
    setClock(localTime(2026, 6, 1, 12, 3, 0));
    gm_->setBoost();  // from 12:03: until 12:08, not 12:10
    EXPECT_EQ(SaveKeys::getBoost(), localTime(2026, 6, 1, 12, 8, 0));
    setClock(localTime(2026, 6, 1, 12, 7, 59));
    EXPECT_TRUE(gm_->isBoost());
    setClock(localTime(2026, 6, 1, 12, 8, 0));
    EXPECT_FALSE(gm_->isBoost());
}

TEST_F(RewardTest, NoBoostBeforeNineteenSeventyOrFromAnEndFarAhead) {
    build();
    setClock(-7200);  // 1969
    gm_->setBoost();
    // Nothing at all may be written, not even a zero or a negative end, so the check is for the
    // key and not for its value.
    EXPECT_FALSE(engine::Store::instance().has("boost"));
    EXPECT_FALSE(gm_->isBoost());

    setClock(localTime(2026, 6, 1, 12, 0, 0));
    SaveKeys::setBoost(static_cast<int32_t>(clock_->now()) + 3600);  // edited, or a clock set back
    GameManager::s_dirtyBoost = true;
    EXPECT_FALSE(gm_->isBoost());
    EXPECT_FALSE(state()["boost"].get<bool>());
}

TEST_F(RewardTest, ABoostShowsSixTimedMusicNotesOnEachSide) {
    buildWithNotes();
    engine::Node* side0 = root_->findPath("boost/boost0");
    engine::Node* side1 = root_->findPath("boost/boost1");
    side0->addChild(engine::Node::create());  // left from an earlier boost: removed
    // The old children go during this call, before any frame, so the count is already 0 on the
    // next line.
    gm_->setBoost();
    EXPECT_EQ(side0->childCount(), 0u);
    frame();
    EXPECT_EQ(side0->childCount(), 1u);  // the first note at once
    frame(15);
    EXPECT_EQ(side0->childCount(), 2u);  // one every quarter second
    // A new boost a little later starts the notes again; the old pending ones never come.
    gm_->setBoost();
    // That is 976 frames at 60 a second. Six notes need five gaps of 15 frames and one frame more;
    // the 900 on top leave ample time for any other note to turn up. Exactly six on each side
    // shows that those still due from the first boost were dropped.
    frame(15 * 60 + 5 * 15 + 1);
    EXPECT_EQ(side0->childCount(), 6u);
    EXPECT_EQ(side1->childCount(), 6u);
    frame(600);
    EXPECT_EQ(side0->childCount(), 6u);
    EXPECT_EQ(side1->childCount(), 6u);
    const std::regex picture("music[0-7]_[0-3]\\.png");
    for (engine::Node* side : {side0, side1}) {
        for (const engine::NodePtr& note : side->children()) {
            EXPECT_EQ(note->name(), "boost");
            auto* onpu = note->childAs<engine::Sprite>("onpu");
            ASSERT_NE(onpu, nullptr);
            ASSERT_NE(onpu->texture(), nullptr);
            std::string name = onpu->texture()->name();
            // A search and not a full match, so a texture name with a folder in front of the
            // picture's name passes too.
            EXPECT_TRUE(std::regex_search(name, picture)) << name;
            engine::TimelinePtr timeline = engine::Layout::timeline(note.get());
            ASSERT_NE(timeline, nullptr);
            EXPECT_TRUE(timeline->isPlaying());
            EXPECT_TRUE(timeline->isLooping());
        }
    }
    // The "boost" node shows while the boost runs.
    EXPECT_TRUE(root_->child("boost")->isVisible());
    // The stored end is never more than 300 seconds ahead, so this step reaches it however much
    // time the frames above took.
    setClock(clock_->now() + 300);
    frame();
    EXPECT_FALSE(root_->child("boost")->isVisible());
}

TEST_F(RewardTest, TheBoostOfferSharesOrShowsAVideo) {
    build();
    GameData::getInstance()->setSnsstring("遊園地 #test");
    GameData::getInstance()->setSnsurl("https://l.example/");
    struct Case {
        const char* button;
        const char* method;
        int kind;  // movieKind afterwards (-1: unchanged)
    };
    const Case cases[] = {{"twitter", "share", -1},
                          {"facebook", "share", -1},
                          {"decide", "showMovie", 1},
                          {"close", "", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        gm_->restart();
        // 9 is a kind that none of the buttons records. If it is still there after the tap, the
        // button left the kind alone.
        gm_->movieRequest(9);
        gm_->boostStart();
        ASSERT_EQ(topClass(), "PopupBoost");
        Popup* popup = top();
        EXPECT_EQ(popup->layoutFile(), "BoostPopup.csb");
        auto* text = popup->root()->childAs<engine::Text>("description");
        EXPECT_EQ(text->text(), PopupBoost::kText);
        for (const char* pulsing : {"decide", "twitter", "facebook"})
            EXPECT_NE(popup->root()->child(pulsing)->actionByTag(255), nullptr) << pulsing;
        frame();
        calls("");
        tapTop(c.button);
        EXPECT_TRUE(gm_->isNoPopup());
        // The readiness queries for videos are left out, because they are not caused by the tapped
        // button and would upset the count of calls.
        std::vector<platform::CallRecord> got;
        for (const platform::CallRecord& r : platform::JavaBridge::takeCalls())
            if (r.method != "loadMovieCheck") got.push_back(r);
        if (*c.method == 0) {
            EXPECT_TRUE(got.empty());
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].method, c.method);
        }
        if (std::string(c.method) == "share") {
            EXPECT_EQ(got[0].args[0].number(), std::string(c.button) == "twitter" ? 0 : 1);
            EXPECT_EQ(got[0].args[1].text(), "遊園地 #test");
            EXPECT_EQ(got[0].args[2].text(), "https://l.example/");
            EXPECT_NE(got[0].args[3].text().find("sns.png"), std::string::npos);
            EXPECT_EQ(got[0].args[4].number(), 0);  // the boost bonus
            EXPECT_FALSE(gm_->isBoost());           // not before the share is done
            StandIn::instance().shareCancel();
        }
        EXPECT_EQ(gm_->getMovieKind(), c.kind < 0 ? 9 : c.kind);
        frame();
        EXPECT_FALSE(gm_->isBoost());
    }
}

TEST_F(RewardTest, TheBoostOffersVideoTakesTouchesOnlyWhileOneIsReady) {
    build();
    StandIn::instance().setReadiness(StandIn::Readiness::Never);
    gm_->boostStart();
    // The button follows the readiness at each frame, so the frame is needed before its state is
    // read. The same holds further down, where it opens up again without the popup being reopened.
    frame();
    auto* decide = top()->root()->childAs<engine::Widget>("decide");
    EXPECT_FALSE(decide->isTouchEnabled());
    calls("");
    tapTop("decide");
    EXPECT_EQ(topClass(), "PopupBoost");
    EXPECT_TRUE(calls("showMovie").empty());
    StandIn::instance().setReadiness(StandIn::Readiness::Always);
    frame();
    EXPECT_TRUE(decide->isTouchEnabled());
}

TEST_F(RewardTest, ACompletedShareStartsTheBoostACancelledOneNothing) {
    build();
    ShareUtils::share(ShareUtils::Twitter, "t", "u", "sns.png", ShareUtils::Boost);
    ASSERT_EQ(StandIn::instance().shareCancel(), "");
    // The share's answer is posted like a video's, so both outcomes are checked only after a
    // frame.
    frame();
    EXPECT_FALSE(gm_->isBoost());
    ShareUtils::share(ShareUtils::Facebook, "t", "u", "sns.png", ShareUtils::Boost);
    ASSERT_EQ(StandIn::instance().shareDone(), "");
    frame();
    EXPECT_TRUE(gm_->isBoost());
}

// ---------------------------------------------------------------- Rida

class RidaTest : public RewardTest {
  protected:
    void SetUp() override {
        RewardTest::SetUp();
        for (int k = 0; k < 36; ++k) SaveKeys::setHumanHistory(k, true);
        // Replaces the manager of the base fixture before any build(). Real guests must be
        // switched on, because tapRida() casts the newest guest to Human without a check and reads
        // its state.
        gm_ = std::make_unique<parktest::RecordingManager>();
        gm_->realGuests = true;
    }
    // Rida wandering in the park, then a tap on him.
    void tapRida() {
        gm_->createHuman(Human::kRida);
        // A new guest is appended, so the last one is Rida. His actions are stopped before he is
        // placed, or they could carry him away from the point that is tapped.
        auto* rida = static_cast<Human*>(gm_->getHumans().back().get());
        rida->stopAllActions();
        rida->setAi(5);
        rida->setPosition(engine::Vec2(300, 300));
        engine::Vec2 world = root_->toWorld(engine::Vec2(300, 300));
        // The touch goes straight to the manager, in world coordinates, and not through the event
        // system that tapTop() uses. Both halves are needed for a tap.
        gm_->touchBegan(world);
        gm_->touchEnded(world);
        EXPECT_EQ(rida->getAi(), 8);  // he leaves
    }
};

TEST_F(RidaTest, ATapOnRidaOffersTheMultipleOfEveryNextLevelUpPrice) {
    // Plot 0 at level 1 costs its base + 1 to level up: 1233 + 1 = 1234.
    HouseData plot0 = GameData::getInstance()->getHouseData(0);
    // A price of 1234 and a multiple of 4 give 4 * 1234 = 4936. Plot 0 is the only open plot, so
    // no other price enters the sum.
    plot0.levelup_cost_ini = 1233;
    plot0.levelup_cost_ini_sub = 0;
    GameData::getInstance()->setHouseData(0, plot0);
    GameData::getInstance()->setDeadBonus(4);
    savePlot(0, 1);
    build();
    // Empties the list of played sounds, so the effect found at the end must come from the tap or
    // the offer it opens.
    engine::Audio::instance().clearRecord();
    tapRida();
    ASSERT_EQ(topClass(), "PopupGold");
    auto* offer = dynamic_cast<PopupGold*>(top());
    EXPECT_EQ(offer->getAmount(), 4936);
    EXPECT_EQ(offer->layoutFile(), "DeadPopup.csb");
    auto* title = offer->root()->childAs<engine::Text>("title");
    EXPECT_EQ(title->text(), numSeparate(cpp_int(4936)));
    EXPECT_EQ(title->label().shadowColor(), engine::Color4(110, 110, 110, 255));
    EXPECT_EQ(title->label().shadowOffset(), engine::Vec2(2, -2));
    EXPECT_EQ(offer->root()->childAs<engine::Text>("description")->text(),
              "動画を見ると、" + numSeparate(cpp_int(4936)) +
                  "コインもらえます。閉じたらリダは去ってしまいます。");
    auto* icon = offer->root()->childAs<engine::Sprite>("icon");
    ASSERT_NE(icon->frame(), nullptr);
    EXPECT_EQ(icon->frame()->name(), "human_036_04.png");
    EXPECT_NE(offer->root()->child("decide")->actionByTag(255), nullptr);
    bool sound = false;
    for (const auto& e : engine::Audio::instance().recentEffects())
        sound = sound || (e.name == "sound/dead.mp3" && std::fabs(e.gain - 0.6f) < 1e-6f);
    EXPECT_TRUE(sound);
    frame();
    EXPECT_TRUE(gm_->isStop());  // the park waits while the offer is open
}

TEST_F(RidaTest, WithEveryPlotEmptyTheOfferIsZeroCoins) {
    build();
    tapRida();
    ASSERT_EQ(topClass(), "PopupGold");
    EXPECT_EQ(dynamic_cast<PopupGold*>(top())->getAmount(), 0);
    EXPECT_EQ(top()->root()->childAs<engine::Text>("title")->text(), numSeparate(cpp_int(0)));
}

TEST_F(RidaTest, DecliningResumesTheParkAtOnce) {
    savePlot(0, 1);
    build();
    tapRida();
    frame();
    ASSERT_TRUE(gm_->isStop());
    calls("");
    tapTop("close");
    // Checked with no frame in between: unlike a pause, the resume takes effect within the tap
    // itself.
    EXPECT_FALSE(gm_->isStop());
    EXPECT_TRUE(gm_->isNoPopup());
    EXPECT_TRUE(calls("showMovie").empty());
}

TEST_F(RidaTest, TheBonusIsPaidOnlyWhenItsButtonOrTheBackKeyTakesIt) {
    GameData::getInstance()->setDeadBonus(4);
    savePlot(0, 1);  // 10 to level up: an offer of 40
    build();
    // Both ways of taking the bonus run in the same park, one after the other. The balance is
    // therefore read anew in each round, and the first Rida has to be gone before the second is
    // created.
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "button");
        cpp_int money = gm_->getMoney();
        tapRida();
        frame();
        tapTop("decide");
        // The amount is handed to the manager when the video is accepted, because the offer closes
        // at once and the bonus popup, opened after the video, needs it.
        EXPECT_EQ(gm_->getDeadBonus(), 40);
        EXPECT_EQ(gm_->getMovieKind(), 0);
        EXPECT_TRUE(gm_->isNoPopup());
        frame();
        EXPECT_TRUE(gm_->isStop());  // the video plays
        finishVideo();
        ASSERT_EQ(topClass(), "PopupBonus");
        auto* bonus = dynamic_cast<PopupBonus*>(top());
        EXPECT_EQ(bonus->getAmount(), 40);
        auto* text = bonus->root()->childAs<engine::Text>("description");
        EXPECT_EQ(text->text(), numSeparate(cpp_int(40)));
        EXPECT_EQ(text->label().outlineColor(), engine::Color4(255, 153, 0, 255));
        frame(120);
        EXPECT_TRUE(gm_->isStop());
        EXPECT_EQ(gm_->getMoney(), money);  // nothing before it is taken
        if (byBackKey) {
            backKey();
        } else {
            tapTop("decide");
        }
        EXPECT_TRUE(gm_->isNoPopup());
        EXPECT_EQ(gm_->getMoney(), money + 40);
        // The payment is saved in the same step, so it would survive the app being ended right
        // after the popup closes.
        EXPECT_EQ(SaveKeys::getMoney(), money + 40);
        frame();
        EXPECT_FALSE(gm_->isStop());
        // Gone from the park: a second Rida may come.
        gm_->dieHuman();
        for (const auto& h : gm_->getHumans()) h->removeFromParent();
    }
}

TEST_F(RidaTest, TheBackKeyOnTheOfferLeavesTheParkRunning) {
    build();
    tapRida();
    frame();
    ASSERT_TRUE(gm_->isStop());
    backKey();
    EXPECT_TRUE(gm_->isNoPopup());
    EXPECT_FALSE(gm_->isStop());
    EXPECT_EQ(gm_->getDeadBonus(), 0);
}

TEST_F(RidaTest, InReviewTakingTheOfferRequestsNothingAndResumesThePark) {
    build();
    // The video request will be refused here, so no closing or finishing answer will ever resume
    // the park. The offer's own closing has to do it, or the pause set by the popup would stay for
    // good.
    GameData::getInstance()->setInReview(true);
    tapRida();
    frame();
    calls("");
    tapTop("decide");
    frame();
    EXPECT_TRUE(calls("showMovie").empty());
    EXPECT_TRUE(gm_->isNoPopup());
    EXPECT_FALSE(gm_->isStop());
}

TEST_F(RewardTest, StateKeysOfTheRewards) {
    build();
    picojson::object s = state();
    EXPECT_EQ(s["boostEnd"].get<double>(), 0);
    // The counter carries over from other tests in the same process, so it is compared with the
    // current value and not with a fixed number. The second check makes sure the key follows a new
    // trip.
    EXPECT_EQ(s["interstitials"].get<double>(), AdUtils::getInterstitialCounter());
    AdUtils::showInterstitial(false);
    EXPECT_EQ(state()["interstitials"].get<double>(), AdUtils::getInterstitialCounter());
}

}  // namespace
