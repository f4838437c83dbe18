// JavaBridge: the one way the game reaches the app's Java side. The game's bridges (adverts,
// sharing, rankings, notifications, native alerts, the native banner) call a static method of
// the app's activity class by name and JNI signature with typed arguments, and the Java side
// answers through the activity's native entries ("onMovieCallback", "onShareCallback",
// "onClickCallback", "onMovieClosed"), which only post the game's handler to the engine's
// main-thread queue.
//
// Which Java side answers is decided when the program is linked: vorn_platform_jni is the real
// one (a JVM on Android, or one started by the tests), vorn_platform_desktop is the desktop
// stand-in drawn by the engine. Both define callVoid() and callBool(); everything else here
// (handlers, delivery, the record) lives in vorn_platform and is shared. The game links
// exactly one of them and never knows which.
//
// The record: every call the game made (method, signature, arguments; repeats in a row are
// counted in one record) and every native entry
// that ran (entry, arguments, and the frame at which its handler ran, from the frame source the
// program sets). The automation interface reads and clears it with takeCalls()/takeEntries().
//
// Ownership and lifecycle: process-wide state created on first use and never freed. Threads:
// deliver() from any thread (it only posts); everything else on the main thread, where the
// calls are made and the handlers run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <picojson.h>

#include "platform/JniContract.h"

namespace platform {

// One argument of a call into Java: a Java int, a Java long, a java.lang.String, or a null
// String (an absent button).
class JavaArg {
  public:
    enum class Kind { Int, Long, String, Null };

    static JavaArg ofInt(int32_t v);
    static JavaArg ofLong(int64_t v);
    static JavaArg ofString(std::string text);
    static JavaArg null();

    Kind kind() const { return kind_; }
    // The number of an Int or Long (0 otherwise).
    int64_t number() const { return number_; }
    // The UTF-8 text of a String ("" otherwise).
    const std::string& text() const { return text_; }

    bool operator==(const JavaArg& o) const {
        return kind_ == o.kind_ && number_ == o.number_ && text_ == o.text_;
    }
    bool operator!=(const JavaArg& o) const { return !(*this == o); }
    // Java-like notation for logs: 7, 7L, "text" (with \\, \" and \\n escaped), null.
    std::string describe() const;

  private:
    JavaArg(Kind k, int64_t n, std::string t) : kind_(k), number_(n), text_(std::move(t)) {}
    Kind kind_;
    int64_t number_;
    std::string text_;
};
using JavaArgs = std::vector<JavaArg>;

// The arguments of a native entry: the Java side passes only ints (bonus type, button type,
// dialog id), in the order of the entry's Java parameters.
using EntryArgs = std::vector<int32_t>;
using EntryHandler = std::function<void(const EntryArgs&)>;

struct CallRecord {
    std::string method;
    std::string signature;
    JavaArgs args;
    // The same call made again right after is counted here instead of recorded again (the
    // game asks "loadMovieCheck" every frame).
    uint32_t count = 1;
};

struct EntryRecord {
    std::string entry;
    EntryArgs args;
    uint64_t frame = 0;  // the frame source's value when the handler ran
};

class JavaBridge {
  public:
    // The native entries of the activity class (their signatures are in JniContract.h).
    static constexpr const char* kMovieCallback = jni::kOnMovieCallback.name;  // ()V
    static constexpr const char* kShareCallback = jni::kOnShareCallback.name;  // (I)V bonusType
    static constexpr const char* kClickCallback = jni::kOnClickCallback.name;  // (II)V type, index
    static constexpr const char* kMovieClosed = jni::kOnMovieClosed.name;      // ()V closed early

    // Calls the static method `method` with the JNI `signature` (e.g. "(ILjava/lang/String;)V")
    // of the activity class. The arguments must match the signature's parameters (I: Int,
    // J: Long, Ljava/lang/String;: String or Null) and its result must be V; a mismatch is a
    // programmer error (VCHECK) and the call is skipped. A missing class or method, or a Java
    // exception, is cleared and the call skipped without a message to the caller. Main thread.
    // Defined by the linked implementation (jni/ or desktop/).
    static void callVoid(const std::string& method, const std::string& signature,
                         const JavaArgs& args = {});
    // As callVoid() for a method whose result is Z; false when the call was skipped.
    static bool callBool(const std::string& method, const std::string& signature,
                         const JavaArgs& args = {});
    // The same for a method of the contract table (jni::kShowMovie, ...): the game's bridges
    // call through these, so each name and signature is written once.
    static void callVoid(const JavaMethod& method, const JavaArgs& args = {}) {
        callVoid(method.name, method.signature, args);
    }
    static bool callBool(const JavaMethod& method, const JavaArgs& args = {}) {
        return callBool(method.name, method.signature, args);
    }

    // The game's handler of a native entry (one per entry; an empty function removes it). It
    // runs on the main thread, between frames, with the entry's arguments. Main thread.
    static void setHandler(const std::string& entry, EntryHandler handler);

    // A native entry arrived (any thread): logs it and posts to the main-thread queue a
    // function that records it and runs the entry's handler (an entry without a handler is
    // logged there and recorded). Called by the implementations, and by tests.
    static void deliver(const std::string& entry, EntryArgs args);

    // Where the record takes frame numbers from (the program passes its frame counter); null
    // records 0. Main thread.
    static void setFrameSource(std::function<uint64_t()> source);

    // The calls made / entries run since the last take, oldest first; the record is cleared.
    // The record keeps the most recent kRecordLimit of each when nobody reads it. Main thread.
    static std::vector<CallRecord> takeCalls();
    static std::vector<EntryRecord> takeEntries();
    static constexpr size_t kRecordLimit = 1000;

    // Forgets handlers, the record and the frame source (between tests). Main thread.
    static void reset();

    // For the implementations: checks `args` against `signature` with the result `result`
    // ('V' or 'Z'); false (with a VCHECK) on a mismatch. Then records the call.
    static bool beginCall(const std::string& method, const std::string& signature,
                          const JavaArgs& args, char result);
    // Whether `signature` has exactly the parameters of `args` and the result `result`.
    static bool signatureMatches(const std::string& signature, const JavaArgs& args, char result);
};

// The record as JSON for the automation interface's `state`:
// {"method":…, "signature":…, "args":[…]} with ints and longs as numbers, strings as strings
// and null as null, and "count":N when the same call came N > 1 times in a row;
// {"entry":…, "args":[…], "frame":N}.
picojson::value toJson(const CallRecord& call);
picojson::value toJson(const EntryRecord& entry);
picojson::value toJson(const JavaArg& arg);

}  // namespace platform
