// The heads-up menu: the counter rule and its three counters, the gold smile text, the buttons
// and the badge following the game state, the level-up mode switch, the item button, Rida's
// bubble and the two self-removing messages.
#include <gtest/gtest.h>

#include "Menu/GUIMenu.h"
#include "Menu/Popup.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "test_menu_harness.h"

namespace {

using menutest::MenuHarness;

TEST(CounterRule, OneStepFromShownTowardsTarget) {
    struct Case {
        int shown, target, next;
    };
    // The numbers fit a step of a fifteenth of the gap, rounded down, plus 1. From 0 to 100 that
    // is 6 + 1 = 7; from 14 the gap is 86 and the step 5 + 1 = 6, giving 20. The plus 1 moves the
    // counter through the last gaps under 15, so 99 reaches 100. Equal values must stay put, or
    // the plus 1 would overshoot.
    const Case cases[] = {
        {0, 100, 7},      {7, 100, 14},    {14, 100, 20}, {20, 100, 26},  // a rise from 0 to 100
        {99, 100, 100},   {100, 100, 100},                                // lands, then stays
        {1000, 400, 400}, {101, 100, 100},                                // a fall lands at once
        {0, 1, 1},        {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GUIMenu::countTowards(c.shown, c.target), cpp_int(c.next))
            << c.shown << " -> " << c.target;
    }
}

TEST(CounterRule, ARiseClimbsWithoutOvershootAndLandsExactly) {
    // Built from a string because no integer literal can hold the value.
    const cpp_int target("1000000000000000000000000");  // far beyond 64 bits
    cpp_int shown = 0;
    int frames = 0;
    // The frame limit ends the loop if the rule stalls. As each step covers at least a fifteenth
    // of the gap, even this target takes only about 800 frames.
    while (shown != target && frames < 10000) {
        cpp_int next = GUIMenu::countTowards(shown, target);
        // Strict growth on each frame rules out a stall, and the bound below rules out overshoot;
        // together they make the exact landing certain.
        ASSERT_GT(next, shown);
        ASSERT_LE(next, target);
        shown = next;
        ++frames;
    }
    EXPECT_EQ(shown, target);
}

class Menu : public MenuHarness {
  protected:
    // Gives null when the path is missing or names a node of another type. Most callers use the
    // result unchecked, so a renamed layout node shows up as a crash in the test.
    engine::Text* text(const std::string& path) { return dynamic_cast<engine::Text*>(ui(path)); }
    // Opens plot 0 in the store (before start()); the test is skipped when the park does not
    // build its plots yet.
    bool openPlotAndStart(int tutorial) {
        // The saved values must be in place before start(), which builds the game from them.
        SaveKeys::setHouseType(0, 0);
        SaveKeys::setHouseLevel(0, 1);
        SaveKeys::setTutorial(tutorial);
        start();
        // The answer is returned instead of skipping here, because GTEST_SKIP only leaves the
        // function it stands in; each test has to do its own skip.
        return gm_->isHouseType();
    }
};

TEST_F(Menu, CountersStartAtTheBalancesOfTheMomentAndShowThem) {
    // Saved before start(), so the counters have nothing to climb. Counting up from 0 instead, the
    // money would read 824 after one frame (12345 / 15 = 823, plus 1).
    SaveKeys::setMoney(cpp_int(12345));
    SaveKeys::setResource(cpp_int(50));
    start();
    EXPECT_EQ(menu_->getDisplayedMoney(), cpp_int(12345));
    EXPECT_EQ(menu_->getDisplayedResource(), cpp_int(50));
    EXPECT_EQ(menu_->getDisplayedResourceTemp(), cpp_int(0));
    EXPECT_EQ(text("CommonStatus/Money")->text(), numSeparate(cpp_int(12345)));
    EXPECT_EQ(text("CommonStatus/Life")->text(), numSeparate(cpp_int(50)));
}

TEST_F(Menu, MoneyRisesFrameByFrameAndLandsExactly) {
    start();
    // Added after start(), so the counter stands at 0 and has a rise of 100 to show.
    gm_->addMoney(100);
    std::vector<cpp_int> shown;
    // Stops at the landing or after 200 frames, so a counter that never arrives fails the checks
    // below instead of hanging the test.
    for (int i = 0; i < 200 && menu_->getDisplayedMoney() != 100; ++i) {
        frame();
        shown.push_back(menu_->getDisplayedMoney());
        // The label must carry the new value in the same frame in which the counter moved.
        EXPECT_EQ(text("CommonStatus/Money")->text(), numSeparate(shown.back()));
    }
    // Guards the four indexed reads that follow.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], 7);
    EXPECT_EQ(shown[1], 14);
    EXPECT_EQ(shown[2], 20);
    EXPECT_EQ(shown[3], 26);
    for (const cpp_int& v : shown) EXPECT_LE(v, 100);
    EXPECT_EQ(shown.back(), 100);
    // Further frames prove that the counter rests once it has landed, without the plus 1 of the
    // step carrying it on to 101.
    frames(3);
    EXPECT_EQ(menu_->getDisplayedMoney(), 100);
}

TEST_F(Menu, AFallShowsTheNewBalanceOnTheNextFrame) {
    SaveKeys::setMoney(cpp_int(1000));
    start();
    // Leaves 400. A fall isn't counted down, so one frame is enough to show it.
    gm_->addMoney(-600);
    frame();
    EXPECT_EQ(menu_->getDisplayedMoney(), 400);
    EXPECT_EQ(text("CommonStatus/Money")->text(), numSeparate(cpp_int(400)));
}

TEST_F(Menu, SmileChangeShowsTheTemporaryTotalInsteadOfTheSmiles) {
    SaveKeys::setResource(cpp_int(40));
    start();
    EXPECT_TRUE(ui("CommonStatus/Life")->isVisible());
    EXPECT_FALSE(ui("CommonStatus/Life_temp")->isVisible());

    // Starting: the buttons go, the smiles stay. The menu's own step sees step 1; a whole frame
    // would also run the game manager's, which moves the change on to step 2 at once.
    gm_->setResetStep(1);
    menu_->step(1.0f / 60);
    EXPECT_FALSE(ui("EstateStatus/upgradebutton")->isVisible());
    EXPECT_FALSE(ui("OtherButtons/ItemButton")->isVisible());
    EXPECT_FALSE(ui("OtherButtons/badge")->isVisible());
    EXPECT_TRUE(ui("CommonStatus/Life")->isVisible());

    gm_->setResetStep(2);
    // The temporary total grows from 0 to 30 with the same rule as the other counters, so its
    // first frame shows 3.
    gm_->addResourceTemp(30);
    frame();
    EXPECT_FALSE(ui("CommonStatus/Life")->isVisible());
    EXPECT_TRUE(ui("CommonStatus/Life_temp")->isVisible());
    EXPECT_EQ(menu_->getDisplayedResourceTemp(), 3);  // 30 / 15 + 1
    // Ample time for the counter to land on 30. The hidden smile label still holds the 40 it
    // started with: the temporary total is kept apart from the smiles.
    seconds(2);
    EXPECT_EQ(text("CommonStatus/Life_temp")->text(), numSeparate(cpp_int(30)));
    EXPECT_EQ(text("CommonStatus/Life")->text(), numSeparate(cpp_int(40)));
}

TEST_F(Menu, GoldSmilesShowAsAPlainInteger) {
    start();
    // Unlike money and smiles, this number is shown without numSeparate: 1234 has no separator.
    AdUtils::addItemNum(1234);
    frame();
    EXPECT_EQ(text("CommonStatus/GoldSmile")->text(), "1234");
}

TEST_F(Menu, NoButtonsWithoutAnOpenAttractionWhateverTheBalances) {
    // Step 5 is where both buttons show once an attraction is open, and the balances would pay for
    // items. That leaves the missing attraction as the only reason for all three to stay hidden.
    SaveKeys::setTutorial(5);
    SaveKeys::setMoney(cpp_int("1000000000000000000000000000000"));
    SaveKeys::setResource(cpp_int(1000000));
    start();
    frame();
    EXPECT_FALSE(ui("EstateStatus/upgradebutton")->isVisible());
    EXPECT_FALSE(ui("OtherButtons/ItemButton")->isVisible());
    EXPECT_FALSE(ui("OtherButtons/badge")->isVisible());
}

// One tutorial step and the buttons expected at it while an attraction is open.
struct TutorialCase {
    int tutorial;
    bool upgrade, item;
};

// Joins the menu fixture with the parameter, so each case runs as a test of its own with a fresh
// game.
class MenuTutorial : public Menu, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(MenuTutorial, ButtonsFollowTheTutorial) {
    const TutorialCase& c = GetParam();
    if (!openPlotAndStart(c.tutorial)) GTEST_SKIP() << "the park builds no plots yet";
    frame();
    EXPECT_EQ(ui("EstateStatus/upgradebutton")->isVisible(), c.upgrade);
    EXPECT_EQ(ui("OtherButtons/ItemButton")->isVisible(), c.item);
}

// The values lie on both sides of each change: the level-up button appears between 2 and 3, the
// item button between 4 and 5.
INSTANTIATE_TEST_SUITE_P(Steps, MenuTutorial,
                         ::testing::Values(TutorialCase{2, false, false},
                                           TutorialCase{3, true, false},
                                           TutorialCase{4, true, false},
                                           TutorialCase{5, true, true}));

TEST_F(Menu, BadgeShowsWhenAnUnownedCoinOrSmileItemIsAffordable) {
    // Cheapest coin item: row 0 at 2 x 1000; cheapest smile item: row 16 at 30; rows 22 on
    // cost gold smiles.
    if (!openPlotAndStart(5)) GTEST_SKIP() << "the park builds no plots yet";
    engine::Node* badge = ui("OtherButtons/badge");
    // The start without money or smiles is checked first, so that the later changes can be put
    // down to what was added.
    frame();
    EXPECT_FALSE(badge->isVisible());

    AdUtils::addItemNum(100000);  // gold-smile items never count
    frame();
    EXPECT_FALSE(badge->isVisible());

    // One coin short of the cheapest price of 2000; the next coin shows that the comparison
    // includes equality.
    gm_->addMoney(1999);
    frame();
    EXPECT_FALSE(badge->isVisible());
    gm_->addMoney(1);  // exactly the price
    frame();
    EXPECT_TRUE(badge->isVisible());

    // The badge goes only if no other coin item is within reach of the coins held, so a second
    // item at 2000 or less in the table would break this check.
    gm_->addItem(0);  // owned items are not offered
    frame();
    EXPECT_FALSE(badge->isVisible());

    // Exactly the price of the cheapest smile item. Affording one item in either currency is
    // enough for the badge.
    gm_->addResource(30);
    frame();
    EXPECT_TRUE(badge->isVisible());
}

TEST_F(Menu, LevelUpSwitchTogglesTheModeAndRidasComment) {
    if (!openPlotAndStart(5)) GTEST_SKIP() << "the park builds no plots yet";
    frame();
    auto* button = dynamic_cast<engine::Button*>(ui("EstateStatus/upgradebutton"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->visibleInTree());
    // The node named "dead" is Rida's bubble, with the words in "description" and the face in
    // "icon".
    engine::Node* dead = ui("dead");

    // Sounds played while the game started are dropped here, so the count of 1 below belongs to
    // the tap alone.
    engine::Audio::instance().clearRecord();
    tap(button);
    EXPECT_TRUE(gm_->getUpgradeMode());
    float gain = 0;
    EXPECT_EQ(played("sound/button.mp3", &gain), 1);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    EXPECT_TRUE(dead->isVisible());
    EXPECT_EQ(dynamic_cast<engine::Text*>(dead->child("description"))->text(),
              "アトラクションをレベルアップして回収できるお金を増やそう！");
    auto* face = dynamic_cast<engine::Sprite*>(dead->child("icon"));
    ASSERT_NE(face->frame(), nullptr);
    EXPECT_NE(face->frame()->name().find("tutorialdead_3.png"), std::string::npos);
    // The mode, the sound and the bubble change with the tap itself, but the button's picture is
    // checked only after the next frame, in which the menu takes up the new mode.
    frame();
    // Only a part of the frame's name is compared, so a folder in front of the picture name
    // doesn't matter.
    EXPECT_NE(button->currentFrame()->name().find("buildmenubutton_1.png"), std::string::npos);

    tap(button);
    EXPECT_FALSE(gm_->getUpgradeMode());
    EXPECT_FALSE(dead->isVisible());
    frame();
    EXPECT_NE(button->currentFrame()->name().find("buildmenubutton_0.png"), std::string::npos);
}

TEST_F(Menu, TheLevelUpSwitchMovesTheTutorialOnOnlyAtItsOwnStep) {
    if (!openPlotAndStart(3)) GTEST_SKIP() << "the park builds no plots yet";
    // The sub-step starts at 0, so three calls bring it to 3, the only one that waits for this
    // button.
    for (int i = 0; i < 3; ++i) gm_->addSubTutorial();  // step 3, sub-step 3: "press UP"
    frame();
    engine::Node* button = ui("EstateStatus/upgradebutton");
    tap(button);
    // The tutorial step itself stays at 3; the tap moves only the sub-step, from 3 to 4.
    EXPECT_EQ(gm_->getTutorial(), 3);
    EXPECT_EQ(gm_->getSubTutorial(), 4);
    tap(button);  // the sub-step has moved on: no further advance
    EXPECT_EQ(gm_->getSubTutorial(), 4);
}

TEST_F(Menu, ButtonsIgnoreTouchesFromTheSmileChangesTouchingStepOn) {
    if (!openPlotAndStart(5)) GTEST_SKIP() << "the park builds no plots yet";
    // This frame brings the buttons up. None may run between setting the reset step and the taps,
    // or the buttons would be hidden and the test would no longer prove that their handlers refuse
    // the touch.
    frame();
    // Still shown in this frame: the step hides them only at the next one.
    gm_->setResetStep(2);
    engine::Audio::instance().clearRecord();
    tap(ui("EstateStatus/upgradebutton"));
    tap(ui("OtherButtons/ItemButton"));
    EXPECT_FALSE(gm_->getUpgradeMode());
    // The sounds are checked as well as the mode: a refused touch must be silent.
    EXPECT_EQ(played("sound/button.mp3"), 0);
    EXPECT_EQ(played("sound/pat.mp3"), 0);
}

TEST_F(Menu, ItemButtonShowsTheList) {
    if (!openPlotAndStart(5)) GTEST_SKIP() << "the park builds no plots yet";
    if (!ui("etc_menu")) {
        // A stand-in for the list until the menu makes one.
        auto list = engine::Node::create();
        // Hidden at first, so that the visibility checked after the tap can only come from the
        // tap.
        list->setVisible(false);
        menu_->getMenuUi()->addChild(list, 0, "etc_menu");
    }
    frame();
    engine::Audio::instance().clearRecord();
    tap(ui("OtherButtons/ItemButton"));
    EXPECT_TRUE(ui("etc_menu")->isVisible());
    float gain = 0;
    EXPECT_EQ(played("sound/pat.mp3", &gain), 1);
    EXPECT_FLOAT_EQ(gain, 0.5f);
}

TEST_F(Menu, RidasBubbleShowsTheFaceAndTheWordsUntilHidden) {
    start();
    // The number picks the face: 2 shows tutorialdead_2.png.
    menu_->DeadComment("こんにちは", 2);
    engine::Node* dead = ui("dead");
    EXPECT_TRUE(dead->isVisible());
    auto* face = dynamic_cast<engine::Sprite*>(dead->child("icon"));
    ASSERT_NE(face->frame(), nullptr);
    EXPECT_NE(face->frame()->name().find("tutorialdead_2.png"), std::string::npos);
    auto* words = dynamic_cast<engine::Text*>(dead->child("description"));
    EXPECT_EQ(words->text(), "こんにちは");
    // The text keeps the size of its box, so that long words wrap inside the bubble instead of
    // widening the label.
    EXPECT_FALSE(words->isAutoSize());
    // Dark words on the light bubble, plain: no outline, no shadow to muddy them.
    const engine::Color4 ink = words->label().textColor();
    // The three colour channels together stay below 384, which means darker than middle grey on
    // average.
    EXPECT_LT(ink.r + ink.g + ink.b, 3 * 128);
    EXPECT_FALSE(words->label().hasShadow());
    EXPECT_FALSE(words->label().hasOutline());

    // The bubble has no timer: unlike the two messages it stays until it is told to hide.
    seconds(10);
    EXPECT_TRUE(dead->isVisible());
    menu_->DeadCommentVisible(false);
    EXPECT_FALSE(dead->isVisible());
    // Showing it again needs no new words, as hiding doesn't remove the bubble.
    menu_->DeadCommentVisible(true);
    EXPECT_TRUE(dead->isVisible());
}

TEST_F(Menu, ShortMessageFadesInStaysAndRemovesItself) {
    start();
    engine::Audio::instance().clearRecord();
    // With true as its second argument the message plays level.mp3 on top of its own popup.mp3.
    menu_->StartLevelupBonusInfo("レベルアップ！", true);
    ASSERT_EQ(popups()->childCount(), 1u);
    // A plain pointer that doesn't keep the message alive. Once the message has removed itself,
    // only the container may be asked, as the last check does.
    engine::Node* message = popups()->children().back().get();
    EXPECT_EQ(message->name(), "popup");
    // A message is a bare layout node and no Popup, yet popupLayoutOf must still name its layout.
    EXPECT_STREQ(message->typeName(), "Node");
    EXPECT_EQ(GUIMenu::popupLayoutOf(message), "ShortPopup.csb");
    auto* text = message->childAs<engine::Text>("BonusText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "レベルアップ！");
    EXPECT_FALSE(text->isAutoSize());
    EXPECT_EQ(text->label().shadowOffset(), engine::Vec2(2, -2));
    EXPECT_EQ(text->label().outlineColor(), engine::Color4(106, 48, 40, 255));
    EXPECT_FLOAT_EQ(text->label().outlineWidth(), 1);
    float gain = 0;
    EXPECT_EQ(played("sound/popup.mp3", &gain), 1);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    EXPECT_EQ(played("sound/level.mp3", &gain), 1);
    EXPECT_FLOAT_EQ(gain, 0.6f);

    seconds(0.5f);
    EXPECT_EQ(message->opacity(), 255);
    // 0.5 + 3.1 = 3.6 s, just before the end at 3.7 s: the message is still in the container but
    // no longer fully opaque.
    seconds(3.1f);  // 3.6 s in: fading out
    ASSERT_EQ(popups()->childCount(), 1u);
    EXPECT_LT(message->opacity(), 255);
    // The fade has ended, and the message has taken itself out without any call from the game.
    seconds(0.2f);  // 3.8 s
    EXPECT_EQ(popups()->childCount(), 0u);
}

// A fading message never lets the park show through its ribbon: the ribbon opens and closes
// by its height at full opacity, only the words fade inside it.
TEST_F(Menu, AMessagesRibbonStaysOpaqueWhileItsWordsFade) {
    start();
    // Both kinds run in one game, one after the other, so each must be gone before the next
    // begins.
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
        if (big) {
            menu_->StartBigInfo("text", "title", "human_003_04.png", "human_003_04.png", false);
        } else {
            menu_->StartLevelupBonusInfo("text", false);
        }
        engine::Node* message = popups()->children().back().get();
        engine::Node* ribbon = message->child("plate");
        auto* words = message->childAs<engine::Text>("BonusText");
        // Both parts are read through their pointers from here on, so a layout that lacks one must
        // stop the test.
        ASSERT_TRUE(ribbon && words);
        seconds(0.3f);  // fading in
        EXPECT_LT(words->displayedOpacity(), 255);
        EXPECT_EQ(ribbon->displayedOpacity(), 255);
        // At 0.7 s the opening is over: the words are at full opacity and the ribbon has its whole
        // height.
        seconds(0.4f);
        EXPECT_EQ(words->displayedOpacity(), 255);
        EXPECT_FLOAT_EQ(ribbon->scaleY(), 1.0f);
        // The short message is now at 3.5 s of its 3.7 s, the big one at 4.1 s of 4.3 s. Both are
        // fading but still in the container.
        seconds(big ? 3.4f : 2.8f);  // fading out
        ASSERT_EQ(popups()->childCount(), 1u);
        EXPECT_LT(words->displayedOpacity(), 255);
        EXPECT_EQ(ribbon->displayedOpacity(), 255);
        // Takes both past their end, to 4.0 s and 4.6 s.
        seconds(0.5f);
        EXPECT_EQ(popups()->childCount(), 0u);
    }
}

// A message still showing is removed at once by the next one, whichever kinds the two are, so
// two never draw over each other; the newer one then runs its own whole sequence.
TEST_F(Menu, ANewMessageReplacesOneStillShowing) {
    struct Case {
        bool firstBig, secondBig;
    };
    // All four pairings, as the short and the big message are opened by different methods and each
    // must clear away both kinds.
    const Case cases[] = {{false, false}, {true, true}, {false, true}, {true, false}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstBig) + std::to_string(c.secondBig));
        // Each pairing must begin with an empty container, or the count of 1 below would say
        // nothing about the replacement.
        ASSERT_EQ(popups()->childCount(), 0u);
        auto open = [&](bool big, const std::string& text) {
            if (big) {
                menu_->StartBigInfo(text, "title", "human_003_04.png", "human_003_04.png", false);
            } else {
                menu_->StartLevelupBonusInfo(text, false);
            }
        };
        open(c.firstBig, "one");
        seconds(0.5f);  // fully shown
        open(c.secondBig, "two");
        // No frame runs between the second opening and this check, so the older message has to go
        // within the call and not on a later step.
        ASSERT_EQ(popups()->childCount(), 1u);
        engine::Node* shown = popups()->children()[0].get();
        EXPECT_EQ(GUIMenu::popupLayoutOf(shown), c.secondBig ? "BigPopup.csb" : "ShortPopup.csb");
        EXPECT_EQ(shown->childAs<engine::Text>("BonusText")->text(), "two");
        // The newer one lasts its full 3.7 s or 4.3 s from its own start.
        seconds(c.secondBig ? 4.2f : 3.6f);
        // 3.6 s is short of 3.7 s, and 4.2 s short of 4.3 s. Had the older message's clock still
        // counted, its 0.5 s head start would have removed the newer one by now.
        EXPECT_EQ(popups()->childCount(), 1u);
        // Now 3.8 s or 4.4 s, past the end of either kind.
        seconds(0.2f);
        EXPECT_EQ(popups()->childCount(), 0u);
    }
    // A popup of the game is no message: a message leaves it open.
    auto card = engine::Node::create();
    // Put in before the messages, so it must still be the first child afterwards.
    popups()->addChild(card);
    menu_->StartLevelupBonusInfo("one", false);
    menu_->StartLevelupBonusInfo("two", false);
    // The card and the second message; the first message was replaced as usual.
    ASSERT_EQ(popups()->childCount(), 2u);
    EXPECT_EQ(popups()->children()[0], card);
}

TEST_F(Menu, BigMessageShowsTitleTextAndBothPictures) {
    start();
    engine::Audio::instance().clearRecord();
    // The order of the arguments is text, title, icon0, icon1. The two pictures differ here so
    // that a swap would be noticed.
    menu_->StartBigInfo("コースターが進化した！", "おめでとう", "human_003_04.png",
                        "human_003_00.png", true);
    ASSERT_EQ(popups()->childCount(), 1u);
    engine::Node* message = popups()->children().back().get();
    EXPECT_EQ(message->name(), "popup");
    auto* title = message->childAs<engine::Text>("title");
    auto* text = message->childAs<engine::Text>("BonusText");
    // Both are needed by the checks that follow, so the test stops if either is missing from the
    // layout.
    ASSERT_TRUE(title && text);
    EXPECT_EQ(title->text(), "おめでとう");
    EXPECT_EQ(title->label().shadowColor(), engine::Color4(110, 110, 110, 255));
    EXPECT_FLOAT_EQ(title->label().outlineWidth(), 1);
    EXPECT_EQ(text->text(), "コースターが進化した！");
    EXPECT_FALSE(text->isAutoSize());
    EXPECT_FLOAT_EQ(text->label().outlineWidth(), 1);
    auto* icon0 = message->childAs<engine::Sprite>("icon0");
    auto* icon1 = message->childAs<engine::Sprite>("icon1");
    ASSERT_TRUE(icon0->frame() && icon1->frame());
    EXPECT_EQ(icon0->frame()->name(), "human_003_04.png");
    EXPECT_EQ(icon1->frame()->name(), "human_003_00.png");
    EXPECT_EQ(played("sound/level.mp3"), 1);

    // The big message lasts 4.3 s: still there at 4.2 s, gone at 4.4 s.
    seconds(4.2f);
    EXPECT_EQ(popups()->childCount(), 1u);
    seconds(0.2f);
    EXPECT_EQ(popups()->childCount(), 0u);
}

// The name is found for a Popup, for a bare layout and for a layout inside a plain layer. A node
// without any layout and a null pointer both give an empty string, so callers needn't check first.
TEST_F(Menu, PopupLayoutOfEveryKindOfContainerChild) {
    start();
    // Never added to the container: the name comes from the node itself, wherever it hangs.
    auto popup = Popup::create();
    ASSERT_TRUE(popup->SettingF("NewPopup.csb", "", "", "human_003_04.png", "", nullptr));
    EXPECT_EQ(GUIMenu::popupLayoutOf(popup.get()), "NewPopup.csb");

    engine::NodePtr bare = engine::Layout::load("ShortPopup.csb");
    EXPECT_EQ(GUIMenu::popupLayoutOf(bare.get()), "ShortPopup.csb");

    auto layer = engine::Node::create();  // a plain layer holding its own layout
    layer->addChild(engine::Layout::load("Personal.csb"));
    EXPECT_EQ(GUIMenu::popupLayoutOf(layer.get()), "Personal.csb");

    // The temporary node lives until the end of the whole expression, so its plain pointer is
    // still valid during the call.
    EXPECT_EQ(GUIMenu::popupLayoutOf(engine::Node::create().get()), "");
    EXPECT_EQ(GUIMenu::popupLayoutOf(nullptr), "");
}

TEST_F(Menu, TheMenuLiesWhereTheMainSceneSaysAndHoldsTheContainerAboveItsLayout) {
    start();
    // The container is reached by name from the scene's layer, so both names on the path must stay
    // as they are.
    EXPECT_EQ(layer_->findPath("menu/popupmenu"), menu_->getPopupLayer());
    EXPECT_EQ(menu_->getPopupLayer()->z(), 1);
    // The container must be drawn above the menu's layout, or the buttons would cover an open
    // popup.
    EXPECT_GT(menu_->getPopupLayer()->z(), menu_->getMenuUi()->z());
    EXPECT_EQ(menu_->getMenuUi()->name(), "menu_ui");
    EXPECT_EQ(menu_->contentSize(), engine::Size(640, 1036));
    EXPECT_EQ(menu_->getPopupLayer()->contentSize(), engine::Size(640, 1036));
    // The game manager and the menu must share one container; otherwise popups opened through one
    // would be missed by the other.
    EXPECT_EQ(gm_->getPopupLayer(), menu_->getPopupLayer());
    EXPECT_NE(menu_->getMoneyIcon(), nullptr);
    EXPECT_NE(menu_->getLifeIcon(), nullptr);
}

// Uses the resource fixture without adding any layouts, so loading Menu.csb fails.
class MenuWithoutLayouts : public gametest::ResourceFixture {};

TEST_F(MenuWithoutLayouts, AMissingLayoutIsLoggedAndPopupsStillHaveTheirContainer) {
    // Must come first: the missing layout is logged during create().
    gametest::LogCapture log;
    auto menu = GUIMenu::create();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getMenuUi(), nullptr);
    // The container doesn't depend on the layout, so code that opens popups still has a place for
    // them.
    ASSERT_NE(menu->getPopupLayer(), nullptr);
    EXPECT_TRUE(log.contains("Menu.csb"));
    // From here on each call runs with getMenuUi() null and has to return without touching the
    // buttons, labels or bubble it would normally find there.
    menu->Setting();
    menu->step(1.0f / 60);
    menu->DeadComment("x", 1);
    menu->DeadCommentVisible(true);
    menu->StartLevelupBonusInfo("x", true);
    menu->StartBigInfo("x", "y", "a", "b", true);
    // A message whose layout can't be loaded is logged and leaves no empty node behind in the
    // container.
    EXPECT_EQ(menu->getPopupLayer()->childCount(), 0u);
    EXPECT_TRUE(log.contains("ShortPopup.csb"));
}

}  // namespace

namespace {

// The game's own long sentences in the boxes they are shown in: Rida's words in the upgrade
// mode keep "回収できる" whole, the first meeting's sentence keeps "1.0秒" together, the
// renewal title stays on one line of its ribbon, and no line of them begins with a mark.
TEST_F(Menu, LongSentencesBreakWhereAReaderExpectsInTheirBoxes) {
    start();
    auto check = [](const engine::Text* t, const std::string& whole,
                    const std::vector<std::string>& keep, size_t maxLines) {
        // An ASSERT inside the lambda leaves only the lambda, so the test goes on with the next
        // sentence.
        ASSERT_NE(t, nullptr) << whole;
        const std::vector<std::string>& lines = t->label().lines();
        // The lines are put together again to prove that wrapping neither drops nor adds a
        // character.
        std::string joined;
        for (const std::string& l : lines) joined += l;
        EXPECT_EQ(joined, whole);
        EXPECT_LE(lines.size(), maxLines) << whole;
        for (const std::string& l : lines) {
            for (const char* mark : {"る", "秒", "ー", "！", "!", "、", "。", "）", ")"}) {
                // rfind with position 0 can match only at the start of the line, so any result
                // other than 0 means that the line doesn't begin with the mark.
                EXPECT_NE(l.rfind(mark, 0), 0u) << "a line begins with " << mark << ": " << l;
            }
        }
        for (const std::string& k : keep) {
            // The phrase must lie whole within a single line. Finding it in the joined text would
            // prove nothing, as a break inside it disappears there.
            bool inOne = false;
            for (const std::string& l : lines) inOne = inOne || l.find(k) != std::string::npos;
            EXPECT_TRUE(inOne) << "\"" << k << "\" is split in " << joined;
        }
        // The drawn text has to fit its box in both directions; the half unit allows for rounding.
        EXPECT_LE(t->label().textSize().width, t->contentSize().width + 0.5f) << whole;
        EXPECT_LE(t->label().textSize().height, t->contentSize().height + 0.5f) << whole;
    };

    const std::string hint = "アトラクションをレベルアップして回収できるお金を増やそう！";
    menu_->DeadComment(hint, 3);
    check(menu_->getMenuUi()->findPath("dead")->childAs<engine::Text>("description"), hint,
          {"回収できる", "お金"}, 4);

    const std::string meeting = "キャラに触れるとジェットコースターの時間が1.0秒経過する";
    auto card = Popup::create();
    // The handler does nothing, since this card is only measured and never touched.
    ASSERT_TRUE(card->SettingF("NewPopup.csb", meeting, "40.0", "human_003_04.png", "name",
                               [](engine::Widget*, engine::TouchPhase) {}));
    // Two lines at most, and the break must not fall inside the number or between it and its unit.
    check(card->root()->childAs<engine::Text>("title"), meeting, {"1.0秒"}, 2);

    const std::string title = "スーパーコースターにリニューアル!";
    menu_->StartBigInfo("ジェットコースターの稼ぎが3倍になった!", title, "human_003_04.png",
                        "human_003_04.png", false);
    auto* shown = popups()->children().back()->childAs<engine::Text>("title");
    // With a single line allowed, the title can't wrap and has to be made smaller to fit the
    // width.
    check(shown, title, {"リニューアル"}, 1);
    EXPECT_LT(shown->label().fitShare(), 1) << "the title is drawn smaller to stay on its ribbon";
    // The lower bound keeps the title readable: it may shrink to six tenths of its size but no
    // further.
    EXPECT_GE(shown->label().fitShare(), 0.6f);
}

}  // namespace
