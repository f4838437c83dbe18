// AlertViewManager: what "showAlert" receives, the ids of the closures, and which closure a
// reported button press runs.
#include <gtest/gtest.h>

#include <vector>

#include "Bridges/AlertViewManager.h"
#include "common/FreshGameContext.h"
#include "engine/Scheduler.h"
#include "platform/JavaBridge.h"

namespace {

using platform::JavaArg;

// A dialog goes out as one recorded "showAlert" call whose sixth argument is the id of its
// closure, and a press comes back as a button number with that id. The tests read the id from the
// recorded call and feed it to the bridge, which leaves the work on the scheduler's queue until
// runPosted is called. Closures wait in the manager under their ids until they are answered, so
// the tests press in different orders, twice, or with unknown ids and watch which closure runs.
const char* const kSignature =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
    "String;I)V";

class AlertViewManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::JavaBridge::reset();
        AlertViewManager::registerEntries();
    }
    void TearDown() override { platform::JavaBridge::reset(); }
    AlertViewManager& alerts() { return *AlertViewManager::getInstance(); }
    gametest::FreshGameContext context_;
    // The last "showAlert" call's arguments.
    std::vector<JavaArg> lastShowAlert() {
        // A later "showAlert" overwrites an earlier one, so the newest dialog wins; without such a
        // call the result stays empty.
        std::vector<JavaArg> args;
        for (const auto& call : platform::JavaBridge::takeCalls()) {
            if (call.method == "showAlert") {
                EXPECT_EQ(call.signature, kSignature);
                args = call.args;
            }
        }
        return args;
    }
    int lastId() {
        std::vector<JavaArg> args = lastShowAlert();
        // The fallback of -99 is neither a closure id nor the -1 of a dialog without closure, so a
        // missing call cannot pass for either.
        return args.size() == 6 ? static_cast<int>(args[5].number()) : -99;
    }
    // Delivers "onClickCallback" as the Java side would, from another thread's point of view,
    // and runs the main-thread queue.
    void press(int buttonType, int index) {
        platform::JavaBridge::deliver(platform::JavaBridge::kClickCallback, {buttonType, index});
        engine::Scheduler::instance().runPosted();
    }
};

TEST_F(AlertViewManagerTest, ButtonTextsGoInTheJavaOrder) {
    // The Java arguments 2, 3 and 4 hold the second, first and third button texts. With two
    // buttons the third is sent as null, not as the empty string passed here.
    alerts().showAlertView("", "msg", nullptr, ButtonCount::Two, "再試行", "キャンセル", "");
    std::vector<JavaArg> args = lastShowAlert();
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0], JavaArg::ofString(""));
    EXPECT_EQ(args[1], JavaArg::ofString("msg"));
    EXPECT_EQ(args[2], JavaArg::ofString("キャンセル"));
    EXPECT_EQ(args[3], JavaArg::ofString("再試行"));
    EXPECT_EQ(args[4], JavaArg::null());
    EXPECT_EQ(args[5], JavaArg::ofInt(-1));  // no closure

    // The button count decides what is sent, not the texts: "x" and "y" are given, yet both arrive
    // as null.
    alerts().showAlertView("t", "m", nullptr, ButtonCount::One, "GET", "x", "y");
    args = lastShowAlert();
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[2], JavaArg::null());
    EXPECT_EQ(args[3], JavaArg::ofString("GET"));
    EXPECT_EQ(args[4], JavaArg::null());

    alerts().showAlertView("t", "m", nullptr, ButtonCount::Three, "a", "b", "c");
    args = lastShowAlert();
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[2], JavaArg::ofString("b"));
    EXPECT_EQ(args[3], JavaArg::ofString("a"));
    EXPECT_EQ(args[4], JavaArg::ofString("c"));
}

TEST_F(AlertViewManagerTest, EachClosureRunsOnceForItsOwnDialog) {
    std::vector<std::pair<char, ButtonType>> ran;
    alerts().showAlertView(
        "", "first",
        [&](ButtonType b) {
            ran.push_back({'a', b});
        },
        ButtonCount::Two, "はい", "いいえ", "");
    int first = lastId();
    alerts().showAlertView(
        "", "second",
        [&](ButtonType b) {
            ran.push_back({'b', b});
        },
        ButtonCount::Two, "はい", "いいえ", "");
    int second = lastId();
    EXPECT_EQ(second, first + 1);
    ASSERT_GE(first, 0);

    // The newer dialog is answered first, which shows that the closure is found by id and not by
    // age. Button number 1 arrives as ButtonType::Second, and 0 as First.
    press(1, second);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], std::make_pair('b', ButtonType::Second));
    press(0, second);  // already answered: nothing
    EXPECT_EQ(ran.size(), 1u);
    press(0, -1);  // a dialog without closure
    press(0, 123456);
    EXPECT_EQ(ran.size(), 1u);
    press(0, first);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1], std::make_pair('a', ButtonType::First));
}

TEST_F(AlertViewManagerTest, TheClosureRunsOnTheMainThreadQueueOnly) {
    bool ran = false;
    alerts().showAlertView(
        "", "m", [&](ButtonType) { ran = true; }, ButtonCount::One, "GET", "", "");
    platform::JavaBridge::deliver(platform::JavaBridge::kClickCallback, {0, lastId()});
    // Delivery alone must not run the closure; it only runs once the queue is worked off.
    EXPECT_FALSE(ran);
    engine::Scheduler::instance().runPosted();
    EXPECT_TRUE(ran);
}

TEST_F(AlertViewManagerTest, AClosureMayShowTheNextDialog) {
    int retries = 0;
    // The closure shows a dialog with itself as the handler, so it is a named std::function
    // captured by reference and has to outlive every press. The manager therefore gains a new
    // closure while it is still running one.
    std::function<void(ButtonType)> retry = [&](ButtonType b) {
        if (b != ButtonType::First) return;
        ++retries;
        alerts().showAlertView("", "again", retry, ButtonCount::Two, "再試行", "キャンセル", "");
    };
    alerts().showAlertView("", "failed", retry, ButtonCount::Two, "再試行", "キャンセル", "");
    // Each press answers the newest dialog and opens another, so three presses give three retries
    // and leave one dialog waiting.
    for (int i = 0; i < 3; ++i) press(0, lastId());
    EXPECT_EQ(retries, 3);
    size_t waiting = alerts().pendingCount();
    press(1, lastId());  // キャンセル: the closure ends without a new dialog
    EXPECT_EQ(retries, 3);
    // The second button makes the closure return early, so the answered entry goes and nothing
    // replaces it.
    EXPECT_EQ(alerts().pendingCount(), waiting - 1);
}

TEST_F(AlertViewManagerTest, IdsWrapBeforeTheLargestIntAndSkipWaitingOnes) {
    int ranOld = 0, ranNew = 0;
    // Dialog 0 is dismissed without a press: its closure stays.
    alerts().showAlertView(
        "", "old", [&](ButtonType) { ++ranOld; }, ButtonCount::One, "OK", "", "");
    ASSERT_EQ(lastId(), 0);
    // This is INT_MAX - 1, the largest id handed out: the next one wraps to 0 instead of reaching
    // INT_MAX.
    alerts().setNextIdForTesting(2147483646);
    alerts().showAlertView(
        "", "m", [](ButtonType) {}, ButtonCount::One, "OK", "", "");
    EXPECT_EQ(lastId(), 2147483646);
    alerts().showAlertView(
        "", "new", [&](ButtonType) { ++ranNew; }, ButtonCount::One, "OK", "", "");
    int id = lastId();
    EXPECT_EQ(id, 1);  // 0 wrapped around but is still waiting
    press(0, id);
    EXPECT_EQ(ranNew, 1);
    EXPECT_EQ(ranOld, 0);
    // The old closure survived the wrap under id 0 and still answers to it.
    press(0, 0);
    EXPECT_EQ(ranOld, 1);
    press(0, 2147483646);
}

TEST_F(AlertViewManagerTest, AMalformedEntryIsIgnored) {
    bool ran = false;
    alerts().showAlertView(
        "", "m", [&](ButtonType) { ran = true; }, ButtonCount::One, "OK", "", "");
    int id = lastId();
    // The entry carries one argument instead of a button and an id. It must leave the closure
    // waiting, so the proper press below can still run it.
    platform::JavaBridge::deliver(platform::JavaBridge::kClickCallback, {id});
    engine::Scheduler::instance().runPosted();
    EXPECT_FALSE(ran);
    press(0, id);
    EXPECT_TRUE(ran);
}

}  // namespace
