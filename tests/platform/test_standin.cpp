// The desktop's Java side: the dialogs, the video, the share sheet, the ranking and the
// notifications answer the game's calls as the app's activity would, through the native
// entries and the main-thread queue; and the overlay shows them above the game, takes the
// touches and the back key as a modal dialog does, and the automation interface drives them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Automation.h"
#include "engine/Device.h"
#include "engine/Events.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "engine/Store.h"
#include "platform/JavaBridge.h"
#include "platform/desktop/RankingTable.h"
#include "platform/desktop/StandIn.h"

namespace fs = std::filesystem;
using platform::EntryArgs;
using platform::JavaArg;
using platform::JavaArgs;
using platform::JavaBridge;
using platform::desktop::StandIn;

namespace {

// Five strings and an int, in the order alert() below passes them: title, message, three button
// texts, id. The signature takes part in the lookup: a known method name under another signature
// is skipped, as the showMovie call with "(J)V" further down shows.
const char* kAlertSig =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
    "Ljava/lang/String;I)V";
const char* kShareSig = "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V";
// Length of one step in seconds. The frame counts in the tests are seconds times 60, so 300 frames
// make the five seconds of a video and 120 the two seconds of a readiness delay.
const float kFrame = 1.0f / 60;

// One answer as a handler received it: the native entry's name and its integer arguments. The name
// is held as a std::string, so comparing it with a JavaBridge constant compares the text, not the
// pointer.
struct Entry {
    std::string entry;
    EntryArgs args;
};

class StandInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place with a unique suffix, so it needs a writable buffer;
        // dir_ is taken only after the call, when the name is final.
        std::string tmpl = (fs::temp_directory_path() / "vorn-standin-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        ASSERT_TRUE(engine::Store::instance().open(dir_ + "/save.sqlite"));
        // Time stands still unless a test advances it, so a due time can be checked exactly: a
        // delay of 28800 is due at 1700028800.
        clock_ = std::make_shared<engine::FakeClock>(1700000000.0);
        engine::Device::instance().setClock(clock_);
        JavaBridge::reset();
        engine::Scheduler::instance().reset();
        StandIn::instance().reset();
        for (const char* e : {JavaBridge::kMovieCallback, JavaBridge::kShareCallback,
                              JavaBridge::kClickCallback, JavaBridge::kMovieClosed}) {
            // The handler captures this, so it must not run once the fixture is gone. The pointer
            // e is captured by value because the loop variable changes with each entry.
            JavaBridge::setHandler(e, [this, e](const EntryArgs& a) { got_.push_back({e, a}); });
        }
    }
    void TearDown() override {
        engine::Stage::instance().shutdown();
        StandIn::instance().setChangeListener(nullptr);
        StandIn::instance().reset();
        JavaBridge::reset();
        engine::Scheduler::instance().reset();
        engine::Automation::instance().removeOwner(&StandIn::instance());
        engine::Automation::instance().setScripted(false);
        engine::Device::instance().setClock(nullptr);
        engine::Store::instance().close();
        fs::remove_all(dir_);
    }

    // The answers that reached the game since the last look (the queue is run first: answers
    // only arrive between frames).
    std::vector<Entry> answers() {
        engine::Scheduler::instance().runPosted();
        std::vector<Entry> out;
        // Swapping leaves got_ empty, so an answer is returned by one call only and a later call
        // sees just what came after it.
        out.swap(got_);
        return out;
    }

    // Takes the buttons in the order they are shown, but the Java method wants the second one
    // before the first. {"はい", "いいえ"} is therefore passed as "いいえ", "はい", null, and "はい" is still
    // the button that reports type 0.
    static void alert(const std::string& title, const std::string& message,
                      std::vector<std::string> buttons, int id) {
        // A button the caller did not give becomes a Java null, not an empty string: a single
        // "GET" is sent as null, "GET", null.
        auto b = [&](size_t i) {
            return i < buttons.size() ? JavaArg::ofString(buttons[i]) : JavaArg::null();
        };
        JavaBridge::callVoid("showAlert", kAlertSig,
                             {JavaArg::ofString(title), JavaArg::ofString(message), b(1), b(0),
                              b(2), JavaArg::ofInt(id)});
    }

    // Opens the share sheet with fixed texts; only the bonus varies, the number that comes back
    // when the share is done. The image path is merely carried along and compared, so no such file
    // has to exist.
    static void share(int bonus) {
        JavaBridge::callVoid("share", kShareSig,
                             {JavaArg::ofInt(0), JavaArg::ofString("みんなで遊ぼう"),
                              JavaArg::ofString("https://example.org/vorn"),
                              JavaArg::ofString("/nowhere/sns.png"), JavaArg::ofInt(bonus)});
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) StandIn::instance().step(kFrame);
    }

    std::string dir_;
    // Shared with the device, so advancing it here moves the time the device reports. It is
    // separate from the frame time given to step(): frames do not move it.
    std::shared_ptr<engine::FakeClock> clock_;
    // Filled by the handlers of SetUp and emptied by answers().
    std::vector<Entry> got_;
};

TEST_F(StandInTest, AlertButtonsAreShownFirstToLastAndAPressReportsItsTypeAndTheId) {
    StandIn& s = StandIn::instance();
    alert("終了", "ゲームを終了しますか?", {"はい", "いいえ"}, 3);
    ASSERT_EQ(s.alerts().size(), 1u);
    const auto& a = s.alerts()[0];
    EXPECT_EQ(a.title, "終了");
    EXPECT_EQ(a.message, "ゲームを終了しますか?");
    ASSERT_EQ(a.buttons.size(), 2u);
    EXPECT_EQ(a.buttons[0].text, "はい");
    EXPECT_EQ(a.buttons[0].type, 0);
    EXPECT_EQ(a.buttons[1].text, "いいえ");
    EXPECT_EQ(a.buttons[1].type, 1);

    EXPECT_NE(s.pressAlert(2), "");  // no third button: nothing happens
    EXPECT_EQ(s.alerts().size(), 1u);
    EXPECT_EQ(s.pressAlert(1), "");
    EXPECT_TRUE(s.alerts().empty());
    auto got = answers();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].entry, JavaBridge::kClickCallback);
    // The arguments are the button's type, then the id given to showAlert: the second button of
    // alert 3 gives {1, 3}.
    EXPECT_EQ(got[0].args, (EntryArgs{1, 3}));
    EXPECT_NE(s.pressAlert(0), "");  // none waiting
}

// Alerts are kept in the order they were opened and a press acts on the last one. Index 2 is valid
// here only because the three-button alert is on top; the next press reaches "GET" below it, so
// the answers are {2, 9} and then {0, -1}.
TEST_F(StandInTest, StackedAlertsArePressedTopmostFirst) {
    StandIn& s = StandIn::instance();
    alert("", "ボーナス", {"GET"}, -1);
    alert("a", "b", {"1", "2", "3"}, 9);
    ASSERT_EQ(s.alerts().size(), 2u);
    EXPECT_EQ(s.alerts()[1].buttons.size(), 3u);
    EXPECT_EQ(s.pressAlert(2), "");
    EXPECT_EQ(s.pressAlert(0), "");
    auto got = answers();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].args, (EntryArgs{2, 9}));
    EXPECT_EQ(got[1].args, (EntryArgs{0, -1}));
}

TEST_F(StandInTest, AVideoEndsAfterFiveSecondsOfGameTimeUnlessScripted) {
    StandIn& s = StandIn::instance();
    EXPECT_TRUE(JavaBridge::callBool("loadMovieCheck", "()Z"));
    JavaBridge::callVoid("showMovie", "(I)V", {JavaArg::ofInt(1)});
    EXPECT_TRUE(s.videoShowing());
    EXPECT_EQ(s.videoNetwork(), 1);
    // 299 frames are about 4.98 seconds, one frame short of the end; the single frame after the
    // checks reaches five seconds and ends the video.
    frames(299);
    EXPECT_TRUE(s.videoShowing());
    EXPECT_TRUE(answers().empty());
    frames(1);
    EXPECT_FALSE(s.videoShowing());
    auto got = answers();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].entry, JavaBridge::kMovieCallback);

    // Driven by a script, only the script ends it: watched, or closed early.
    s.setAutoFinish(false);
    JavaBridge::callVoid("showMovie", "(I)V", {JavaArg::ofInt(0)});
    // Twenty seconds, four times the video's length. The remaining time must stop at 0 instead of
    // going negative, and the video stays up until finishVideo().
    frames(1200);
    EXPECT_TRUE(s.videoShowing());
    EXPECT_EQ(s.videoRemaining(), 0);
    EXPECT_EQ(s.finishVideo(), "");
    JavaBridge::callVoid("showMovie", "(I)V", {JavaArg::ofInt(0)});
    frames(10);
    EXPECT_EQ(s.closeVideo(), "");
    // Nothing is showing any more, so this is refused and must not report a second close; only two
    // answers are expected below.
    EXPECT_NE(s.closeVideo(), "");
    got = answers();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].entry, JavaBridge::kMovieCallback);
    EXPECT_EQ(got[1].entry, JavaBridge::kMovieClosed);
}

// The game still gets an answer when nothing can be played. Without the close report its request
// would stay pending, since it is the callback or the close that ends one.
TEST_F(StandInTest, AVideoAskedForWhenNoneIsReadyIsClosedAtOnce) {
    StandIn& s = StandIn::instance();
    s.setReadiness(StandIn::Readiness::Never);
    EXPECT_FALSE(JavaBridge::callBool("loadMovieCheck", "()Z"));
    JavaBridge::callVoid("showMovie", "(I)V", {JavaArg::ofInt(0)});
    EXPECT_FALSE(s.videoShowing());
    auto got = answers();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].entry, JavaBridge::kMovieClosed);
}

TEST_F(StandInTest, ReadinessAfterADelayCountsFromTheStartAndFromEachVideo) {
    StandIn& s = StandIn::instance();
    s.setAutoFinish(false);
    // The text form is a number of seconds, "never" or "always". Two seconds are 120 frames, hence
    // not ready after 119 and ready after one more.
    ASSERT_TRUE(s.setReadiness(std::string("2")));
    EXPECT_FALSE(s.videoReady());
    frames(119);
    EXPECT_FALSE(s.videoReady());
    frames(1);
    EXPECT_TRUE(s.videoReady());
    JavaBridge::callVoid("showMovie", "(I)V", {JavaArg::ofInt(0)});
    EXPECT_FALSE(s.videoReady());  // playing
    EXPECT_EQ(s.closeVideo(), "");
    // Showing a video uses up the readiness, and closing it does not bring it back: the delay has
    // to pass again, here another 120 frames.
    EXPECT_FALSE(s.videoReady());
    frames(120);
    EXPECT_TRUE(JavaBridge::callBool("loadMovieCheck", "()Z"));

    // A refused text leaves the setting as it was, so the mode is still After below. The whole
    // text must be a number that is not negative, which rules out "2x" and "-1". The explicit
    // std::string selects the overload that parses text.
    for (const char* bad : {"", "soon", "-1", "2x"}) {
        EXPECT_FALSE(s.setReadiness(std::string(bad))) << bad;
    }
    EXPECT_EQ(s.readiness(), StandIn::Readiness::After);
    EXPECT_TRUE(s.setReadiness(std::string("never")));
    EXPECT_FALSE(s.videoReady());
    EXPECT_TRUE(s.setReadiness(std::string("always")));
    EXPECT_TRUE(s.videoReady());
}

TEST_F(StandInTest, ShareReportsItsBonusAndCancelReportsNoReward) {
    StandIn& s = StandIn::instance();
    share(0);
    ASSERT_NE(s.share(), nullptr);
    EXPECT_EQ(s.share()->text, "みんなで遊ぼう");
    EXPECT_EQ(s.share()->link, "https://example.org/vorn");
    EXPECT_EQ(s.share()->image, "/nowhere/sns.png");
    EXPECT_EQ(s.shareDone(), "");
    EXPECT_EQ(s.share(), nullptr);
    share(0);
    EXPECT_EQ(s.shareCancel(), "");
    // A second request while a sheet is open: the open one is cancelled, the new one waits.
    share(0);
    // The sheet opened just before gets its cancel report from this call, so each of the four
    // requests in this test ends in exactly one answer.
    share(0);
    ASSERT_NE(s.share(), nullptr);
    EXPECT_EQ(s.shareDone(), "");
    EXPECT_NE(s.shareDone(), "");
    auto got = answers();
    // In order: done gives the bonus 0, cancel gives 1, the sheet pushed out by a newer one gives
    // 1 as well, and the last one done gives 0.
    ASSERT_EQ(got.size(), 4u);
    for (const Entry& e : got) EXPECT_EQ(e.entry, JavaBridge::kShareCallback);
    EXPECT_EQ(got[0].args, EntryArgs{0});
    EXPECT_EQ(got[1].args, EntryArgs{1});
    EXPECT_EQ(got[2].args, EntryArgs{1});
    EXPECT_EQ(got[3].args, EntryArgs{0});
}

TEST_F(StandInTest, RankingKeepsTheBestValuesInItsOwnTableAcrossRuns) {
    const char* sig = "(Ljava/lang/String;J)V";
    JavaBridge::callVoid("sendRanking", sig,
                         {JavaArg::ofString("money"), JavaArg::ofLong(1000000000000000LL)});
    // Lower than the value already sent, so it must not replace it. The next value is the largest
    // a 64-bit integer holds and has to come back from the table unchanged.
    JavaBridge::callVoid("sendRanking", sig, {JavaArg::ofString("money"), JavaArg::ofLong(5)});
    JavaBridge::callVoid("sendRanking", sig,
                         {JavaArg::ofString("money"), JavaArg::ofLong(9223372036854775807LL)});
    JavaBridge::callVoid("sendSmileRanking", sig,
                         {JavaArg::ofString("smile"), JavaArg::ofLong(120)});
    JavaBridge::callVoid("presentRanking", "()V");
    StandIn& s = StandIn::instance();
    EXPECT_TRUE(s.rankingShowing());
    std::map<std::string, int64_t> want{{"money", 9223372036854775807LL}, {"smile", 120}};
    EXPECT_EQ(s.rankingBest(), want);
    EXPECT_EQ(s.closeRanking(), "");

    // Not among the game's keys; still there after the store is opened again.
    EXPECT_TRUE(engine::Store::instance().keys().empty());
    engine::Store::instance().close();
    ASSERT_TRUE(engine::Store::instance().open(dir_ + "/save.sqlite"));
    EXPECT_EQ(platform::desktop::RankingTable::best(), want);
}

TEST_F(StandInTest, NotificationsAreRecordedReplacedCancelledAndShownWhenDue) {
    StandIn& s = StandIn::instance();
    const char* sig = "(Ljava/lang/String;II)V";
    const std::string text = "お金が貯まったよ! 売上を回収しよう!";
    JavaBridge::callVoid("showLocalNotification", sig,
                         {JavaArg::ofString("old"), JavaArg::ofInt(10), JavaArg::ofInt(1)});
    // Same id as the call before, so it takes the place of "old"; with id 2 added next, three
    // calls leave two notifications.
    JavaBridge::callVoid("showLocalNotification", sig,
                         {JavaArg::ofString(text), JavaArg::ofInt(28800), JavaArg::ofInt(1)});
    JavaBridge::callVoid("showLocalNotification", sig,
                         {JavaArg::ofString("two"), JavaArg::ofInt(60), JavaArg::ofInt(2)});
    ASSERT_EQ(s.notifications().size(), 2u);
    EXPECT_EQ(s.notifications().at(1).text, text);
    EXPECT_DOUBLE_EQ(s.notifications().at(1).due, 1700000000.0 + 28800);
    JavaBridge::callVoid("cancelLocalNotification", "(I)V", {JavaArg::ofInt(2)});
    EXPECT_EQ(s.notifications().count(2), 0u);

    clock_->advance(28799);
    frames(1);
    EXPECT_TRUE(s.toasts().empty());
    clock_->advance(1);
    frames(1);
    EXPECT_EQ(s.toasts(), std::vector<std::string>{text});
    EXPECT_TRUE(s.notifications().empty());
    // A toast's life is counted in frame time, not by the clock, which stays still here:
    // kToastSeconds times 60 steps use it up.
    frames(static_cast<int>(StandIn::kToastSeconds * 60));
    EXPECT_TRUE(s.toasts().empty());
}

TEST_F(StandInTest, OtherMethodsAreAnsweredAndUnknownOnesSkipped) {
    StandIn& s = StandIn::instance();
    JavaBridge::callVoid("initAd", "()V");
    JavaBridge::callVoid("showInterstitial", "(I)V", {JavaArg::ofInt(1)});
    JavaBridge::callVoid("createBanner", "(I)V", {JavaArg::ofInt(0)});
    EXPECT_EQ(s.banner(), 0);
    // Not the activity's: skipped, as a failed JNI lookup would be.
    JavaBridge::callVoid("showMovie", "(J)V", {JavaArg::ofLong(0)});
    JavaBridge::callVoid("unknownMethod", "()V");
    EXPECT_FALSE(JavaBridge::callBool("isReady", "()Z"));
    EXPECT_FALSE(s.videoShowing());
    EXPECT_TRUE(answers().empty());
    // Calls are recorded whether or not they are answered. The six are initAd, showInterstitial,
    // createBanner, showMovie with the wrong signature, unknownMethod and isReady.
    EXPECT_EQ(JavaBridge::takeCalls().size(), 6u);
}

// With the stage running: the overlay above the game.
class OverlayTest : public StandInTest {
  protected:
    void SetUp() override {
        StandInTest::SetUp();
        engine::StageOptions o;
        o.headless = true;
        ASSERT_TRUE(engine::Stage::instance().init(o));
        game_ = engine::Scene::create();
        auto touches = std::make_shared<engine::TouchListener>();
        // The game's scene takes and counts every touch that reaches it, wherever it lands. A
        // count of 0 after a tap therefore means the overlay kept the touch; the key listener
        // below serves the same way for the back key.
        touches->began = [this](const engine::Touch&) {
            ++gameTouches_;
            return true;
        };
        game_->addTouchListener(touches);
        auto keys = std::make_shared<engine::KeyListener>();
        keys->pressed = [this](int) { ++gameKeys_; };
        game_->addKeyListener(keys);
        engine::Stage::instance().runScene(game_);
        StandIn::instance().install();
    }

    static engine::Node* overlay() { return engine::Stage::instance().overlay(); }

    // Sends the touch through the engine's events at the middle of the node's box, so it passes
    // the same modal handling as a real one. A null node fails the test but returns only from this
    // helper; the caller goes on.
    static void tap(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Rect r = node->worldBoundingBox();
        engine::Vec2 p(r.midX(), r.midY());
        engine::Events::instance().touch(engine::TouchPhase::Began, p);
        engine::Events::instance().touch(engine::TouchPhase::Ended, p);
    }
    static void tapAt(float x, float y) {
        engine::Events::instance().touch(engine::TouchPhase::Began, engine::Vec2(x, y));
        engine::Events::instance().touch(engine::TouchPhase::Ended, engine::Vec2(x, y));
    }
    // Press and release, as a key does. The game counts presses only, so one call adds at most 1
    // to gameKeys_.
    static void back() {
        engine::Events::instance().key(static_cast<int>(engine::KeyCode::Back), true);
        engine::Events::instance().key(static_cast<int>(engine::KeyCode::Back), false);
    }

    engine::ScenePtr game_;
    int gameTouches_ = 0;
    int gameKeys_ = 0;
};

TEST_F(OverlayTest, AnAlertIsModalIgnoresTheBackKeyAndItsButtonsReport) {
    alert("通信エラー", "再試行しますか", {"再試行", "キャンセル"}, 0);
    engine::Node* a = overlay()->findPath("alerts/alert");
    ASSERT_NE(a, nullptr);
    std::string title;
    ASSERT_TRUE(a->findPath("panel/title")->textForTree(title));
    EXPECT_EQ(title, "通信エラー");
    std::string b1;
    ASSERT_TRUE(a->findPath("panel/b1/title")->textForTree(b1));
    EXPECT_EQ(b1, "再試行");
    // Only buttons that were given get a node: two texts make b1 and b2.
    EXPECT_EQ(a->findPath("panel/b3"), nullptr);

    tapAt(20, 1100);  // outside the dialog: taken by it, not the game's
    back();
    EXPECT_EQ(gameTouches_, 0);
    EXPECT_EQ(gameKeys_, 0);
    EXPECT_EQ(StandIn::instance().alerts().size(), 1u);

    tap(a->findPath("panel/b2"));
    EXPECT_TRUE(StandIn::instance().alerts().empty());
    // The whole "alerts" node goes with the last dialog, so node pointers found before a press
    // must not be used after it; look them up again by path.
    EXPECT_EQ(overlay()->findPath("alerts"), nullptr);
    auto got = answers();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].args, (EntryArgs{1, 0}));

    // With nothing shown, from the next frame on touches and keys reach the game.
    engine::Stage::instance().frame(kFrame);
    tapAt(320, 568);
    back();
    EXPECT_EQ(gameTouches_, 1);
    EXPECT_EQ(gameKeys_, 1);
}

// The stand-in's alert looks like a phone's system dialog: the title and the message
// left-aligned at the top, the buttons at the bottom right (the first rightmost), and the card
// no taller than its text and its button row need, a longer message making it taller.
TEST_F(OverlayTest, AnAlertIsDrawnLikeAPhonesDialogSizedToItsText) {
    // The build's fonts, so that the texts measure as they draw.
    engine::Files& files = engine::Files::instance();
    const std::string oldRoot = files.resourceRoot();
    files.setResourceRoot(VORN_TEST_RESOURCES);
    // Puts the old resource root back when the test ends, also when an ASSERT returns early, so
    // later tests do not run with these fonts.
    struct Restore {
        std::string root;
        ~Restore() { engine::Files::instance().setResourceRoot(root); }
    } restore{oldRoot};
    auto panelOf = []() -> engine::Node* { return overlay()->findPath("alerts/alert/panel"); };
    alert("アプリを終了しますか？", "", {"はい", "いいえ"}, 0);
    engine::Node* panel = panelOf();
    ASSERT_NE(panel, nullptr);
    const engine::Rect card = panel->worldBoundingBox();
    const engine::Rect title = panel->child("title")->worldBoundingBox();
    const engine::Rect yes = panel->child("b1")->worldBoundingBox();
    const engine::Rect no = panel->child("b2")->worldBoundingBox();
    EXPECT_EQ(panel->child("message"), nullptr) << "an empty message takes no room";
    EXPECT_NEAR(title.minX() - card.minX(), 40, 1);  // left-aligned
    EXPECT_GT(title.minY(), yes.maxY());             // the title above the buttons
    EXPECT_NEAR(card.maxX() - yes.maxX(), 16, 1);    // b1 at the bottom right
    EXPECT_LE(no.maxX(), yes.minX());                // b2 left of it
    EXPECT_LT(yes.minY() - card.minY(), 20);         // at the bottom
    EXPECT_GT(no.minX(), card.midX() - 100);         // in the right part
    // No large empty area: the card is its text, the button row and the margins.
    const float oneLine = card.size.height;
    EXPECT_LT(oneLine, title.size.height + yes.size.height + 120);
    // Closes the first alert so that the path in panelOf() finds the second one and not this. The
    // panel pointer is dead from here on and is fetched again below.
    EXPECT_TRUE(StandIn::instance().pressAlert(1).empty());

    alert("通信エラー", "端末の日時が正しくありません\n日時を正しく設定してから再試行してください",
          {"再試行"}, 1);
    panel = panelOf();
    ASSERT_NE(panel, nullptr);
    const engine::Rect longer = panel->worldBoundingBox();
    const engine::Rect message = panel->child("message")->worldBoundingBox();
    // The card must grow by at least the height of the message, with one unit allowed for
    // rounding. The y axis points up, so the message lies below the title and above the buttons
    // when its top is under the title's bottom and its bottom over the button's top.
    EXPECT_GT(longer.size.height, oneLine + message.size.height - 1);
    EXPECT_NEAR(message.minX() - longer.minX(), 40, 1);
    EXPECT_LT(message.maxY(), panel->child("title")->worldBoundingBox().minY());
    EXPECT_GT(message.minY(), panel->child("b1")->worldBoundingBox().maxY());
    EXPECT_TRUE(StandIn::instance().pressAlert(0).empty());
}

TEST_F(OverlayTest, TheVideoCountsDownWithTheFramesAndItsCloseButtonClosesIt) {
    JavaBridge::callVoid("showMovie", "(I)V", {JavaArg::ofInt(0)});
    engine::Node* count = overlay()->findPath("video/countdown");
    ASSERT_NE(count, nullptr);
    std::string t;
    count->textForTree(t);
    EXPECT_EQ(t, "5");
    // 61 frames are just over one second, leaving about 3.98, which is shown rounded up as 4.
    // Stopping at exactly 60 would put the check on the edge between 5 and 4, where float rounding
    // decides.
    for (int i = 0; i < 61; ++i) engine::Stage::instance().frame(kFrame);
    count->textForTree(t);
    EXPECT_EQ(t, "4");
    // The back key neither closes the video nor gets through to the game, as gameKeys_ confirms at
    // the end; only the close button works.
    back();
    EXPECT_TRUE(StandIn::instance().videoShowing());
    tap(overlay()->findPath("video/close"));
    EXPECT_FALSE(StandIn::instance().videoShowing());
    EXPECT_EQ(gameKeys_, 0);
    auto got = answers();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].entry, JavaBridge::kMovieClosed);
}

TEST_F(OverlayTest, TheShareSheetAndTheRankingCloseWithTheBackKey) {
    share(0);
    ASSERT_NE(overlay()->findPath("share/panel/link"), nullptr);
    back();
    EXPECT_EQ(StandIn::instance().share(), nullptr);
    share(0);
    tap(overlay()->findPath("share/panel/share"));
    // Read once for both sheets: the back key cancelled the first, giving 1, and the share button
    // completed the second, giving its bonus 0.
    auto got = answers();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].args, EntryArgs{1});
    EXPECT_EQ(got[1].args, EntryArgs{0});

    JavaBridge::callVoid("sendRanking", "(Ljava/lang/String;J)V",
                         {JavaArg::ofString("money"), JavaArg::ofLong(1234567)});
    JavaBridge::callVoid("presentRanking", "()V");
    std::string row;
    ASSERT_NE(overlay()->findPath("ranking/panel/row0"), nullptr);
    overlay()->findPath("ranking/panel/row0")->textForTree(row);
    EXPECT_EQ(row, "money: 1,234,567");
    back();
    EXPECT_FALSE(StandIn::instance().rankingShowing());
    EXPECT_EQ(gameKeys_, 0);
}

TEST_F(OverlayTest, TheNativeBannerFillsTheBottomStripAndKeepsItsTouches) {
    JavaBridge::callVoid("createBanner", "(I)V", {JavaArg::ofInt(0)});
    engine::Node* banner = overlay()->findPath("banner");
    ASSERT_NE(banner, nullptr);
    engine::Rect r = banner->worldBoundingBox();
    EXPECT_EQ(r.minX(), 0);
    EXPECT_EQ(r.minY(), 0);
    EXPECT_EQ(r.size.width, 640);
    EXPECT_EQ(r.size.height, 100);
    // Inside the strip, which covers y from 0 to 100. The banner is not modal: the tap at 150,
    // just above it, goes to the game.
    tapAt(320, 50);
    EXPECT_EQ(gameTouches_, 0);
    tapAt(320, 150);
    EXPECT_EQ(gameTouches_, 1);
}

TEST_F(OverlayTest, ScriptCommandsAndStateKeys) {
    engine::Automation& au = engine::Automation::instance();
    std::string out;
    alert("t", "m", {"OK", "NG"}, 5);
    picojson::object st = au.state();
    // picojson keeps an object's keys in a sorted map, so the serialized order is alphabetical and
    // the text can be compared whole. The buttons keep the order in which they are shown.
    EXPECT_EQ(st["alerts"].serialize(), R"([{"buttons":["OK","NG"],"message":"m","title":"t"}])");
    const picojson::array& calls = st["calls"].get<picojson::array>();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].get("method").get<std::string>(), "showAlert");
    // Read once: the next state has only what came after.
    EXPECT_TRUE(au.state()["calls"].get<picojson::array>().empty());

    // There are only two buttons, and "x" is not an index. Both commands return an error and leave
    // the alert waiting for the valid one.
    EXPECT_NE(au.runCommand("alert", {"2"}, out), "");
    EXPECT_NE(au.runCommand("alert", {"x"}, out), "");
    EXPECT_EQ(au.runCommand("alert", {"1"}, out), "");
    // The press only posts its answer; this frame delivers it, and only then does the state list
    // it under "callbacks".
    engine::Stage::instance().frame(kFrame);
    // The reference calls above points into the old contents of st, so it must not be used after
    // this assignment.
    st = au.state();
    const picojson::array& callbacks = st["callbacks"].get<picojson::array>();
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0].get("entry").get<std::string>(), "onClickCallback");
    EXPECT_EQ(callbacks[0].get("args").serialize(), "[1,5]");

    EXPECT_EQ(au.runCommand("video", {"ready", "off"}, out), "");
    EXPECT_FALSE(JavaBridge::callBool("loadMovieCheck", "()Z"));
    EXPECT_EQ(au.runCommand("video", {"ready", "on"}, out), "");
    EXPECT_TRUE(JavaBridge::callBool("loadMovieCheck", "()Z"));
    EXPECT_NE(au.runCommand("video", {"finish"}, out), "");  // none showing
    JavaBridge::callVoid("showMovie", "(I)V", {JavaArg::ofInt(0)});
    EXPECT_EQ(au.runCommand("video", {"close"}, out), "");
    share(0);
    EXPECT_EQ(au.runCommand("share", {"cancel"}, out), "");
    EXPECT_NE(au.runCommand("share", {"done"}, out), "");

    // "wait alert" runs frames until one waits.
    int framesRun = 0;
    // Stands in for the program's frame loop. The alert appears during the third frame, and the
    // count of 3 shows that the wait stops at once instead of using up its limit.
    au.setFrameRunner([&] {
        engine::Stage::instance().frame(kFrame);
        if (++framesRun == 3) alert("late", "", {"OK"}, -1);
    });
    EXPECT_EQ(au.runCommand("wait alert", {"1"}, out), "");
    EXPECT_EQ(framesRun, 3);
    EXPECT_EQ(au.runCommand("alert", {"0"}, out), "");
    // framesRun is already past 3, so the runner opens no further alert and the wait must end with
    // an error at its limit.
    EXPECT_NE(au.runCommand("wait alert", {"0.5"}, out), "");
    // The runner refers to framesRun, a local of this test, so it has to be removed before the
    // test returns.
    au.setFrameRunner(nullptr);
}

}  // namespace

namespace {

TEST_F(OverlayTest, WhenAScriptDrivesTheProgramOnlyTheScriptEndsAVideo) {
    engine::Automation::instance().setScripted(true);
    StandIn::instance().install();
    JavaBridge::callVoid("showMovie", "(I)V", {JavaArg::ofInt(0)});
    for (int i = 0; i < 600; ++i) engine::Stage::instance().frame(kFrame);
    EXPECT_TRUE(StandIn::instance().videoShowing());
    EXPECT_TRUE(answers().empty());
    std::string out;
    EXPECT_EQ(engine::Automation::instance().runCommand("video", {"finish"}, out), "");
    auto got = answers();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].entry, JavaBridge::kMovieCallback);
}

}  // namespace
