// The popup framework: filling a layout's common nodes, tolerating layouts without them, the
// close button, a popup that removes itself from inside its own handler, ButtonOff, the
// container's stacking and the back key, and the return popup's counter and video button.
#include <gtest/gtest.h>

#include "Menu/GUIMenu.h"
#include "Menu/Popup.h"
#include "Menu/PopupBG.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "test_menu_harness.h"

namespace {

using menutest::MenuHarness;
using platform::desktop::StandIn;

// Counts its steps and their frame times.
class CountingPopup : public Popup {
  public:
    int steps = 0;
    // Starts at a value that no frame time can have, so a recorded 0 proves that a step ran with
    // 0.
    float lastDt = -1;
    void step(float dt) override {
        ++steps;
        lastDt = dt;
    }
};

// Its init() fails, which must make create() return null and not a half-built popup.
class RefusingPopup : public Popup {
  public:
    bool init() override { return false; }
};

class PopupTest : public MenuHarness {
  protected:
    void SetUp() override {
        MenuHarness::SetUp();
        // Layouts of this test, found before the game's.
        std::vector<std::string> paths = engine::Files::instance().searchPaths();
        // The extra directory goes in front and the existing paths stay behind it. The game's
        // layouts are still found unless a test writes a file of the same name.
        paths.insert(paths.begin(), extra_.path());
        engine::Files::instance().setSearchPaths(paths);
        start();
    }
    // Looks among the root's direct children only, and gives null if the name or type does not fit
    // or no layout was loaded. For nested nodes, such as "decide/text", use node().
    static engine::Text* text(Popup* p, const std::string& name) {
        return p->root() ? p->root()->childAs<engine::Text>(name) : nullptr;
    }
    static engine::Node* node(Popup* p, const std::string& path) {
        return p->root() ? p->root()->findPath(path) : nullptr;
    }
    // Opens a fresh popup of `file` through the game manager.
    std::shared_ptr<Popup> open(const std::string& file, Popup::TouchHandler onDecide = nullptr) {
        // The container and the returned pointer both hold the popup. A test about its lifetime
        // must keep only a weak pointer, or its own reference would keep the popup alive after
        // closing.
        auto p = Popup::create();
        EXPECT_TRUE(p->SettingCommon(file, "", "", "", std::move(onDecide)));
        gm_->setPopup(p, true);
        return p;
    }
    void backKey() {
        // Raises the request as the key handler does; the frame that follows lets the manager act
        // on it.
        gm_->setBackKeyReleasedRequest(true);
        frame();
    }

    gametest::TempDir extra_;
};

// SettingF takes its picture as the name of a sprite frame, while Setting takes a picture file.
// Its texts go to the title, the description and the label inside the decide button, in that order
// around the picture.
TEST_F(PopupTest, SettingFFillsTheCommonNodes) {
    auto p = Popup::create();
    ASSERT_TRUE(
        p->SettingF("NewPopup.csb", "タイトル", "1.23K", "human_003_04.png", "なまえ", nullptr));
    EXPECT_STREQ(p->typeName(), "Popup");
    EXPECT_EQ(p->layoutFile(), "NewPopup.csb");
    ASSERT_NE(p->root(), nullptr);
    EXPECT_EQ(p->root()->name(), "popup");
    EXPECT_EQ(p->child("popup"), p->root());
    EXPECT_EQ(p->contentSize(), p->root()->contentSize());
    EXPECT_TRUE(p->hasStep());

    EXPECT_EQ(text(p.get(), "title")->text(), "タイトル");
    EXPECT_FALSE(text(p.get(), "title")->isAutoSize());
    EXPECT_EQ(text(p.get(), "description")->text(), "1.23K");
    EXPECT_FALSE(text(p.get(), "description")->isAutoSize());
    auto* label = dynamic_cast<engine::Text*>(node(p.get(), "decide/text"));
    EXPECT_EQ(label->text(), "なまえ");
    EXPECT_EQ(label->label().outlineColor(), engine::Color4(0, 32, 0, 255));
    EXPECT_FLOAT_EQ(label->label().outlineWidth(), 2);
    auto* icon = dynamic_cast<engine::Sprite*>(node(p.get(), "icon"));
    ASSERT_NE(icon->frame(), nullptr);
    EXPECT_EQ(icon->frame()->name(), "human_003_04.png");
}

// An empty string means "leave it as it is", not "clear it": the label, the description and the
// coin picture are the layout's own.
TEST_F(PopupTest, EmptyTextsLeaveTheLayoutsOwn) {
    auto p = Popup::create();
    ASSERT_TRUE(p->Setting("ReturnPopup.csb", "", "", "", "", nullptr));
    EXPECT_EQ(dynamic_cast<engine::Text*>(node(p.get(), "decide/text"))->text(), "動画で2倍!");
    EXPECT_EQ(text(p.get(), "description")->text(), "0");
    // No picture given: the layout's coin stays.
    auto* icon = dynamic_cast<engine::Sprite*>(node(p.get(), "icon"));
    ASSERT_NE(icon->frame(), nullptr);
    EXPECT_NE(icon->frame()->name().find("coin.png"), std::string::npos);
}

TEST_F(PopupTest, SettingLoadsThePictureFile) {
    auto p = Popup::create();
    ASSERT_TRUE(p->Setting("dead_big.csb", "", "ね", "tutorialdead_2.png", "", nullptr));
    auto* icon = dynamic_cast<engine::Sprite*>(node(p.get(), "icon"));
    ASSERT_NE(icon->frame(), nullptr);
    // Compares only a part of the name, since a frame made from a picture file may carry more than
    // the bare file name.
    EXPECT_NE(icon->frame()->name().find("tutorialdead_2.png"), std::string::npos);
}

// Setting and SettingF each run one step with a frame time of 0, so a popup is up to date before
// its first frame. SettingCommon only fills the nodes and runs none.
TEST_F(PopupTest, FillingRunsTheStepOnceWithFrameTimeZero) {
    auto a = Popup::create<CountingPopup>();
    ASSERT_TRUE(a->Setting("ReturnPopup.csb", "", "", "", "", nullptr));
    EXPECT_EQ(a->steps, 1);
    EXPECT_EQ(a->lastDt, 0.0f);
    auto b = Popup::create<CountingPopup>();
    ASSERT_TRUE(b->SettingF("NewPopup.csb", "", "", "human_003_04.png", "", nullptr));
    EXPECT_EQ(b->steps, 1);
    auto c = Popup::create<CountingPopup>();
    ASSERT_TRUE(c->SettingCommon("NewPopup.csb", "", "", "", nullptr));
    EXPECT_EQ(c->steps, 0);

    gm_->setPopup(a, true);
    frames(2);
    // One step from filling plus two frames makes three. The local pointer keeps the popup alive
    // after close(), so the counter can still be read.
    EXPECT_EQ(a->steps, 3);
    a->close();
    frames(2);
    EXPECT_EQ(a->steps, 3);  // out of the tree: no more steps
}

TEST_F(PopupTest, ALayoutWithoutTheCommonNodesIsAccepted) {
    // The layout holds a single text called "other": no title, description, icon, decide or close
    // node. Each part of the filling has to skip what it does not find.
    extra_.write("Bare.csb",
                 R"({"version": 1, "size": [640, 1036],
                     "root": {"type": "node", "children": [{"type": "text", "name": "other"}]}})");
    gametest::LogCapture log;
    bool called = false;
    auto p = Popup::create();
    ASSERT_TRUE(p->Setting("Bare.csb", "t", "d", "", "label",
                           [&](engine::Widget*, engine::TouchPhase) { called = true; }));
    // Must do nothing here, as there is no decide button to hide.
    p->ButtonOff();
    auto q = Popup::create();
    EXPECT_TRUE(q->SettingF("Bare.csb", "t", "d", "human_003_04.png", "l", nullptr));
    EXPECT_TRUE(log.contains("Bare.csb"));  // no "icon" for the frame
    gm_->setPopup(p, true);
    gm_->setPopup(q, true);
    frame();
    // The handler was passed in, but with no decide button there is nothing that could call it.
    EXPECT_FALSE(called);
    EXPECT_EQ(popups()->childCount(), 2u);
}

TEST_F(PopupTest, AMissingLayoutIsLoggedAndLeavesThePopupEmpty) {
    gametest::LogCapture log;
    auto p = Popup::create();
    EXPECT_FALSE(p->SettingF("Nowhere.csb", "t", "d", "x.png", "l", nullptr));
    EXPECT_TRUE(log.contains("Nowhere.csb"));
    // A failed load leaves no half-filled state: no root, no child and no recorded layout name, so
    // the helpers above return null for this popup.
    EXPECT_EQ(p->root(), nullptr);
    EXPECT_EQ(p->childCount(), 0u);
    EXPECT_EQ(p->layoutFile(), "");
    p->ButtonOff();  // nothing to hide, nothing breaks
}

TEST_F(PopupTest, ACreationThatFailsGivesNull) {
    EXPECT_EQ(Popup::create<RefusingPopup>(), nullptr);
}

TEST_F(PopupTest, CloseActsOnlyWhenTheTouchEndsOnTheButton) {
    // The temporary strong pointer ends with this statement, which leaves the container as the
    // holder. That is what lets the last check see the popup freed.
    std::weak_ptr<Popup> weak = open("NewPopup.csb");
    frame();
    engine::Node* close = node(weak.lock().get(), "close");
    engine::Rect r = close->worldBoundingBox();
    engine::Vec2 inside(r.minX() + r.size.width / 2, r.minY() + r.size.height / 2);
    // 300 units below the button's centre, so the touch starts on the button and ends away from
    // it. Neither a close nor a sound may follow.
    engine::Vec2 outside(inside.x, inside.y - 300);

    engine::Audio::instance().clearRecord();
    engine::Events::instance().touch(engine::TouchPhase::Began, inside);
    frame();
    EXPECT_EQ(popups()->childCount(), 1u);
    engine::Events::instance().touch(engine::TouchPhase::Moved, outside);
    engine::Events::instance().touch(engine::TouchPhase::Ended, outside);
    frame();
    EXPECT_EQ(popups()->childCount(), 1u);
    EXPECT_EQ(played("sound/pat.mp3"), 0);

    tap(close);
    EXPECT_EQ(popups()->childCount(), 0u);
    float gain = 0;
    EXPECT_EQ(played("sound/pat.mp3", &gain), 1);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    EXPECT_TRUE(weak.expired());  // freed: nothing else held it
}

TEST_F(PopupTest, APopupMayRemoveItselfInsideItsOwnDecideHandler) {
    std::weak_ptr<Popup> weak;
    int phases = 0;
    {
        auto p = Popup::create();
        // The strong pointer lives only in this block. Once it ends, the container holds the popup
        // and the handler reaches it through `weak`.
        weak = p;
        ASSERT_TRUE(
            p->SettingCommon("NewPopup.csb", "", "", "",
                             [&weak, &phases](engine::Widget* sender, engine::TouchPhase phase) {
                                 ++phases;
                                 if (phase != engine::TouchPhase::Ended) return;
                                 if (auto self = weak.lock()) {
                                     // The handler gives up its own reference first. The temporary
                                     // in the next line lasts until close() returns, and then the
                                     // popup goes while its button is still handling the touch.
                                     // The sender must therefore be kept alive by whoever delivers
                                     // the touch.
                                     self.reset();
                                     weak.lock()->close();  // the container held the last reference
                                 }
                                 sender->setVisible(true);  // the sender is still alive here
                             }));
        gm_->setPopup(p, true);
    }
    frame();
    tap(node(weak.lock().get(), "decide"));
    // One tap reaches the handler twice, and only the Ended phase acts. Removing the popup must
    // not cause a further call.
    EXPECT_EQ(phases, 2);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(popups()->childCount(), 0u);
    // Frames after the removal would bring out anything that still points to the freed popup.
    frames(2);
}

TEST_F(PopupTest, APopupTakenAwayDuringATouchOnItsCloseButtonIsNotTouchedAgain) {
    std::weak_ptr<Popup> weak = open("NewPopup.csb");
    frame();
    engine::Node* close = node(weak.lock().get(), "close");
    engine::Rect r = close->worldBoundingBox();
    // The point is taken as plain numbers while the button exists. After the back key the node is
    // gone, and only the point is used.
    engine::Vec2 c(r.minX() + r.size.width / 2, r.minY() + r.size.height / 2);
    engine::Events::instance().touch(engine::TouchPhase::Began, c);
    backKey();  // removes the popup while the button is held down
    EXPECT_TRUE(weak.expired());
    engine::Events::instance().touch(engine::TouchPhase::Ended, c);
    frame();
    EXPECT_EQ(popups()->childCount(), 0u);
}

TEST_F(PopupTest, ButtonOffHidesTheDecideButton) {
    int calls = 0;
    auto p = open("NewPopup.csb", [&](engine::Widget*, engine::TouchPhase phase) {
        // The handler receives each phase of a touch, so a press is counted at Ended only;
        // otherwise one tap would count more than once.
        if (phase == engine::TouchPhase::Ended) ++calls;
    });
    frame();
    engine::Node* decide = node(p.get(), "decide");
    tap(decide);
    EXPECT_EQ(calls, 1);
    p->ButtonOff();
    EXPECT_FALSE(decide->isVisible());
    // `decide` is still valid because `p` holds the popup. The hidden button must not react, so
    // the count stays at 1.
    tap(decide);
    EXPECT_EQ(calls, 1);
}

TEST_F(PopupTest, PopupsStackAndTheBackKeyClosesOnlyTheTopmost) {
    auto first = open("NewPopup.csb");
    auto second = open("ReturnPopup.csb");
    frame();
    ASSERT_EQ(popups()->childCount(), 2u);
    // Children stand in the order of opening, so the topmost popup is the last one, and that is
    // the one the back key takes.
    EXPECT_EQ(popups()->children()[0], first);
    EXPECT_EQ(popups()->children()[1], second);
    backKey();
    ASSERT_EQ(popups()->childCount(), 1u);
    EXPECT_EQ(popups()->children()[0], first);
}

TEST_F(PopupTest, TheBackKeyLeavesAPopupTagged255) {
    auto guarded = open("GetPopup.csb");
    // The tag is set on the popup after it is opened; the manager has to look at it when the key
    // is handled. Two presses show that the protection is not used up by the first.
    guarded->setTag(Popup::kBackKeyProof);
    frame();
    backKey();
    backKey();
    EXPECT_EQ(popups()->childCount(), 1u);
    // A popup opened above it still goes with the back key; the guarded one stays.
    open("NewPopup.csb");
    backKey();
    ASSERT_EQ(popups()->childCount(), 1u);
    EXPECT_EQ(popups()->children()[0], guarded);
}

TEST_F(PopupTest, OpeningSilentlyPlaysNoSound) {
    engine::Audio::instance().clearRecord();
    auto p = Popup::create();
    ASSERT_TRUE(p->SettingCommon("NewPopup.csb", "", "", "", nullptr));
    gm_->setPopup(p, true);
    // The second argument of setPopup means silent: true plays nothing, false plays the opening
    // sound once at half volume.
    EXPECT_EQ(played("sound/popup.mp3"), 0);
    auto q = Popup::create();
    ASSERT_TRUE(q->SettingCommon("NewPopup.csb", "", "", "", nullptr));
    gm_->setPopup(q, false);
    float gain = 0;
    EXPECT_EQ(played("sound/popup.mp3", &gain), 1);
    EXPECT_FLOAT_EQ(gain, 0.5f);
}

// --- the return popup

class ReturnPopup : public PopupTest {
  protected:
    // Set the manager's bonus before calling this: Setting already runs a step, and that step
    // reads the bonus and writes the counter over the text passed in.
    std::shared_ptr<PopupBG> openReturn(Popup::TouchHandler onDecide = nullptr) {
        auto p = Popup::create<PopupBG>();
        EXPECT_TRUE(p->Setting("ReturnPopup.csb", "", numSeparate(gm_->bonus), "", "",
                               std::move(onDecide)));
        gm_->setPopup(p, false);
        return p;
    }
    static std::string shown(PopupBG* p) { return text(p, "description")->text(); }
};

// The time away as credited: hours and minutes, minutes alone below an hour.
TEST_F(ReturnPopup, SaysHowLongThePlayerWasAwayAboveTheAmount) {
    struct Case {
        long long seconds;
        const char* text;
    };
    // Seconds are cut off, never rounded: 959 s gives 15 minutes and 3,599 s gives 59. From 3,600
    // s on, the hours appear even with 0 minutes. There is no unit for days, so 90,061 s reads 25
    // hours 1 minute.
    const Case cases[] = {
        {8 * 3600, "留守にしていた時間 8時間0分"},
        {15 * 60, "留守にしていた時間 15分"},
        {15 * 60 + 59, "留守にしていた時間 15分"},
        {3599, "留守にしていた時間 59分"},
        {3600, "留守にしていた時間 1時間0分"},
        {3600 + 5 * 60, "留守にしていた時間 1時間5分"},
        {25 * 3600 + 61, "留守にしていた時間 25時間1分"},
        {0, "留守にしていた時間 0分"},
    };
    // The seconds are added to the message, so a failure names its row.
    for (const Case& c : cases) EXPECT_EQ(PopupBG::awayText(c.seconds), c.text) << c.seconds;

    gm_->bonus = 100;
    auto p = openReturn();
    p->setAway(8 * 3600);
    EXPECT_EQ(text(p.get(), "away")->text(), "留守にしていた時間 8時間0分");
    // Above the amount.
    EXPECT_GT(text(p.get(), "away")->worldBoundingBox().minY(),
              text(p.get(), "description")->worldBoundingBox().maxY());
}

TEST_F(ReturnPopup, CountsUpToTheBonusFromItsFirstStep) {
    gm_->bonus = 100;
    auto p = openReturn();
    EXPECT_STREQ(p->typeName(), "PopupBG");
    EXPECT_EQ(GUIMenu::popupLayoutOf(p.get()), "ReturnPopup.csb");
    // Setting ran the step once: the counter, not the text passed in.
    EXPECT_EQ(p->getDisplayedBonus(), 7);
    EXPECT_EQ(shown(p.get()), numSeparate(cpp_int(7)));
    frame();
    EXPECT_EQ(p->getDisplayedBonus(), 14);
    frame();
    EXPECT_EQ(p->getDisplayedBonus(), 20);
    for (int i = 0; i < 120; ++i) {
        frame();
        // Checked after each frame, because an overshoot that is later corrected would not show in
        // the final value.
        ASSERT_LE(p->getDisplayedBonus(), 100);
    }
    EXPECT_EQ(p->getDisplayedBonus(), 100);
    EXPECT_EQ(shown(p.get()), numSeparate(cpp_int(100)));
    auto* description = text(p.get(), "description");
    EXPECT_EQ(description->label().shadowColor(), engine::Color4(110, 110, 110, 255));
    EXPECT_EQ(description->label().shadowOffset(), engine::Vec2(2, -2));

    gm_->bonus = 200;  // the video reward doubled it: counts on, no jump
    // The target is read again at each step, so a bonus raised after the count has ended sets it
    // going from 100. One frame must land strictly between the old amount and the new.
    frame();
    EXPECT_GT(p->getDisplayedBonus(), 100);
    EXPECT_LT(p->getDisplayedBonus(), 200);
    seconds(3);
    EXPECT_EQ(p->getDisplayedBonus(), 200);
}

TEST_F(ReturnPopup, DecideReactsOnlyWhileAVideoIsReady) {
    // Without a video the button stays visible but is dead. The touch must also not reach the
    // nodes behind it or close the popup.
    StandIn::instance().setReadiness(StandIn::Readiness::Never);
    gm_->bonus = 5000;
    int presses = 0;
    // Declared before the popup exists, because the handler captures it by reference; it is filled
    // just after opening. A strong pointer captured in the handler would make the popup hold
    // itself and never be freed.
    std::weak_ptr<PopupBG> weak;
    auto p = openReturn([&](engine::Widget*, engine::TouchPhase phase) {
        if (phase != engine::TouchPhase::Ended) return;
        ++presses;
        if (auto self = weak.lock()) self->ButtonOff();
    });
    weak = p;
    frame();
    engine::Node* decide = node(p.get(), "decide");
    EXPECT_TRUE(decide->isVisible());
    tap(decide);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(popups()->childCount(), 1u);  // the touch did not fall through to anything

    StandIn::instance().setReadiness(StandIn::Readiness::Always);
    // The button takes up the new readiness in the popup's step, so a frame has to pass before the
    // tap.
    frame();
    tap(decide);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(decide->isVisible());

    StandIn::instance().setReadiness(StandIn::Readiness::Never);
    frame();
    // Reads the touch flag itself. The button was hidden by ButtonOff, so a tap that does nothing
    // would not prove that the step disabled it.
    EXPECT_FALSE(dynamic_cast<engine::Widget*>(decide)->isTouchEnabled());
}

TEST_F(ReturnPopup, ClosesWithItsCloseButtonAndWithTheBackKey) {
    gm_->bonus = 10;
    auto p = openReturn();
    frame();
    tap(node(p.get(), "close"));
    EXPECT_EQ(popups()->childCount(), 0u);
    // A new popup is needed, as the first is already out of the container. The result is not kept,
    // so the container holds it.
    openReturn();
    frame();
    backKey();
    EXPECT_EQ(popups()->childCount(), 0u);
}

}  // namespace
