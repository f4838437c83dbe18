// The real JNI bridge against a running JVM and the tests' activity class: the calls reach the
// static methods with their exact signatures and arguments, lookups that fail and Java
// exceptions are absorbed, and the native entries, called on Java threads, run their handlers
// on the main thread at the next frame boundary only.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "platform/JavaBridge.h"
#include "platform/jni/JniBridge.h"
#include "platform/jni/TestJvm.h"

using platform::EntryArgs;
using platform::JavaArg;
using platform::JavaArgs;
using platform::JavaBridge;

namespace {

// Checks both directions of the bridge against a live Java class. Outgoing, a test uses callVoid
// or callBool, the Java class records the call as a line of text, and TestActivity::takeCalls
// fetches those lines for comparison. Incoming, a Java thread calls a native entry, the entry
// waits in the engine's Scheduler, and the fixture's handler notes it in handled_ once the test
// calls runPosted. The bound class, the configured Java answers and the queue outlive a single
// test, so SetUp binds and configures them again.
const char* kStringSig = "Ljava/lang/String;";

// Talks to the tests' activity class directly (not through the bridge).
class TestActivity {
  public:
    // Returns a new local reference at each call, which the caller deletes: the main thread is a
    // native one, so no return to Java would free it. The env belongs to the main thread, so these
    // helpers must run there.
    static jclass cls() {
        JNIEnv* env = testEnv();
        jclass c = env->FindClass(VORN_TEST_ACTIVITY_CLASS);
        EXPECT_NE(c, nullptr);
        return c;
    }

    // Sets how the Java side behaves from now on. throwIn names the method that throws (empty for
    // none), movieReady is the answer of loadMovieCheck, alertAnswer is the button type reported
    // for an alert, movieEnd picks the entry a video ends with ("finish" or "close"), and
    // answerShare makes share call back. All five are passed at once, so a test restates those it
    // wants kept.
    static void configure(const std::string& throwIn, bool movieReady, int alertAnswer,
                          const std::string& movieEnd, bool answerShare) {
        JNIEnv* env = testEnv();
        jclass c = cls();
        jmethodID m =
            env->GetStaticMethodID(c, "configure", "(Ljava/lang/String;ZILjava/lang/String;Z)V");
        ASSERT_NE(m, nullptr);
        jstring t = env->NewStringUTF(throwIn.c_str());
        jstring e = env->NewStringUTF(movieEnd.c_str());
        env->CallStaticVoidMethod(c, m, t, jboolean(movieReady), jint(alertAnswer), e,
                                  jboolean(answerShare));
        // ASSERT returns from this helper only; the calling test goes on with the failure
        // recorded.
        ASSERT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(t);
        env->DeleteLocalRef(e);
        env->DeleteLocalRef(c);
    }

    // The calls the Java side recorded since the last take, one per call.
    static std::vector<std::string> takeCalls() {
        JNIEnv* env = testEnv();
        jclass c = cls();
        // The text comes as a byte array instead of a String: JNI's own string functions use
        // modified UTF-8, which would change an embedded NUL and characters outside the BMP before
        // the tests could compare them.
        jmethodID m = env->GetStaticMethodID(c, "takeCalls", "()[B");
        EXPECT_NE(m, nullptr);
        auto bytes = static_cast<jbyteArray>(env->CallStaticObjectMethod(c, m));
        EXPECT_FALSE(env->ExceptionCheck());
        // The string gets the array's exact length first, so the copy below fills it completely
        // and NUL bytes inside it survive.
        std::string text(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
        env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                                reinterpret_cast<jbyte*>(&text[0]));
        env->DeleteLocalRef(bytes);
        env->DeleteLocalRef(c);
        std::vector<std::string> lines;
        std::istringstream in(text);
        // A line feed separates two calls, so one inside an argument has to arrive escaped. An
        // empty text yields no lines at all, which is what lets the tests use empty() for "nothing
        // was called".
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static std::string callbackThread() {
        JNIEnv* env = testEnv();
        jclass c = cls();
        jmethodID m = env->GetStaticMethodID(c, "callbackThread", "()Ljava/lang/String;");
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(c, m));
        EXPECT_FALSE(env->ExceptionCheck());
        const char* chars = env->GetStringUTFChars(s, nullptr);
        // Copied before the release below, after which chars may no longer be read.
        std::string out = chars;
        env->ReleaseStringUTFChars(s, chars);
        env->DeleteLocalRef(s);
        env->DeleteLocalRef(c);
        return out;
    }

    // A native entry called from a new Java thread (joined before this returns).
    static void fire(const std::string& entry, int a, int b) {
        // entry is the Java name of the native method. The two ints are passed whatever the entry
        // takes: fire("onShareCallback", 1, 0) arrives as {1}, without the second.
        JNIEnv* env = testEnv();
        jclass c = cls();
        jmethodID m = env->GetStaticMethodID(c, "fire", "(Ljava/lang/String;II)V");
        jstring e = env->NewStringUTF(entry.c_str());
        env->CallStaticVoidMethod(c, m, e, jint(a), jint(b));
        EXPECT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(e);
        env->DeleteLocalRef(c);
    }
};

// The handlers and the frame source capture this, so they must not be used once the fixture is
// gone; TearDown resets the bridge while the object still exists.
class JniBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The resets come first, so that the binding, handlers and frame source set below belong
        // to this test alone.
        JavaBridge::reset();
        engine::Scheduler::instance().reset();
        // Bound anew for each test because some tests attach another class and may stop before
        // they bind this one again. If it fails, ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(platform::jni::attach(testVm(), VORN_TEST_ACTIVITY_CLASS));
        TestActivity::configure("", true, -1, "", false);
        // The result is dropped on purpose: it empties the Java record of calls left by an earlier
        // test.
        TestActivity::takeCalls();
        // Reads frame_ at the time of the call, so a test moves the frame number just by assigning
        // to it.
        JavaBridge::setFrameSource([this] { return frame_; });
        for (const char* entry : {JavaBridge::kMovieCallback, JavaBridge::kShareCallback,
                                  JavaBridge::kClickCallback, JavaBridge::kMovieClosed}) {
            // entry is captured by value, since the loop variable changes with each round and is
            // gone when the handler runs. The thread id is taken inside the handler, to show where
            // it really ran.
            JavaBridge::setHandler(entry, [this, entry](const EntryArgs& args) {
                handled_.push_back({entry, args, std::this_thread::get_id()});
            });
        }
    }
    void TearDown() override {
        // Nothing a test did may leave an exception pending on the main thread.
        EXPECT_FALSE(testEnv()->ExceptionCheck());
        // Undoes what a test of refused calls switched off. It stands here because TearDown also
        // runs after a test that left early on a failed ASSERT.
        engine::setAbortOnCheck(true);
        JavaBridge::reset();
        engine::Scheduler::instance().reset();
    }

    // One run of a handler: which entry, with which arguments, on which thread.
    struct Handled {
        std::string entry;
        EntryArgs args;
        std::thread::id thread;
    };
    std::vector<Handled> handled_;
    uint64_t frame_ = 0;
};

// Each call of the game's bridges, as the activity's static method receives it.
struct CallCase {
    const char* method;
    std::string signature;
    JavaArgs args;
    // The line the Java side records: strings in quotes with escapes, an absent string as a bare
    // null, and longs with a trailing L to tell them from ints.
    const char* received;
};

// The long values would expose a loss of width on the way: -5000000000 lies below the 32-bit
// minimum and, cut to 32 bits, would arrive as -705032704.
TEST_F(JniBridgeTest, EveryVoidMethodReceivesItsArgumentsUnderItsSignature) {
    // Stands for one String in a signature, so "(I" + S + S + S + "I)V" is an int, three Strings
    // and an int, returning void.
    const std::string S = kStringSig;
    const std::vector<CallCase> cases = {
        {"showMovie", "(I)V", {JavaArg::ofInt(1)}, "showMovie(1)"},
        {"showInterstitial", "(I)V", {JavaArg::ofInt(2)}, "showInterstitial(2)"},
        {"share",
         "(I" + S + S + S + "I)V",
         {JavaArg::ofInt(1), JavaArg::ofString("遊園地で遊ぼう"),
          JavaArg::ofString("https://example.org/vorn"), JavaArg::ofString("/res/img/sns.png"),
          JavaArg::ofInt(0)},
         R"(share(1, "遊園地で遊ぼう", "https://example.org/vorn", "/res/img/sns.png", 0))"},
        {"presentRanking", "()V", {}, "presentRanking()"},
        {"sendRanking",
         "(" + S + "J)V",
         {JavaArg::ofString("money"), JavaArg::ofLong(9223372036854775807LL)},
         R"(sendRanking("money", 9223372036854775807L))"},
        {"sendSmileRanking",
         "(" + S + "J)V",
         {JavaArg::ofString("smile"), JavaArg::ofLong(-5000000000LL)},
         R"(sendSmileRanking("smile", -5000000000L))"},
        {"showLocalNotification",
         "(" + S + "II)V",
         {JavaArg::ofString("お金が貯まったよ! 売上を回収しよう!"), JavaArg::ofInt(28800),
          JavaArg::ofInt(1)},
         R"(showLocalNotification("お金が貯まったよ! 売上を回収しよう!", 28800, 1))"},
        {"cancelLocalNotification", "(I)V", {JavaArg::ofInt(1)}, "cancelLocalNotification(1)"},
        {"initAd", "()V", {}, "initAd()"},
        {"createBanner", "(I)V", {JavaArg::ofInt(0)}, "createBanner(0)"},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.method);
        JavaBridge::callVoid(c.method, c.signature, c.args);
        // Taken after every call and compared as a whole list, so a call that is lost or made
        // twice fails as well as one with wrong arguments.
        EXPECT_EQ(TestActivity::takeCalls(), std::vector<std::string>{c.received});
    }
    // The record keeps what the game asked for, in order.
    std::vector<platform::CallRecord> calls = JavaBridge::takeCalls();
    // This is the bridge's own record, not the Java one. It folds equal calls in a row into one,
    // so the sizes agree only because no two neighbouring cases are the same. The ASSERT also
    // keeps the indexing below in range.
    ASSERT_EQ(calls.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(calls[i].method, cases[i].method);
        EXPECT_EQ(calls[i].signature, cases[i].signature);
        EXPECT_EQ(calls[i].args, cases[i].args);
    }
}

// After title and message the slots are second, first and third button, so an alert with one
// button fills the fourth slot and leaves the third and fifth null. The first case has an empty
// title beside null buttons, which shows that the two stay distinct in Java.
TEST_F(JniBridgeTest, ShowAlertPassesTheSecondButtonBeforeTheFirstAndNullForAbsentOnes) {
    const std::string sig =
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
        "Ljava/lang/String;Ljava/lang/String;I)V";
    // Fits a String slot of the signature and must reach Java as a null reference.
    const JavaArg null = JavaArg::null();
    const std::vector<CallCase> cases = {
        // One button ("GET" of the tutorial bonus): b2 and b3 absent; no closure, id -1.
        {"showAlert",
         sig,
         {JavaArg::ofString(""), JavaArg::ofString("ボーナス"), null, JavaArg::ofString("GET"),
          null, JavaArg::ofInt(-1)},
         R"(showAlert("", "ボーナス", null, "GET", null, -1))"},
        // Two buttons: title, message, b2, b1, null, id.
        {"showAlert",
         sig,
         {JavaArg::ofString("通信エラー"), JavaArg::ofString("再試行しますか"),
          JavaArg::ofString("キャンセル"), JavaArg::ofString("再試行"), null, JavaArg::ofInt(0)},
         R"(showAlert("通信エラー", "再試行しますか", "キャンセル", "再試行", null, 0))"},
        // Three buttons, and a message with a line break.
        {"showAlert",
         sig,
         {JavaArg::ofString("T"), JavaArg::ofString("line 1\nline 2"), JavaArg::ofString("b2"),
          JavaArg::ofString("b1"), JavaArg::ofString("b3"), JavaArg::ofInt(2147483646)},
         R"(showAlert("T", "line 1\nline 2", "b2", "b1", "b3", 2147483646))"},
    };
    for (const CallCase& c : cases) {
        JavaBridge::callVoid(c.method, c.signature, c.args);
        EXPECT_EQ(TestActivity::takeCalls(), std::vector<std::string>{c.received});
    }
}

TEST_F(JniBridgeTest, TextsReachJavaAsTheirCharacters) {
    // Outside the BMP (modified UTF-8 would garble it), quotes, an embedded NUL, and bytes
    // that are not UTF-8 (replaced, not passed on).
    JavaBridge::callVoid("cancelLocalNotification", "(I)V", {JavaArg::ofInt(3)});
    const std::string sig = "(Ljava/lang/String;II)V";
    JavaBridge::callVoid(
        "showLocalNotification", sig,
        {JavaArg::ofString("🎡 \"ride\" \\ ♥"), JavaArg::ofInt(1), JavaArg::ofInt(1)});
    // The length is given because the constructor from a plain C string would stop at the NUL and
    // keep only "a".
    JavaBridge::callVoid(
        "showLocalNotification", sig,
        {JavaArg::ofString(std::string("a\0b", 3)), JavaArg::ofInt(1), JavaArg::ofInt(1)});
    // 0xFF can start no UTF-8 sequence, and 0xC3 opens a two-byte one that the end of the text
    // cuts off. Each becomes one U+FFFD, the bytes EF BF BD, so two of them are expected after the
    // x.
    JavaBridge::callVoid("showLocalNotification", sig,
                         {JavaArg::ofString("x\xff\xc3"), JavaArg::ofInt(1), JavaArg::ofInt(1)});
    std::vector<std::string> got = TestActivity::takeCalls();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1], R"(showLocalNotification("🎡 \"ride\" \\ ♥", 1, 1))");
    // The length covers the NUL: 22 characters up to the bracket, 5 for the quoted text and 7 for
    // the rest make 34.
    EXPECT_EQ(got[2], std::string("showLocalNotification(\"a\0b\", 1, 1)", 34));
    EXPECT_EQ(got[3], "showLocalNotification(\"x\xEF\xBF\xBD\xEF\xBF\xBD\", 1, 1)");
}

// The fixture starts with a ready video, so the first answer is true; after configure the same
// query must follow the new answer and not a remembered one.
TEST_F(JniBridgeTest, LoadMovieCheckAnswersWhatJavaAnswers) {
    EXPECT_TRUE(JavaBridge::callBool("loadMovieCheck", "()Z"));
    TestActivity::configure("", false, -1, "", false);
    EXPECT_FALSE(JavaBridge::callBool("loadMovieCheck", "()Z"));
    EXPECT_EQ(TestActivity::takeCalls(),
              (std::vector<std::string>{"loadMovieCheck()", "loadMovieCheck()"}));
}

TEST_F(JniBridgeTest, MissingMethodsAndClassesAreSkippedAndTheQueryAnswersFalse) {
    // A class without the methods: every call is skipped, nothing stays pending.
    ASSERT_TRUE(platform::jni::attach(testVm(), "org/vorn/test/EmptyActivity"));
    // The arguments fit the signature, so the bridge's own argument check passes and it is the
    // method lookup that fails.
    JavaBridge::callVoid("showMovie", "(I)V", {JavaArg::ofInt(0)});
    EXPECT_FALSE(JavaBridge::callBool("loadMovieCheck", "()Z"));
    EXPECT_FALSE(testEnv()->ExceptionCheck());

    // No such class at all.
    EXPECT_FALSE(platform::jni::attach(testVm(), "org/vorn/test/NoSuchActivity"));
    JavaBridge::callVoid("initAd", "()V");
    // With no class found, a query still has to return something: false, which the game reads as
    // "no video ready".
    EXPECT_FALSE(JavaBridge::callBool("loadMovieCheck", "()Z"));
    EXPECT_FALSE(testEnv()->ExceptionCheck());

    // The right class with a signature it does not have: skipped as well (the Java method
    // with the true signature is not called).
    ASSERT_TRUE(platform::jni::attach(testVm(), VORN_TEST_ACTIVITY_CLASS));
    // Again the argument list fits the signature given, so only the lookup on the Java class can
    // refuse the call.
    EXPECT_FALSE(JavaBridge::callBool("loadMovieCheck", "(I)Z", {JavaArg::ofInt(1)}));
    JavaBridge::callVoid("showMovie", "(J)V", {JavaArg::ofLong(1)});
    EXPECT_TRUE(TestActivity::takeCalls().empty());

    // Bound again, calls go through.
    EXPECT_TRUE(JavaBridge::callBool("loadMovieCheck", "()Z"));
    EXPECT_EQ(TestActivity::takeCalls(), std::vector<std::string>{"loadMovieCheck()"});
}

TEST_F(JniBridgeTest, AJavaExceptionIsClearedAndTheNextCallWorks) {
    // "finish" would make showMovie call back, so an empty queue afterwards proves that the
    // exception came before the answer.
    TestActivity::configure("showMovie", true, -1, "finish", false);
    JavaBridge::callVoid("showMovie", "(I)V", {JavaArg::ofInt(0)});
    EXPECT_FALSE(testEnv()->ExceptionCheck());
    // It threw before answering: no entry was posted.
    EXPECT_EQ(engine::Scheduler::instance().pendingPosts(), 0u);

    TestActivity::configure("loadMovieCheck", true, -1, "", false);
    // movieReady is true here, so this false comes from the exception and not from the Java
    // method's answer.
    EXPECT_FALSE(JavaBridge::callBool("loadMovieCheck", "()Z"));
    EXPECT_FALSE(testEnv()->ExceptionCheck());

    TestActivity::configure("", true, -1, "", false);
    EXPECT_TRUE(JavaBridge::callBool("loadMovieCheck", "()Z"));
    // One left pending by other native code is cleared before the call, which goes through.
    JNIEnv* env = testEnv();
    jclass runtime = env->FindClass("java/lang/RuntimeException");
    ASSERT_NE(runtime, nullptr);
    // ThrowNew only marks the exception as pending; the C++ code runs on. DeleteLocalRef is one of
    // the few JNI functions allowed in that state.
    env->ThrowNew(runtime, "left over");
    env->DeleteLocalRef(runtime);
    EXPECT_TRUE(JavaBridge::callBool("loadMovieCheck", "()Z"));
    // Four lines for five steps: the two calls that threw are listed too, as the Java side records
    // a call before it throws, and the exception left over from other code adds none.
    EXPECT_EQ(TestActivity::takeCalls(),
              (std::vector<std::string>{"showMovie(0)", "loadMovieCheck()", "loadMovieCheck()",
                                        "loadMovieCheck()"}));
}

TEST_F(JniBridgeTest, ArgumentsThatDoNotFitTheSignatureAreNotSent) {
    // A mismatch fails an engine check, which would abort the process; with this off, the call
    // returns and the test can look at the result.
    engine::setAbortOnCheck(false);
    JavaBridge::callVoid("showMovie", "(I)V", {});
    JavaBridge::callVoid("showMovie", "(I)V", {JavaArg::ofString("1")});
    // The value 1 would fit a long, but the kind decides: an int argument is not widened for a J
    // slot.
    JavaBridge::callVoid("sendRanking", "(Ljava/lang/String;J)V",
                         {JavaArg::ofString("money"), JavaArg::ofInt(1)});
    // The arguments fit here. The result does not: callBool needs a signature that ends in Z, and
    // this one ends in V.
    EXPECT_FALSE(JavaBridge::callBool("showMovie", "(I)V", {JavaArg::ofInt(1)}));
    EXPECT_FALSE(JavaBridge::callBool("loadMovieCheck", "()V"));
    EXPECT_TRUE(TestActivity::takeCalls().empty());
}

TEST_F(JniBridgeTest, ANativeThreadIsAttachedForItsCall) {
    bool ready = false;
    // A JNIEnv is valid only on its own thread, so the bridge cannot use the main thread's env for
    // these two calls.
    std::thread worker([&ready] {
        ready = JavaBridge::callBool("loadMovieCheck", "()Z");
        JavaBridge::callVoid("cancelLocalNotification", "(I)V", {JavaArg::ofInt(4)});
    });
    // The join makes it valid to read ready without a lock, and ensures that both calls are in the
    // Java record.
    worker.join();
    EXPECT_TRUE(ready);
    EXPECT_EQ(TestActivity::takeCalls(),
              (std::vector<std::string>{"loadMovieCheck()", "cancelLocalNotification(4)"}));
}

// What the Java side calls back, how it is triggered, and the entry's arguments.
struct AnswerCase {
    const char* name;
    // A function, because some cases first configure the Java side and then make the game's call,
    // while others fire the entry directly.
    std::function<void()> trigger;
    const char* entry;
    EntryArgs args;
};

// Each case runs the same course: trigger an answer, see that it only waits, move to the next
// frame, run the queue, then compare what the handler got with what the bridge recorded.
TEST_F(JniBridgeTest, AnswersFromJavaThreadsRunOnTheMainThreadAtTheNextFrameBoundary) {
    const std::string alertSig =
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
        "Ljava/lang/String;Ljava/lang/String;I)V";
    const std::string shareSig = "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V";
    const std::vector<AnswerCase> cases = {
        {"alert, second button",
         [&] {
             // The Java side answers with button type 1 and hands back the id it was given, 7, so
             // the entry carries {1, 7}.
             TestActivity::configure("", true, 1, "", false);
             JavaBridge::callVoid(
                 "showAlert", alertSig,
                 {JavaArg::ofString("t"), JavaArg::ofString("m"), JavaArg::ofString("いいえ"),
                  JavaArg::ofString("はい"), JavaArg::null(), JavaArg::ofInt(7)});
         },
         JavaBridge::kClickCallback,
         {1, 7}},
        {"alert without closure",
         [] { TestActivity::fire("onClickCallback", 0, -1); },
         JavaBridge::kClickCallback,
         {0, -1}},
        {"video watched",
         [] {
             TestActivity::configure("", true, -1, "finish", false);
             JavaBridge::callVoid("showMovie", "(I)V", {JavaArg::ofInt(1)});
         },
         JavaBridge::kMovieCallback,
         {}},
        {"video closed early",
         [] {
             // The same showMovie call as for a watched video; only the configured end differs,
             // and it leads to another entry.
             TestActivity::configure("", true, -1, "close", false);
             JavaBridge::callVoid("showMovie", "(I)V", {JavaArg::ofInt(0)});
         },
         JavaBridge::kMovieClosed,
         {}},
        {"share done",
         [&] {
             TestActivity::configure("", true, -1, "", true);
             JavaBridge::callVoid(
                 "share", shareSig,
                 {JavaArg::ofInt(0), JavaArg::ofString("s"), JavaArg::ofString("u"),
                  JavaArg::ofString("i"), JavaArg::ofInt(0)});
         },
         JavaBridge::kShareCallback,
         {0}},
        {"share without reward",
         [] { TestActivity::fire("onShareCallback", 1, 0); },
         JavaBridge::kShareCallback,
         {1}},
    };
    engine::Scheduler& scheduler = engine::Scheduler::instance();
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so what the previous one handled and recorded is removed
        // first.
        handled_.clear();
        JavaBridge::takeEntries();
        // The answer is posted in frame 41 and handled in frame 42. The record must say 42, the
        // frame in which the game saw it.
        frame_ = 41;
        c.trigger();
        // Answered on a Java thread: only posted, nothing ran yet.
        EXPECT_EQ(TestActivity::callbackThread(), "vorn-test-callback");
        EXPECT_TRUE(handled_.empty());
        EXPECT_EQ(scheduler.pendingPosts(), 1u);
        // The entry is recorded when it is taken from the queue, not when it is posted.
        EXPECT_TRUE(JavaBridge::takeEntries().empty());

        frame_ = 42;
        // The test itself plays the frame boundary: runPosted runs the waiting work on the calling
        // thread, here the main one.
        scheduler.runPosted();
        ASSERT_EQ(handled_.size(), 1u);
        EXPECT_EQ(handled_[0].entry, c.entry);
        EXPECT_EQ(handled_[0].args, c.args);
        EXPECT_EQ(handled_[0].thread, std::this_thread::get_id());
        std::vector<platform::EntryRecord> entries = JavaBridge::takeEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].entry, c.entry);
        EXPECT_EQ(entries[0].args, c.args);
        EXPECT_EQ(entries[0].frame, 42u);
    }
}

TEST_F(JniBridgeTest, AnEntryWithoutAHandlerIsRecordedAndDropped) {
    // A null handler takes away the one SetUp installed for this entry.
    JavaBridge::setHandler(JavaBridge::kMovieClosed, nullptr);
    TestActivity::fire("onMovieClosed", 0, 0);
    engine::Scheduler::instance().runPosted();
    EXPECT_TRUE(handled_.empty());
    EXPECT_EQ(JavaBridge::takeEntries().size(), 1u);
}

TEST_F(JniBridgeTest, EntriesAreRegisteredOnTheBuildsActivityClass) {
    // STREQ compares the characters; a plain comparison would compare two pointers.
    EXPECT_STREQ(platform::jni::activityClassName(), VORN_TEST_ACTIVITY_CLASS);
    // The class the app would load the library from: JNI_OnLoad binds to it.
    ASSERT_TRUE(platform::jni::attach(testVm(), "org/vorn/test/EmptyActivity"));
    // The bridge is bound to another class at this point, so JNI_OnLoad has to bind it back. Its
    // return value tells the VM which JNI version the library needs.
    EXPECT_EQ(JNI_OnLoad(testVm(), nullptr), JNI_VERSION_1_6);
    TestActivity::fire("onMovieCallback", 0, 0);
    engine::Scheduler::instance().runPosted();
    // The handlers from SetUp are still in place after the new binding, so the entry reaches
    // handled_.
    ASSERT_EQ(handled_.size(), 1u);
    EXPECT_EQ(handled_[0].entry, JavaBridge::kMovieCallback);
}

}  // namespace
