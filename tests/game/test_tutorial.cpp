// Rida's tutorial in the park with its real layouts and menu: the speech popups that hold the
// steps until tapped, the pointing hand, the reports that move the steps on only at their own
// sub-step, the two bonus alerts, a restart in the middle of a step, the smile-change hints,
// and what the park leaves out while the tutorial runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Bridges/AdUtils.h"
#include "Bridges/AlertViewManager.h"
#include "Menu/GUIMenu.h"
#include "Menu/PopupTutorial.h"
#include "Park/House.h"
#include "Startup/GameParts.h"
#include "Tutorial/Tutorial.h"
#include "Tutorial/TutorialScript.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "test_menu_harness.h"

namespace {

using platform::desktop::StandIn;

class TutorialTest : public menutest::MenuHarness {
  protected:
    void SetUp() override {
        MenuHarness::SetUp();
        AlertViewManager::registerEntries();
    }

    // The park from the store at main step `step`, with plot 0 open at `level` when `level` > 0.
    void startAt(int step, int level = 0) {
        SaveKeys::setTutorial(step);
        if (level > 0) {
            SaveKeys::setHouseType(0, 0);
            SaveKeys::setHouseLevel(0, level);
        }
        start();
    }
    // The app closed and opened again on the same store.
    void restartApp() {
        engine::Stage::instance().runScene(engine::Scene::create());
        engine::Stage::instance().frame(1.0f / 60);
        menu_.reset();
        root_.reset();
        layer_.reset();
        scene_.reset();
        gm_.reset();
        start();
    }

    // The topmost speech popup (a message may lie above it), or null.
    PopupTutorial* speech() const {
        const auto& children = popups()->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (auto* p = dynamic_cast<PopupTutorial*>(it->get())) return p;
        }
        return nullptr;
    }
    int speechCount() const {
        int n = 0;
        for (const engine::NodePtr& c : popups()->children())
            n += dynamic_cast<PopupTutorial*>(c.get()) != nullptr;
        return n;
    }
    static std::string shownText(PopupTutorial* p) {
        auto* t = p->root()->findPathAs<engine::Text>("description");
        return t ? t->text() : "";
    }
    static std::string shownPicture(PopupTutorial* p) {
        auto* icon = p->root()->findPathAs<engine::Sprite>("icon");
        return icon && icon->frame() ? icon->frame()->name() : "";
    }
    // Taps the speech popup's button and runs the frame after it.
    void tapSpeech() {
        ASSERT_NE(speech(), nullptr);
        tap(speech()->root()->child("decide"));
        frame();
    }
    // The lines said from now on while each is tapped away, up to the first frame without a
    // speech popup: "text|picture" each.
    std::vector<std::string> tapLinesAway() {
        std::vector<std::string> lines;
        for (int guard = 0; speech() && guard < 20; ++guard) {
            lines.push_back(shownText(speech()) + "|" + shownPicture(speech()));
            tapSpeech();
        }
        return lines;
    }

    House* plot(int i) const { return gm_->getHouse(i); }
    engine::Node* square() const { return plot(0)->findPath("stageparts/square"); }
    engine::Node* squareHand() const { return plot(0)->findPath("stageparts/hand"); }
    engine::Node* upgradeButton() const { return ui("EstateStatus/upgradebutton"); }
    engine::Node* upgradeHand() const { return ui("EstateStatus/hand"); }
    int handsIn(engine::Node* parent) const {
        int n = 0;
        for (const engine::NodePtr& c : parent->children()) n += c->name() == "hand";
        return n;
    }

    // Waits until plot 0's takings are full, then collects them.
    void collectPlot0() {
        for (int i = 0; i < 1200 && plot(0)->getResource() == 0; ++i) frame();
        ASSERT_GT(plot(0)->getResource(), 0);
        ASSERT_TRUE(plot(0)->collect());
        frame();
    }
    static const std::vector<platform::desktop::Alert>& alerts() {
        return StandIn::instance().alerts();
    }
};

TEST_F(TutorialTest, ASpeechPopupShowsItsLineAndFaceAndHoldsTheStepUntilTapped) {
    engine::Audio::instance().clearRecord();
    startAt(Tutorial::kWelcome);
    PopupTutorial* p = speech();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->layoutFile(), "dead_big.csb");
    EXPECT_EQ(shownText(p), "お、来た来た。ポプラランドにようこソ");
    EXPECT_NE(shownPicture(p).find("tutorialdead_3.png"), std::string::npos) << shownPicture(p);
    EXPECT_EQ(played("sound/popup.mp3"), 1);
    EXPECT_TRUE(gm_->getTutorialstop());
    EXPECT_EQ(gm_->getSubTutorial(), 1);

    frames(120);  // nothing moves on while the line waits for its tap
    EXPECT_EQ(speechCount(), 1);
    EXPECT_EQ(gm_->getSubTutorial(), 1);

    tapSpeech();
    EXPECT_EQ(speechCount(), 1);  // closed, and the next line opened in the frame after
    EXPECT_EQ(shownText(speech()), "ポプラランドのマスコット兼アイドルのリダだヨ");
    EXPECT_NE(shownPicture(speech()).find("tutorialdead_0.png"), std::string::npos);
    EXPECT_EQ(gm_->getSubTutorial(), 2);
}

TEST_F(TutorialTest, TheBackKeyTakesALineAwayLikeATapAndTheTutorialGoesOn) {
    startAt(Tutorial::kWelcome);
    ASSERT_NE(speech(), nullptr);
    gm_->setBackKeyReleasedRequest(true);
    frame();  // the back key closes it at the start of this frame; the step opens the next
    ASSERT_NE(speech(), nullptr);
    EXPECT_EQ(speechCount(), 1);
    EXPECT_EQ(shownText(speech()), "ポプラランドのマスコット兼アイドルのリダだヨ");
    EXPECT_TRUE(gm_->getTutorialstop());
}

TEST_F(TutorialTest, StepOnePointsAtThePlotAndCommentsUntilAnAttractionOpens) {
    startAt(Tutorial::kOpen);
    ASSERT_NE(square(), nullptr);
    engine::Node* hand = squareHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(speech(), nullptr);
    EXPECT_FLOAT_EQ(hand->x(), square()->x());
    // Below the square, pointing up: its top edge at the square's bottom edge.
    const float top =
        square()->y() - square()->contentSize().height / 2 - hand->contentSize().height / 2;
    EXPECT_FLOAT_EQ(hand->anchor().x, 0.5f);
    EXPECT_FLOAT_EQ(hand->anchor().y, 0.5f);
    for (const engine::NodePtr& sibling : hand->parent()->children())
        EXPECT_LE(sibling->z(), hand->z()) << sibling->name() << " is drawn over the hand";
    engine::Node* bubble = ui("dead");
    ASSERT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->findPathAs<engine::Text>("description")->text(),
              "矢印の先をタップしてアトラクションをオープンしよウ！");

    // From the square's bottom down 30 in half a second and up again in the next half.
    const float y0 = hand->y();
    float low = y0, high = y0;
    for (int i = 0; i < 60; ++i) {
        frame();
        EXPECT_FLOAT_EQ(hand->x(), square()->x());
        low = std::min(low, hand->y());
        high = std::max(high, hand->y());
    }
    EXPECT_NEAR(high, top, 0.01);
    EXPECT_NEAR(low, top - 30, 0.01);
    EXPECT_NEAR(hand->y(), y0, 0.01);
    frames(300);
    EXPECT_EQ(handsIn(square()->parent()), 1);
    EXPECT_EQ(gm_->getTutorial(), Tutorial::kOpen);
}

TEST_F(TutorialTest, OpeningAnyAttractionEndsStepOne) {
    for (int p : {0, 4}) {
        SCOPED_TRACE(p);
        if (!gm_) {
            startAt(Tutorial::kOpen);
        } else {
            SaveKeys::setTutorial(Tutorial::kOpen);
            restartApp();
        }
        ASSERT_EQ(gm_->getTutorial(), Tutorial::kOpen);
        ASSERT_EQ(plot(p)->getType(), -1);
        gm_->addMoney(cpp_int("1000000000"));
        ASSERT_TRUE(plot(p)->open());
        EXPECT_EQ(gm_->getTutorial(), Tutorial::kCollect);
        EXPECT_EQ(gm_->getSubTutorial(), 0);
        EXPECT_EQ(SaveKeys::getTutorial(), Tutorial::kCollect);
        frame();
        EXPECT_EQ(squareHand(), nullptr);
        ASSERT_NE(speech(), nullptr);
        EXPECT_EQ(shownText(speech()),
                  "ジェットコースターがオープンしたネ！お金が貯まれば他のアトラクションもオープン"
                  "できるようになるヨ");
    }
}

// Rida's bubble gives the instruction of the step the player is in, or nothing: the opening
// step's line goes once an attraction is open and does not stay through collecting and the
// level-up (where the upgrade switch says its own line).
TEST_F(TutorialTest, RidasBubbleSaysTheCurrentStepsLineOrNothing) {
    startAt(Tutorial::kOpen);
    frame();
    // Looked up each time: a restart makes a new menu.
    auto said = [this]() -> std::string {
        engine::Node* bubble = ui("dead");
        if (!bubble->isVisible()) return "(hidden)";
        return bubble->findPathAs<engine::Text>("description")->text();
    };
    const std::string openLine = "矢印の先をタップしてアトラクションをオープンしよウ！";
    EXPECT_EQ(said(), openLine);
    gm_->addMoney(cpp_int("1000000000"));
    ASSERT_TRUE(plot(0)->open());
    frame();
    // Step 2 (collect): its lines, then the wait for a collection, then the bonus.
    EXPECT_EQ(said(), "(hidden)");
    tapLinesAway();
    ASSERT_EQ(gm_->getSubTutorial(), Tutorial::kWaitCollect);
    frames(30);
    EXPECT_EQ(said(), "(hidden)");
    collectPlot0();
    EXPECT_EQ(said(), "(hidden)");
    EXPECT_EQ(StandIn::instance().pressAlert(0), "");
    frame();
    // Step 3 (level up): nothing until the upgrade switch says its own line.
    ASSERT_EQ(gm_->getTutorial(), Tutorial::kLevelUp);
    tapLinesAway();
    frames(5);
    EXPECT_EQ(said(), "(hidden)");
    tap(upgradeButton());
    frames(5);
    EXPECT_EQ(said(), "アトラクションをレベルアップして回収できるお金を増やそう！");

    // A restart in the middle of the collecting step shows no stale line either.
    SaveKeys::setTutorial(Tutorial::kCollect);
    restartApp();
    frames(2);
    EXPECT_EQ(said(), "(hidden)");
}

// A message that opens while Rida speaks waits for him: the opening's ribbon of the first
// attraction is not left under his three lines of the collecting step (where only a sliver of
// it showed) but plays in full, from its first frame, once the last line is tapped away.
TEST_F(TutorialTest, AMessageOpenedWhileRidaSpeaksWaitsAndThenPlaysInFull) {
    startAt(Tutorial::kOpen);
    frame();
    gm_->addMoney(cpp_int("1000000000"));
    ASSERT_TRUE(plot(0)->open());
    auto message = [this]() -> engine::Node* {
        for (const engine::NodePtr& c : popups()->children())
            if (GUIMenu::popupLayoutOf(c.get()) == "ShortPopup.csb") return c.get();
        return nullptr;
    };
    frame();
    ASSERT_NE(speech(), nullptr);
    EXPECT_EQ(message(), nullptr) << "the ribbon lies under Rida's line";
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        ASSERT_NE(speech(), nullptr);
        frames(60);  // longer than the ribbon's fade-in
        EXPECT_EQ(message(), nullptr);
        tapSpeech();
    }
    EXPECT_EQ(speech(), nullptr);
    engine::Node* shown = message();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->childAs<engine::Text>("BonusText")->text(), "ジェットコースターがオープン!");
    // In full: its whole 3.7 s from now.
    frames(3 * 60 + 30);
    EXPECT_EQ(message(), shown);
    frames(40);
    EXPECT_EQ(message(), nullptr);
}

TEST_F(TutorialTest, AMissingSquareShowsNoHandAndTheStepStillWaits) {
    startAt(Tutorial::kOpen);
    engine::Node* stageparts = plot(0)->board();
    ASSERT_NE(stageparts, nullptr);
    stageparts->removeChildByName("hand");
    stageparts->removeChildByName("square");
    frames(60);
    EXPECT_EQ(handsIn(stageparts), 0);
    EXPECT_EQ(gm_->getTutorial(), Tutorial::kOpen);
    ASSERT_TRUE(plot(0)->open());
    EXPECT_EQ(gm_->getTutorial(), Tutorial::kCollect);
    frame();
    // The collecting step's hands have no square either; its lines go on.
    std::vector<std::string> lines = tapLinesAway();
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(handsIn(stageparts), 0);
    EXPECT_EQ(gm_->getSubTutorial(), Tutorial::kWaitCollect);
}

TEST_F(TutorialTest, DrawingAHandTwiceOnOneParentKeepsOneAndRemovingIsSafeAnywhere) {
    auto parent = engine::Node::create();
    auto a = engine::Node::create();
    auto b = engine::Node::create();
    a->setContentSize(engine::Size(10, 40));
    a->setPosition(100, 200);
    parent->addChild(a);
    parent->addChild(b);
    drawHand(a.get());
    drawHand(a.get());
    drawHand(b.get());  // same parent: still one
    EXPECT_EQ(handsIn(parent.get()), 1);
    engine::Node* hand = parent->child("hand");
    EXPECT_FLOAT_EQ(hand->x(), 100);
    EXPECT_FLOAT_EQ(hand->y(), 220);
    drawHandRemove(b.get());  // any child of the parent takes it away
    EXPECT_EQ(handsIn(parent.get()), 0);
    drawHandRemove(a.get());
    auto orphan = engine::Node::create();
    drawHand(orphan.get());
    drawHandRemove(orphan.get());
    drawHand(nullptr);
    drawHandRemove(nullptr);
    EXPECT_EQ(orphan->childCount(), 0u);
}

TEST_F(TutorialTest, CollectingCountsOnlyOnceTheThreeLinesAreThrough) {
    SaveKeys::setHouseResource(0, cpp_int(6));  // takings already waiting
    startAt(Tutorial::kCollect, 1);
    ASSERT_NE(speech(), nullptr);
    EXPECT_EQ(gm_->getSubTutorial(), 1);
    ASSERT_TRUE(plot(0)->collect());  // too early: the check needs sub-step 3
    EXPECT_EQ(gm_->getSubTutorial(), 1);
    EXPECT_EQ(gm_->getMoney(), 6);

    std::vector<std::string> lines = tapLinesAway();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(0, lines[1].find('|')),
              "次はジェットコースターが稼いだお金を回収しよう。");
    EXPECT_NE(squareHand(), nullptr);  // said with the hand back on the plot
    EXPECT_EQ(gm_->getSubTutorial(), Tutorial::kWaitCollect);
    frames(30);
    EXPECT_EQ(gm_->getSubTutorial(), Tutorial::kWaitCollect);
    EXPECT_TRUE(alerts().empty());

    engine::Audio::instance().clearRecord();
    collectPlot0();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, "チュートリアル中間ボーナス");
    EXPECT_EQ(alerts()[0].message, "5コインGET");
    ASSERT_EQ(alerts()[0].buttons.size(), 1u);
    EXPECT_EQ(alerts()[0].buttons[0].text, "GET");
    float gain = 0;
    EXPECT_EQ(played("sound/level.mp3", &gain), 1);
    EXPECT_FLOAT_EQ(gain, 0.3f);

    // Waiting for the button: nothing else happens however long, not even another collection.
    frames(400);
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(speech(), nullptr);
    plot(0)->collect();
    EXPECT_EQ(gm_->getTutorial(), Tutorial::kCollect);
    const cpp_int before = gm_->getMoney();

    EXPECT_EQ(StandIn::instance().pressAlert(0), "");
    frame();
    EXPECT_EQ(gm_->getMoney(), before + 5);
    EXPECT_EQ(SaveKeys::getMoney(), before + 5);
    EXPECT_EQ(gm_->getTutorial(), Tutorial::kLevelUp);
    EXPECT_EQ(SaveKeys::getTutorial(), Tutorial::kLevelUp);
    EXPECT_EQ(gm_->getSubTutorial(), 1);  // and the next step's first line opened
    ASSERT_NE(speech(), nullptr);
    EXPECT_EQ(shownText(speech()), "クフフ。お金を回収出来たネ。");
    EXPECT_EQ(squareHand(), nullptr);
}

TEST_F(TutorialTest, ARestartWhileTheBonusWaitsRepeatsTheStepAndTheOldAlertPaysNothing) {
    startAt(Tutorial::kCollect, 1);
    tapLinesAway();
    collectPlot0();
    ASSERT_EQ(alerts().size(), 1u);
    const cpp_int collected = gm_->getMoney();

    restartApp();
    EXPECT_EQ(gm_->getTutorial(), Tutorial::kCollect);
    ASSERT_NE(speech(), nullptr);
    EXPECT_EQ(shownText(speech()),
              "ジェットコースターがオープンしたネ！お金が貯まれば他のアトラクションもオープンでき"
              "るようになるヨ");
    // The alert left over from before the restart is answered: it belongs to a step that
    // starts again, so it pays nothing and moves nothing.
    EXPECT_EQ(StandIn::instance().pressAlert(0), "");
    frame();
    EXPECT_EQ(gm_->getMoney(), collected);
    EXPECT_EQ(gm_->getTutorial(), Tutorial::kCollect);

    tapLinesAway();
    collectPlot0();  // another collection, then the step's own alert
    const cpp_int twice = gm_->getMoney();
    EXPECT_GT(twice, collected);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(StandIn::instance().pressAlert(0), "");
    frame();
    EXPECT_EQ(gm_->getMoney(), twice + 5);
    EXPECT_EQ(gm_->getTutorial(), Tutorial::kLevelUp);
}

TEST_F(TutorialTest, StepThreePointsAtTheUpgradeButtonThenAtThePlotUntilALevelUp) {
    SaveKeys::setMoney(cpp_int(11));
    startAt(Tutorial::kLevelUp, 1);
    std::vector<std::string> lines = tapLinesAway();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, lines[0].find('|')), "クフフ。お金を回収出来たネ。");
    EXPECT_NE(lines[0].find("tutorialdead_2.png"), std::string::npos);
    EXPECT_EQ(lines[1].substr(0, lines[1].find('|')),
              "そのお金を使って今度はアトラクションのレベルを上げよウ！");
    EXPECT_NE(lines[1].find("tutorialdead_3.png"), std::string::npos);

    frame();
    engine::Node* hand = upgradeHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_FLOAT_EQ(hand->x(), upgradeButton()->x());
    EXPECT_EQ(squareHand(), nullptr);
    EXPECT_EQ(gm_->getSubTutorial(), Tutorial::kWaitUpgradeButton);

    tap(upgradeButton());
    EXPECT_TRUE(gm_->getUpgradeMode());
    frame();
    frame();
    EXPECT_EQ(upgradeHand(), nullptr);
    EXPECT_NE(squareHand(), nullptr);
    EXPECT_EQ(gm_->getSubTutorial(), Tutorial::kWaitLevelUp);

    plot(0)->levelupPress();
    plot(0)->levelupRelease();
    EXPECT_EQ(plot(0)->getLevel(), 2);
    EXPECT_EQ(gm_->getMoney(), 1);  // the first level-up costs 10
    EXPECT_EQ(gm_->getTutorial(), Tutorial::kGuests);
    frame();
    EXPECT_EQ(squareHand(), nullptr);
    ASSERT_NE(speech(), nullptr);
    EXPECT_EQ(shownText(speech()),
              "レベルアップ出来たみたいだね。もう一回UPボタン押すと元に戻るヨ。");
}

TEST_F(TutorialTest, TheLastStepEndsWithTheSecondBonusAndThenTheParkRunsWholly) {
    SaveKeys::setMoney(cpp_int(1));
    startAt(Tutorial::kGuests, 2);
    std::vector<std::string> lines = tapLinesAway();
    ASSERT_EQ(lines.size(), 5u);
    const char* faces[] = {"tutorialdead_2.png", "tutorialdead_2.png", "tutorialdead_2.png",
                           "tutorialdead_3.png", "tutorialdead_3.png"};
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(faces[i]), std::string::npos);
    frames(60);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].title, "チュートリアル完了ボーナス");
    EXPECT_EQ(alerts()[0].message, "5コインGET");
    EXPECT_TRUE(gm_->getHumans().empty());
    EXPECT_FALSE(root_->child("band")->isVisible());

    EXPECT_EQ(StandIn::instance().pressAlert(0), "");
    frame();
    EXPECT_EQ(gm_->getMoney(), 6);
    EXPECT_EQ(SaveKeys::getTutorial(), Tutorial::kFinished);
    EXPECT_EQ(gm_->getHumans().size(), 1u);  // the first guest at once
    EXPECT_TRUE(root_->child("band")->isVisible());
    frames(120);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(speech(), nullptr);
}

// Each report, at every other step and sub-step, changes nothing.
TEST_F(TutorialTest, AReportCountsOnlyAtItsOwnStepAndSubStep) {
    struct Report {
        int step, sub;
        bool advanceMain;
    };
    const Report reports[] = {
        {Tutorial::kOpen, Tutorial::kWaitOpen, true},
        {Tutorial::kCollect, Tutorial::kWaitCollect, false},
        {Tutorial::kLevelUp, Tutorial::kWaitUpgradeButton, false},
        {Tutorial::kLevelUp, Tutorial::kWaitLevelUp, true},
    };
    startAt(Tutorial::kWelcome);
    gm_->init(root_);  // step 0, sub-step 0 again; no frame runs a row from here on
    for (int step = 0; step <= Tutorial::kFinished; ++step) {
        if (step > 0) gm_->addTutorial();
        for (int sub = 0; sub < 8; ++sub) {
            if (sub > 0) gm_->addSubTutorial();
            for (const Report& r : reports) {
                if (step == r.step && sub == r.sub) continue;
                gm_->tutorialCheck(r.step, r.sub, r.advanceMain);
                ASSERT_EQ(gm_->getTutorial(), step) << r.step << "/" << r.sub << " at " << sub;
                ASSERT_EQ(gm_->getSubTutorial(), sub) << r.step << "/" << r.sub << " at " << step;
            }
        }
    }
}

TEST_F(TutorialTest, WhileTheTutorialRunsNothingIsStoredAwayCreditedOrOfferedAndNoBannerShows) {
    startAt(Tutorial::kLevelUp, 1);
    engine::Store& store = engine::Store::instance();
    gametest::LogCapture log;
    gm_->setBackgroundTimeInit();  // the app goes to the background
    EXPECT_FALSE(store.has("background_time"));
    AdUtils::showInterstitial(true);  // not even a forced opportunity
    EXPECT_FALSE(log.contains("showInterstitial"));
    clock_->advance(3 * 3600);
    gm_->setBackgroundTime();  // and comes back hours later
    frame();
    EXPECT_EQ(gm_->getAwaySeconds(), 0);
    EXPECT_EQ(plot(0)->getResource(), 0);
    for (const engine::NodePtr& c : popups()->children())
        EXPECT_EQ(std::string(c->typeName()), "PopupTutorial");
    EXPECT_FALSE(root_->child("band")->isVisible());
    EXPECT_TRUE(gm_->getHumans().empty());

    // The same park past the tutorial: stored, offered and credited.
    SaveKeys::setTutorial(Tutorial::kFinished);
    restartApp();
    log.clear();
    gm_->setBackgroundTimeInit();
    EXPECT_TRUE(store.has("background_time"));
    AdUtils::showInterstitial(true);
    EXPECT_TRUE(log.contains("showInterstitial"));
    clock_->advance(3 * 3600);
    gm_->setBackgroundTime();
    EXPECT_GT(gm_->getAwaySeconds(), 0);
    EXPECT_TRUE(root_->child("band")->isVisible());
}

// Plots 7 and 8 open: 0.064 x 328 + 0.08 x 999 = 20 + 79 = 99, one level short of 100.
TEST_F(TutorialTest, TheSmileChangeHintsPlayOnceInOrderOneAtATimeWhenTheScoreReaches100) {
    SaveKeys::setHouseType(7, 7);
    SaveKeys::setHouseLevel(7, 328);
    SaveKeys::setHouseType(8, 8);
    SaveKeys::setHouseLevel(8, 999);
    startAt(Tutorial::kFinished);
    ASSERT_EQ(gm_->getScore(), 99);
    frames(60);
    EXPECT_EQ(speech(), nullptr);
    EXPECT_EQ(gm_->getEtcTutorial(0), 0);

    gm_->addMoney(cpp_int("1000000000000000000000"));
    plot(7)->levelupPress();
    plot(7)->levelupRelease();
    ASSERT_EQ(gm_->getScore(), 100);
    frame();
    EXPECT_EQ(gm_->getEtcTutorial(0), 1);
    EXPECT_EQ(SaveKeys::getTutorialEtc(0), 1);
    frames(60);
    EXPECT_EQ(speechCount(), 1);  // the next waits for this one's tap
    EXPECT_EQ(gm_->getEtcTutorial(0), 1);

    const std::vector<std::string> expected = {
        "右上の僕をタップしてスマイルチェンジしてみよウ|tutorialdead_3.png",
        "パークがリセットされるけど、次からアトラクションの稼ぎに大きなボーナスが付くからパーク"
        "を大きくするコツなんだヨ|tutorialdead_0.png",
        "パークのアトラクションのレベルやオープンの状態に応じてもらえるスマイルが変わるヨ|"
        "tutorialdead_3.png",
        "積極的にスマイルチェンジしてみよウ|tutorialdead_3.png",
    };
    std::vector<std::string> lines = tapLinesAway();
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& want = expected[i];
        EXPECT_EQ(lines[i].substr(0, lines[i].find('|')), want.substr(0, want.find('|')));
        EXPECT_NE(lines[i].find(want.substr(want.find('|') + 1)), std::string::npos) << i;
    }
    EXPECT_EQ(SaveKeys::getTutorialEtc(0), 4);
    frames(120);
    EXPECT_EQ(speech(), nullptr);

    restartApp();
    frames(120);
    EXPECT_EQ(speech(), nullptr);
    EXPECT_EQ(gm_->getEtcTutorial(0), 4);
}

TEST_F(TutorialTest, ALineThatCannotBeShownHoldsNothing) {
    // A game manager without a park or menu has no popup container.
    GameManager alone;
    GameParts::install(alone);
    alone.TutorialPopup("お、来た来た。ポプラランドにようこソ", 3);
    EXPECT_FALSE(alone.getTutorialstop());
}

}  // namespace
