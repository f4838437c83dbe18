// Guests: entering at the gate and walking the park's paths, the AI states and their
// successors, the weighted wandering and mood draws, mood balloons, leaving (normal play and
// tutorial), touches and the landing speed-up, and the guest list that follows the park.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "Common/Random.h"
#include "Config/GameData.h"
#include "Menu/Popup.h"
#include "System/Data/MasterData.h"
#include "engine/Audio.h"
#include "engine/ui/Widget.h"
#include "test_human_support.h"

namespace {

using guesttest::GuestFixture;

// Guest kinds of the shipped table used below: (kind, plot, "unlock_lv").
constexpr int kBoy = 0;           // plot 0, level 1
constexpr int kOfficeLady = 1;    // plot 0, level 30
constexpr int kSpeedKing = 3;     // plot 0, level 250
constexpr int kPhotographer = 9;  // plot 2, level 30
constexpr int kStargazer = 10;    // plot 2, level 120

class HumanTest : public GuestFixture {};

void expectAt(const Human* h, engine::Vec2 p, const char* what) {
    EXPECT_NEAR(h->x(), p.x, 0.01) << what;
    EXPECT_NEAR(h->y(), p.y, 0.01) << what;
}

TEST_F(HumanTest, AGuestEntersAtTheGateFadesInAndIsNamedAfterItsKind) {
    finishTutorial();
    build();
    Human* h = enter(kOfficeLady);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->parent(), root_->child("area"));
    expectAt(h, path("start")->position(), "start");
    EXPECT_FLOAT_EQ(h->scale(), 0.7f);
    EXPECT_EQ(h->anchor(), engine::Vec2(0.5f, 0));
    EXPECT_EQ(h->name(), "OLのミサキ");
    EXPECT_EQ(h->getKind(), kOfficeLady);
    ASSERT_NE(h->frame(), nullptr);
    EXPECT_EQ(h->frame()->name(), "human_001_00.png");
    ASSERT_NE(h->balloon(), nullptr);
    EXPECT_EQ(h->balloon()->name(), "balloon");
    EXPECT_FALSE(h->balloon()->isVisible());
    EXPECT_EQ(h->balloon()->position(),
              engine::Vec2(0.8f * h->contentSize().width,
                           h->contentSize().height + h->balloon()->contentSize().height / 2));
    EXPECT_EQ(h->balloonText()->name(), "text");
    EXPECT_EQ(h->balloonText()->fontSize(), 22);
    for (int d = 0; d < 4; ++d) EXPECT_NE(h->walkAnimation(d), nullptr) << d;

    frame(30);
    EXPECT_GT(h->opacity(), 0);
    EXPECT_LT(h->opacity(), 255);
    EXPECT_EQ(h->getAi(), 0);
    EXPECT_EQ(h->getNextAi(), 0);  // still fading in: not started
    frame(30);
    EXPECT_EQ(h->opacity(), 255);
    EXPECT_EQ(h->getAi(), 0);
    EXPECT_EQ(h->getNextAi(), 1);
    // A kind never met gets the "new" mood, which falls due while entering: no balloon, and
    // the next mood is a default one.
    EXPECT_EQ(h->getMental(), 9);
    EXPECT_FALSE(h->balloon()->isVisible());
    EXPECT_NE(h->getNextMental(), 9);
}

TEST_F(HumanTest, GuestsWalkInFromTheGateThroughTheirAreasPathPoints) {
    finishTutorial();
    build();
    // Three guests in a row take the three areas in turn.
    std::vector<Human*> guests;
    for (int i = 0; i < 3; ++i) guests.push_back(enter(kBoy));
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(guests[i]->getSerialNumber(), guests[0]->getSerialNumber() + i);
    }
    std::set<int> areas;
    for (Human* h : guests) areas.insert(h->getArea());
    EXPECT_EQ(areas, (std::set<int>{0, 1, 2}));

    frame(60);  // faded in: state 0 starts
    struct Leg {
        int frames;
        int aiAfter;
        std::string node;  // "%d" stands for the area
    };
    const Leg legs[] = {
        {300, 1, "move0"},               // 5 s
        {30, 2, "move1"},                // 0.5 s
        {300, 3, "move_area%d_point0"},  // 5 s each
        {300, 4, "move_area%d_point1"},
        {300, 5, "move_area%d_point2"},
    };
    for (const Leg& leg : legs) {
        frame(leg.frames - 1);
        for (Human* h : guests) EXPECT_EQ(h->getAi(), leg.aiAfter - 1) << leg.node;
        frame(1);
        for (Human* h : guests) {
            char name[64];
            std::snprintf(name, sizeof name, leg.node.c_str(), h->getArea());
            SCOPED_TRACE(name);
            EXPECT_EQ(h->getAi(), leg.aiAfter);
            expectAt(h, path(name)->position(), name);
        }
    }
    // Wandering: 5 s to a point of the area's rectangle (its centre +- half its size).
    frame(300);
    for (Human* h : guests) {
        engine::Node* area = path("move_area" + std::to_string(h->getArea()));
        engine::Vec2 c = area->position();
        engine::Size s = area->contentSize();
        EXPECT_LE(std::fabs(h->x() - c.x), s.width / 2) << h->getArea();
        EXPECT_LE(std::fabs(h->y() - c.y), s.height / 2) << h->getArea();
        EXPECT_TRUE(h->getAi() == 5 || h->getAi() == 6);
    }
}

TEST_F(HumanTest, EveryStateChoosesItsSuccessor) {
    finishTutorial();
    openPlot(0, 1);
    build();
    engine::setAbortOnCheck(false);
    struct Case {
        int state;
        std::set<int> successors;
    };
    const Case cases[] = {
        {0, {1}},    {1, {2}}, {2, {3}}, {3, {4}},    {4, {5}},     {5, {5, 6}},
        {6, {5, 6}}, {7, {8}}, {8, {9}}, {9, {5, 6}}, {10, {5, 6}}, {-1, {5, 6}},
    };
    for (const Case& c : cases) {
        Human* h = enter(kBoy);
        ASSERT_NE(h, nullptr);
        gametest::LogCapture log;
        h->setNextAi(c.state);
        h->changeAi();
        EXPECT_EQ(h->getAi(), c.state);
        EXPECT_TRUE(c.successors.count(h->getNextAi())) << c.state << " -> " << h->getNextAi();
        bool known = c.state >= 0 && c.state <= 9;
        EXPECT_EQ(log.contains("Assert failed: ありえん"), !known) << c.state;
        if (!known) {
            EXPECT_TRUE(log.contains("Assert failed: ありえん: AI state " +
                                     std::to_string(c.state) + " is none the guest knows"))
                << c.state;
            EXPECT_TRUE(log.contains("function:changeAi")) << c.state;
        }
    }
}

TEST_F(HumanTest, StandingStillEndsWithinThreeSecondsWhereTheGuestStood) {
    finishTutorial();
    build();
    Human* h = standing(kBoy, engine::Vec2(300, 170));
    h->setNextAi(6);
    h->changeAi();
    int frames = 0;
    while (h->getAi() == 6 && frames < 200) {
        expectAt(h, engine::Vec2(300, 170), "standing still");
        frame(1);
        ++frames;
    }
    EXPECT_LE(frames, 181);
    EXPECT_NE(h->getAi(), 6);
    EXPECT_TRUE(h->getAi() == 5 || h->getAi() == 6);
}

TEST_F(HumanTest, WalkingFacesTheMainDirectionAndJumpingOnlyTurnsSideways) {
    finishTutorial();
    build();
    Human* h = standing(kBoy, engine::Vec2(300, 300));
    struct Case {
        engine::Vec2 delta;
        int walk;  // direction after walk()
        int jump;  // direction after at_jump() from "down"
    };
    const Case cases[] = {
        {{0, 50}, Human::kUp, Human::kDown},     {{0, -50}, Human::kDown, Human::kDown},
        {{50, 0}, Human::kRight, Human::kRight}, {{-50, 0}, Human::kLeft, Human::kLeft},
        {{40, 40}, Human::kUp, Human::kDown},    {{-40, -20}, Human::kLeft, Human::kLeft},
    };
    for (const Case& c : cases) {
        h->stopAllActions();
        h->setPosition(300, 300);
        h->walk(engine::Vec2(300, 300) + c.delta, 1.0f);
        EXPECT_EQ(h->getDirection(), c.walk) << c.delta.x << "," << c.delta.y;
        h->walk(engine::Vec2(300, 250), 1.0f);  // face down again
        h->stopAllActions();
        h->setPosition(300, 300);
        h->at_jump(engine::Vec2(300, 300) + c.delta, 1.0f);
        EXPECT_EQ(h->getDirection(), c.jump) << c.delta.x << "," << c.delta.y;
    }
    h->stopAllActions();
}

TEST_F(HumanTest, TheWanderingDrawIsFiveOrSixWeightedNinetyToTen) {
    build();
    Human* h = enter(kBoy);
    std::map<int, int> seen;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        h->setAiDefault();
        seen[h->getNextAi()] += 1;
    }
    EXPECT_EQ(seen.size(), 2u);
    ASSERT_TRUE(seen.count(5) && seen.count(6));
    double six = static_cast<double>(seen[6]) / draws;
    EXPECT_GT(six, 0.07);
    EXPECT_LT(six, 0.13);
}

TEST_F(HumanTest, TheMoodDrawHidesTheBalloonMostlyAndNeverGivesNewOrCoins) {
    build();
    Human* h = enter(kBoy);
    std::map<int, int> seen;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        h->setMentalDefault();
        seen[h->getNextMental()] += 1;
    }
    for (const auto& kv : seen) {
        EXPECT_TRUE((kv.first >= 0 && kv.first <= 7) || kv.first == 11) << kv.first;
    }
    double hidden = static_cast<double>(seen[11]) / draws;
    EXPECT_GT(hidden, 0.94);
    EXPECT_LT(hidden, 0.98);
    for (int m = 0; m <= 7; ++m) EXPECT_GT(seen[m], 0) << m;  // each of 0..7 does come
}

TEST_F(HumanTest, MoodsShowTheirBalloonForOneSecond) {
    finishTutorial();
    build();
    engine::setAbortOnCheck(false);
    Human* h = standing(kBoy, engine::Vec2(300, 300));
    struct Case {
        int mood;
        const char* text;  // null: the balloon is left as it was
        engine::Color3 colour;
    };
    const engine::Color3 red(255, 0, 0), blue(0, 0, 255), black(0, 0, 0);
    const Case cases[] = {
        {1, "♥", red},
        {2, ";_;", blue},
        {3, "怒", red},
        {4, "zzz", black},
        {6, "^_-", engine::Color3(0, 255, 0)},
        {7, "...", black},
        {9, "new", blue},
        {10, "$", engine::Color3(255, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mood);
        h->stopAllActions();
        h->balloon()->setVisible(false);
        h->setNextMental(c.mood);
        h->changeMental();
        EXPECT_EQ(h->getMental(), c.mood);
        EXPECT_TRUE(h->balloon()->isVisible());
        EXPECT_EQ(h->balloonText()->text(), c.text);
        EXPECT_EQ(h->balloonText()->textColor(),
                  engine::Color4(c.colour.r, c.colour.g, c.colour.b, 255));
        EXPECT_EQ(h->balloonText()->outlineColor(), engine::Color4(0, 0, 0, 255));
        EXPECT_EQ(h->balloonText()->outlineWidth(), 1);
        frame(59);
        EXPECT_TRUE(h->balloon()->isVisible());
        frame(1);
        EXPECT_FALSE(h->balloon()->isVisible());
    }
    // 0, 5 and 8 change nothing; 11 hides; another mood is an assertion.
    for (int mood : {0, 5, 8}) {
        h->stopAllActions();
        h->balloon()->setVisible(true);
        h->setNextMental(mood);
        h->changeMental();
        EXPECT_TRUE(h->balloon()->isVisible()) << mood;
    }
    h->setNextMental(11);
    h->changeMental();
    EXPECT_FALSE(h->balloon()->isVisible());
    gametest::LogCapture log;
    h->setNextMental(12);
    h->changeMental();
    EXPECT_TRUE(log.contains("Assert failed: ありえん: mood 12 has no balloon text"));
    EXPECT_TRUE(log.contains("function:changeMental"));
}

// Setting() again while a balloon shows builds a new balloon; the second that hides the old one
// must not reach it once it is gone (the sanitizer build sees a stray write).
TEST_F(HumanTest, ASecondSettingWhileABalloonShowsLeavesTheNewBalloonHidden) {
    finishTutorial();
    build();
    Human* h = standing(kBoy, engine::Vec2(300, 300));
    h->setNextMental(1);
    h->changeMental();
    ASSERT_TRUE(h->balloon()->isVisible());
    h->Setting();
    EXPECT_FALSE(h->balloon()->isVisible());
    frame(61);
    EXPECT_FALSE(h->balloon()->isVisible());
    EXPECT_EQ(h->balloon()->parent(), h);
}

TEST_F(HumanTest, TheNextMoodFollowsTheNextStateAndRidaKeepsHisCoins) {
    build();
    Human* h = enter(kBoy);
    h->setAi(5);
    h->setNextMental(10);
    h->setNextAi(7);
    h->changeMental();
    EXPECT_EQ(h->getNextMental(), 10);  // "$" stays, whatever comes next
    for (int next : {7, 8, 9}) {
        h->setNextMental(0);
        h->setNextAi(next);
        h->changeMental();
        EXPECT_EQ(h->getNextMental(), 11) << next;
    }
    h->setNextMental(9);
    h->setNextAi(5);
    h->changeMental();
    EXPECT_NE(h->getNextMental(), 9);  // "new" is shown once
}

TEST_F(HumanTest, NoBalloonWhileEnteringAndRidaShowsCoinsFromTheFirstPathPoint) {
    finishTutorial();
    build();
    Human* rida = enter(Human::kRida);
    ASSERT_NE(rida, nullptr);
    frame(60);
    EXPECT_EQ(rida->getMental(), 10);
    EXPECT_FALSE(rida->balloon()->isVisible());  // state 0
    frame(300);
    EXPECT_EQ(rida->getAi(), 1);
    EXPECT_FALSE(rida->balloon()->isVisible());
    frame(30);
    EXPECT_EQ(rida->getAi(), 2);
    EXPECT_TRUE(rida->balloon()->isVisible());
    EXPECT_EQ(rida->balloonText()->text(), "$");
}

TEST_F(HumanTest, InNormalPlayAGuestLeavesAfterSixHundredWanderingFramesAndSixtyMore) {
    finishTutorial();
    build();
    Human* h = enter(kBoy);
    h->stopAllActions();
    h->setAi(5);
    EXPECT_EQ(h->getStayCount(), 900);
    for (int i = 1; i <= 659; ++i) {
        h->step(1.0f / 60);
        ASSERT_EQ(h->getAi(), 5) << i;
    }
    EXPECT_EQ(h->getStayCount(), 1500);
    EXPECT_EQ(h->getLeaveCount(), 60);
    h->step(1.0f / 60);
    EXPECT_EQ(h->getAi(), 8);
    EXPECT_EQ(h->getNextAi(), 9);

    // Standing still (6) does not count as wandering; once full, leaving counts in any state.
    Human* g = enter(kBoy);
    g->stopAllActions();
    g->setAi(6);
    for (int i = 0; i < 1000; ++i) g->step(1.0f / 60);
    EXPECT_EQ(g->getStayCount(), 900);
    g->setStayCount(1500);
    g->setAi(3);
    for (int i = 0; i < 60; ++i) g->step(1.0f / 60);
    EXPECT_EQ(g->getAi(), 3);
    g->step(1.0f / 60);
    EXPECT_EQ(g->getAi(), 8);
}

TEST_F(HumanTest, DuringTheTutorialGuestsNeverLeave) {
    SaveKeys::setTutorial(4);
    build();
    Human* h = enter(kBoy);
    h->stopAllActions();
    h->setAi(5);
    for (int i = 0; i < 20000; ++i) h->step(1.0f / 60);
    EXPECT_EQ(h->getAi(), 5);
    EXPECT_EQ(h->getStayCount(), 900);
    EXPECT_EQ(h->getLeaveCount(), 0);
    // A guest whose stay is full counts 80 a frame while the tutorial runs, yet stays.
    h->setStayCount(1500);
    h->step(1.0f / 60);
    EXPECT_EQ(h->getLeaveCount(), 80);
    h->step(1.0f / 60);
    EXPECT_EQ(h->getLeaveCount(), 160);
    EXPECT_EQ(h->getAi(), 5);
}

TEST_F(HumanTest, ALeavingGuestFadesOutAndLeavesTheParkAndTheListAtOnce) {
    finishTutorial();
    build();
    Human* h = standing(kBoy, engine::Vec2(300, 170));
    h->setNextAi(8);
    h->changeAi();
    EXPECT_EQ(h->getNextMental(), 11);
    frame(23);
    EXPECT_FALSE(h->getDie());
    EXPECT_GT(h->opacity(), 0);
    EXPECT_TRUE(listed(h));
    frame(1);  // 0.4 s
    EXPECT_TRUE(h->getDie());
    EXPECT_EQ(h->opacity(), 0);
    EXPECT_EQ(h->parent(), nullptr);
    EXPECT_FALSE(listed(h));
    EXPECT_TRUE(gm_->getHumans().empty());
}

TEST_F(HumanTest, TheSpeedUpIsTheKindsMultipleOfItsPlotsFrames) {
    build();
    const double plot0 = GameData::getInstance()->getHouseData(0).human_speedup;
    const double plot2 = GameData::getInstance()->getHouseData(2).human_speedup;
    ASSERT_EQ(plot2, 90);
    struct Case {
        int kind;
        double frames;
        const char* text;
    };
    const Case cases[] = {
        {kBoy, plot0, "キャラに触れるとジェットコースターの時間が0.5秒経過する"},  // level 1: 1 x
        {kOfficeLady, plot0, nullptr},     // 30 / 50 = 0: 1 x
        {kSpeedKing, 5 * plot0, nullptr},  // 250 / 50 = 5
        {kPhotographer, plot2, nullptr},   // 30: 1 x, 1.5 s
        {kStargazer, 2 * plot2, nullptr},  // 120 / 50 = 2: 2 x, 3.0 s
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Human::speedupFrames(c.kind), static_cast<int>(c.frames)) << c.kind;
        EXPECT_DOUBLE_EQ(Human::speedupSeconds(c.kind), c.frames / 60) << c.kind;
        if (c.text) {
            EXPECT_EQ(Human::speedupText(c.kind), c.text);
        }
    }
    // A fractional configuration is truncated to whole frames.
    HouseData d = GameData::getInstance()->getHouseData(2);
    d.human_speedup = 45.5;
    GameData::getInstance()->setHouseData(2, d);
    EXPECT_EQ(Human::speedupFrames(kStargazer), 91);
}

// Touch a guest directly (the tap rules of the game manager are tested below) and follow its
// jump: it lands on its attraction, which jumps its cycle forward, and leaves.
TEST_F(HumanTest, ATouchedGuestJumpsOntoItsAttractionAndAdvancesItsCycle) {
    finishTutorial();
    openPlot(0, 1);
    build();
    House* house = gm_->getHouse(0);
    ASSERT_EQ(house->getType(), 0);
    ASSERT_NE(house->board(), nullptr);
    Human* h = standing(kOfficeLady, engine::Vec2(300, 170));
    const int frames = Human::speedupFrames(kOfficeLady);
    ASSERT_EQ(frames, 30);
    h->touch();
    EXPECT_EQ(h->getAi(), 7);
    EXPECT_EQ(h->getNextAi(), 8);
    EXPECT_EQ(h->getMental(), 11);
    EXPECT_FALSE(h->balloon()->isVisible());
    engine::Node* plot = root_->child("a0");
    engine::Vec2 centre = plot->position() + engine::Vec2(house->board()->contentSize().width / 2,
                                                          house->board()->contentSize().height / 2);
    int before = house->getProgress();
    int landed = -1;
    for (int i = 1; i <= 80 && landed < 0; ++i) {
        frame(1);
        int now = house->getProgress();
        if (h->getAi() == 8) {
            landed = i;
            // The landing frame: the normal frame plus the jump of `frames` and the one frame
            // every call adds.
            EXPECT_EQ(now - before, 1 + frames + 1);
            expectAt(h, centre, "the attraction's centre");
        } else {
            EXPECT_EQ(now - before, 1) << i;
        }
        before = now;
    }
    EXPECT_GE(landed, 36);  // 0.6 s at the least
    EXPECT_LE(landed, 72);  // 1.2 s at the most
    EXPECT_EQ(speedupLabels(0), std::vector<std::string>{"+0.5s"});
    frame(24);
    EXPECT_TRUE(h->getDie());
    EXPECT_FALSE(listed(h));
}

TEST_F(HumanTest, AGuestOfUnlockLevel120AdvancesByTwiceItsPlotsFrames) {
    finishTutorial();
    openPlot(2, 120);
    build();
    Human* h = standing(kStargazer, engine::Vec2(300, 420));
    h->touch();
    frame(80);
    EXPECT_EQ(h->getAi(), 8);
    EXPECT_EQ(speedupLabels(2), std::vector<std::string>{"+3.0s"});
}

TEST_F(HumanTest, AGuestThatLeavesDuringItsJumpDoesNotAdvanceItsAttraction) {
    finishTutorial();
    openPlot(0, 1);
    build();
    House* house = gm_->getHouse(0);
    Human* h = standing(kOfficeLady, engine::Vec2(300, 170));
    h->touch();
    frame(10);
    h->setStayCount(1500);
    h->setLeaveCount(60);
    frame(1);
    EXPECT_EQ(h->getAi(), 8);  // left at once: the jump and its landing are cancelled
    int before = house->getProgress();
    for (int i = 0; i < 80; ++i) {
        frame(1);
        int now = house->getProgress();
        EXPECT_EQ(now - before, 1) << i;
        before = now;
    }
    EXPECT_TRUE(speedupLabels(0).empty());
    EXPECT_TRUE(h->getDie());
    EXPECT_FALSE(listed(h));
}

TEST_F(HumanTest, AMissingWalkingFrameIsReportedAndLeftOut) {
    build();
    engine::setAbortOnCheck(false);
    gametest::LogCapture log;
    auto h = Human::create();
    h->setKind(99);  // no sheet
    h->Setting();
    EXPECT_TRUE(log.contains("Assert failed: マジで"));
    EXPECT_TRUE(
        log.contains("マジで: no frame \"" + Human::frameName(99, 0) + "\" in the loaded sheets"));
    EXPECT_TRUE(log.contains("function:Setting"));
    for (int d = 0; d < 4; ++d) EXPECT_EQ(h->walkAnimation(d), nullptr) << d;
    // It can still walk (without an animation) and change state.
    root_->child("area")->addChild(h);
    h->setNextAi(5);
    h->changeAi();
    EXPECT_EQ(h->getAi(), 5);
}

}  // namespace

namespace {

// Guests keep coming every second; those that leave go out of the list as they leave the park,
// so the list is never longer than the crowd in the park. Checked every second for ten minutes
// of play here (the automation test plays an hour).
TEST_F(HumanTest, TheGuestListStaysTheCrowdInTheParkWhileGuestsComeAndGo) {
    finishTutorial();
    openPlot(0, 1);
    openPlot(1, 30);
    build();
    gm_->spawning = true;
    engine::Node* area = root_->child("area");
    int firstSerial = 0;
    int lastSerial = 0;
    for (int second = 0; second < 600; ++second) {
        frame(60);
        size_t walking = 0;
        for (const engine::NodePtr& c : area->children()) {
            if (dynamic_cast<Human*>(c.get())) ++walking;
        }
        ASSERT_EQ(gm_->getHumans().size(), walking) << second;
        for (const auto& guest : gm_->getHumans()) {
            auto* h = static_cast<Human*>(guest.get());
            ASSERT_FALSE(h->getDie()) << second;
            if (firstSerial == 0) firstSerial = h->getSerialNumber();
            lastSerial = std::max(lastSerial, h->getSerialNumber());
        }
    }
    // Guests came all the time, and most of them have gone again.
    EXPECT_GT(lastSerial - firstSerial + 1, static_cast<int>(gm_->getHumans().size()));
}

}  // namespace

namespace {

// One tap within 100 units of two guests of kinds never met: both are met, in the order of
// the guest list; each credits four times the sum of the next level-up prices (plot 0 at
// level 1: 10) and opens its own popup with the kind's speed-up sentence, the coins credited,
// its picture and its name.
TEST_F(HumanTest, ATapOnTwoNewGuestsMeetsBothInListOrder) {
    finishTutorial();
    openPlot(0, 1);
    build();
    ASSERT_EQ(gm_->getHouse(0)->nextLevelupCost(), 10);
    Human* first = standing(kOfficeLady, engine::Vec2(300, 300));
    Human* second = standing(4, engine::Vec2(340, 360));  // the merry-go-round's, 72 units away
    Human* far = standing(kBoy, engine::Vec2(300, 401));
    cpp_int before = gm_->getMoney();
    engine::Audio::instance().clearRecord();
    engine::Vec2 world = root_->toWorld(engine::Vec2(300, 300));
    gm_->touchBegan(world);
    EXPECT_EQ(gm_->getMoney(), before + 80);
    EXPECT_TRUE(SaveKeys::getHumanHistory(kOfficeLady));
    EXPECT_TRUE(SaveKeys::getHumanHistory(4));
    EXPECT_FALSE(gm_->isHumanHistory(kBoy));
    ASSERT_EQ(popups_->childCount(), 2u);
    struct Expect {
        Human* guest;
        const char* title;
        const char* name;
    };
    const Expect expects[] = {
        {first, "キャラに触れるとジェットコースターの時間が0.5秒経過する", "OLのミサキ"},
        {second, "キャラに触れるとメリーゴーランドの時間が1.0秒経過する", "ちびっこハナ"},
    };
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto* popup = dynamic_cast<Popup*>(popups_->children()[i].get());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->layoutFile(), "NewPopup.csb");
        std::string title, description, label;
        popup->root()->child("title")->textForTree(title);
        popup->root()->child("description")->textForTree(description);
        popup->root()->findPath("decide/text")->textForTree(label);
        EXPECT_EQ(title, expects[i].title);
        EXPECT_EQ(description, "40.0");
        EXPECT_EQ(label, expects[i].name);
        // The name sits on a plate, not on a button: the plate takes no touch.
        auto* plate = popup->root()->childAs<engine::Widget>("decide");
        ASSERT_NE(plate, nullptr);
        EXPECT_FALSE(plate->isTouchEnabled());
        std::string look;
        EXPECT_TRUE(plate->pictureForTree(look));
        EXPECT_EQ(look, "nameplate.png");
        auto* icon = popup->root()->childAs<engine::Sprite>("icon");
        ASSERT_TRUE(icon && icon->frame());
        EXPECT_EQ(icon->frame()->name(), Human::frameName(expects[i].guest->getKind(), 4));
        // The guest goes on with the "new" balloon; its attraction is not advanced.
        EXPECT_EQ(expects[i].guest->getMental(), 9);
        EXPECT_TRUE(expects[i].guest->balloon()->isVisible());
        EXPECT_EQ(expects[i].guest->balloonText()->text(), "new");
    }
    EXPECT_EQ(far->getAi(), 5);
    EXPECT_TRUE(speedupLabels(0).empty());
    int levelSounds = 0;
    for (const auto& e : engine::Audio::instance().recentEffects()) {
        if (e.name == "sound/level.mp3") {
            ++levelSounds;
            EXPECT_FLOAT_EQ(e.gain, 0.6f);
        }
    }
    EXPECT_EQ(levelSounds, 2);
}

// The touch that meets a guest goes on over it (moves, the release): the park's handler asks
// addTap() at every phase, yet that first touch must not advance the attraction; the next
// touch does.
TEST_F(HumanTest, TheWholeTouchThatMeetsAGuestDoesNotAdvanceItsAttraction) {
    finishTutorial();
    openPlot(0, 1);
    build();
    Human* guest = standing(kOfficeLady, engine::Vec2(300, 300));
    engine::Vec2 world = root_->toWorld(engine::Vec2(300, 300));
    gm_->touchBegan(world);
    gm_->touchMoved(world + engine::Vec2(3, 0));
    gm_->touchEnded(world + engine::Vec2(3, 0));
    EXPECT_TRUE(gm_->isHumanHistory(kOfficeLady));
    EXPECT_NE(guest->getAi(), 7);  // not jumping onto its attraction
    EXPECT_EQ(guest->getMental(), 9);
    gm_->touchBegan(world);  // a new touch: now a known guest, it jumps
    EXPECT_EQ(guest->getAi(), 7);
}

}  // namespace
