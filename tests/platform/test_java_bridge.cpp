// The shared half of the Java bridge: which argument lists fit a JNI signature, how native
// entries reach their handlers (only through the main-thread queue), and the record that the
// automation interface reads.
#include <gtest/gtest.h>

#include <thread>

#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "platform/JavaBridge.h"

using platform::EntryArgs;
using platform::JavaArg;
using platform::JavaArgs;
using platform::JavaBridge;

namespace {

// Exercises the bridge's bookkeeping without going through to Java. deliver puts a native entry
// into the Scheduler's queue; runPosted then records it with the frame source's current number and
// runs its handler, if there is one. On the way out, beginCall records a call and tells the caller
// whether it may be sent. takeEntries and takeCalls hand over these records and empty them. Bridge
// and scheduler are shared by the whole process, so the fixture resets both before and after a
// test.
class JavaBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        JavaBridge::reset();
        engine::Scheduler::instance().reset();
    }
    void TearDown() override {
        engine::setAbortOnCheck(true);
        JavaBridge::reset();
        engine::Scheduler::instance().reset();
    }
};

// A match needs the same number of arguments, each of the right kind and in order, the expected
// result letter, and a signature that is well formed to its last character.
TEST_F(JavaBridgeTest, SignatureMatchesTheArgumentKinds) {
    // i and j hold the same value, so only their kind can make one fit where the other does not.
    const JavaArg i = JavaArg::ofInt(1), j = JavaArg::ofLong(1), s = JavaArg::ofString("s"),
                  n = JavaArg::null();
    struct Case {
        const char* sig;
        JavaArgs args;
        // The result the caller expects: "()Z" is refused when the call is made for 'V'.
        char result;
        bool fits;
    };
    const Case cases[] = {
        {"()V", {}, 'V', true},
        {"()Z", {}, 'Z', true},
        {"()Z", {}, 'V', false},
        {"(I)V", {i}, 'V', true},
        {"(I)V", {j}, 'V', false},
        {"(I)V", {}, 'V', false},
        {"(I)V", {i, i}, 'V', false},
        {"(Ljava/lang/String;J)V", {s, j}, 'V', true},
        {"(Ljava/lang/String;J)V", {n, j}, 'V', true},  // a null String
        {"(Ljava/lang/String;J)V", {s, i}, 'V', false},
        {"(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", {i, s, s, n, i}, 'V', true},
        {"(Ljava/lang/Object;)V", {s}, 'V', false},  // only String objects are passed
        {"(Z)V", {i}, 'V', false},
        {"(I", {i}, 'V', false},
        {"I)V", {i}, 'V', false},
        {"(I)VV", {i}, 'V', false},
        {"", {}, 'V', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JavaBridge::signatureMatches(c.sig, c.args, c.result), c.fits)
            << c.sig << " result " << c.result << " with " << c.args.size() << " args";
    }
}

TEST_F(JavaBridgeTest, AnEntryFromAnotherThreadRunsItsHandlerOnlyAtTheNextFrameBoundary) {
    std::vector<std::pair<EntryArgs, std::thread::id>> got;
    JavaBridge::setHandler(JavaBridge::kClickCallback, [&](const EntryArgs& a) {
        got.push_back({a, std::this_thread::get_id()});
    });
    uint64_t frame = 7;
    JavaBridge::setFrameSource([&] { return frame; });

    // The thread is joined at once, so the entry is surely in the queue when the checks below find
    // that nothing ran.
    std::thread([] { JavaBridge::deliver(JavaBridge::kClickCallback, {1, 4}); }).join();
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(JavaBridge::takeEntries().empty());

    // Changed between delivery and handling, to show that the record takes the number at the time
    // of handling: 8, not 7.
    frame = 8;
    engine::Scheduler::instance().runPosted();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, (EntryArgs{1, 4}));
    EXPECT_EQ(got[0].second, std::this_thread::get_id());
    auto entries = JavaBridge::takeEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].frame, 8u);
    // The members come in alphabetical order, as a picojson object is a sorted map; the expected
    // text depends on that.
    EXPECT_EQ(toJson(entries[0]).serialize(),
              R"({"args":[1,4],"entry":"onClickCallback","frame":8})");
    EXPECT_TRUE(JavaBridge::takeEntries().empty());  // taking clears
}

TEST_F(JavaBridgeTest, AHandlerMayReplaceItselfAndEntriesKeepTheirOrder) {
    std::vector<std::string> order;
    // The handler replaces itself while it is running, so the bridge must keep the running
    // function alive until it returns.
    JavaBridge::setHandler(JavaBridge::kMovieCallback, [&](const EntryArgs&) {
        order.push_back("first");
        JavaBridge::setHandler(JavaBridge::kMovieCallback,
                               [&](const EntryArgs&) { order.push_back("second"); });
    });
    JavaBridge::setHandler(JavaBridge::kShareCallback, [&](const EntryArgs& a) {
        order.push_back("share " + std::to_string(a[0]));
    });
    JavaBridge::deliver(JavaBridge::kMovieCallback, {});
    JavaBridge::deliver(JavaBridge::kShareCallback, {1});
    JavaBridge::deliver(JavaBridge::kMovieCallback, {});
    JavaBridge::deliver(JavaBridge::kMovieClosed, {});  // no handler: recorded, dropped
    // All four entries were posted before any handler ran. The third still gives "second", so the
    // handler is looked up when an entry runs and not when it is delivered.
    engine::Scheduler::instance().runPosted();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "share 1", "second"}));
    auto entries = JavaBridge::takeEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3].entry, JavaBridge::kMovieClosed);
}

TEST_F(JavaBridgeTest, CallRecordsAsJson) {
    platform::CallRecord c{"showAlert",
                           "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                           "Ljava/lang/String;Ljava/lang/String;I)V",
                           {JavaArg::ofString("題"), JavaArg::ofString("a\"b"), JavaArg::null(),
                            JavaArg::ofString("OK"), JavaArg::null(), JavaArg::ofInt(-1)}};
    // An absent string becomes a JSON null and keeps its place, so the positions still match the
    // signature: index 5 is the id.
    picojson::value v = toJson(c);
    ASSERT_TRUE(v.is<picojson::object>());
    const picojson::array& args = v.get("args").get<picojson::array>();
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0].get<std::string>(), "題");
    EXPECT_TRUE(args[2].is<picojson::null>());
    EXPECT_EQ(args[5].get<int64_t>(), -1);
    EXPECT_EQ(v.get("method").get<std::string>(), "showAlert");
    // Longs keep all 64 bits.
    EXPECT_EQ(toJson(JavaArg::ofLong(-9223372036854775807LL - 1)).get<int64_t>(),
              -9223372036854775807LL - 1);
    // The L tells a long from an int of the same value; strings are quoted, with quotes,
    // backslashes and line feeds escaped.
    EXPECT_EQ(JavaArg::ofLong(5).describe(), "5L");
    EXPECT_EQ(JavaArg::ofString("x\"\\\n").describe(), R"("x\"\\\n")");
}

// Six calls give four records. Only a call equal to the one directly before it, arguments
// included, raises a count, so the last loadMovieCheck starts a new record instead of joining the
// first.
TEST_F(JavaBridgeTest, RepeatsInARowAreCountedInOneRecord) {
    for (int i = 0; i < 3; ++i) JavaBridge::beginCall("loadMovieCheck", "()Z", {}, 'Z');
    JavaBridge::beginCall("showMovie", "(I)V", {JavaArg::ofInt(0)}, 'V');
    JavaBridge::beginCall("showMovie", "(I)V", {JavaArg::ofInt(1)}, 'V');  // other arguments
    JavaBridge::beginCall("loadMovieCheck", "()Z", {}, 'Z');
    auto calls = JavaBridge::takeCalls();
    ASSERT_EQ(calls.size(), 4u);
    // The count is written only for repeats; the record of a single call, checked next, has no
    // such member.
    EXPECT_EQ(toJson(calls[0]).serialize(),
              R"({"args":[],"count":3,"method":"loadMovieCheck","signature":"()Z"})");
    EXPECT_EQ(toJson(calls[1]).serialize(),
              R"({"args":[0],"method":"showMovie","signature":"(I)V"})");
    EXPECT_EQ(calls[2].count, 1u);
    EXPECT_EQ(calls[3].count, 1u);
}

TEST_F(JavaBridgeTest, AMismatchedCallIsRecordedButRefused) {
    // Both calls below fail an engine check, which would otherwise abort the process.
    engine::setAbortOnCheck(false);
    EXPECT_FALSE(JavaBridge::beginCall("showMovie", "(I)V", {JavaArg::ofString("0")}, 'V'));
    // The signature fits here; the empty method name is the reason for the refusal.
    EXPECT_FALSE(JavaBridge::beginCall("", "()V", {}, 'V'));
    // Recorded in spite of the refusal, so a script can still see what the game tried to call.
    EXPECT_EQ(JavaBridge::takeCalls().size(), 2u);
}

}  // namespace
