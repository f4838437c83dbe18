/*
 * Records calls made to Java and carries entries from Java to handlers on the main thread.
 * beginCall() adds to the call record, then checks the arguments against the JNI signature.
 * deliver() logs an entry and posts a task that records it, looks up its handler and runs it.
 * takeCalls() and takeEntries() empty the two bounded records, and toJson() converts their items.
 * The shared State has no lock, so functions that use it directly belong on the main thread.
 */
#include "platform/JavaBridge.h"

#include <cstdint>
#include <deque>
#include <map>

#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace platform {
namespace {

const char* kTag = "JavaBridge";

// Main-thread state: the handlers, the record and the frame source. deliver() never touches
// it from other threads; it only posts.
struct State {
    std::map<std::string, EntryHandler> handlers;
    std::deque<CallRecord> calls;
    std::deque<EntryRecord> entries;
    std::function<uint64_t()> frameSource;
    bool callsOverflowLogged = false;
    bool entriesOverflowLogged = false;
};

State& state() {
    static State* s = new State;  // never freed: handlers may be posted until process end
    return *s;
}

template <class T>
void pushBounded(std::deque<T>& list, T item, bool& logged, const char* what) {
    // Added first, then trimmed, so the newest item is kept and the oldest goes. The flag belongs
    // to one list and limits the warning to once until reset().
    list.push_back(std::move(item));
    if (list.size() > JavaBridge::kRecordLimit) {
        list.pop_front();
        if (!logged) {
            VLOGW(kTag, "nobody reads the record of %s: keeping the last %zu", what,
                  JavaBridge::kRecordLimit);
            logged = true;
        }
    }
}

// Reads one parameter type at `pos` of a JNI signature; false at the end of the list or on a
// type this bridge does not pass.
bool nextParam(const std::string& sig, size_t& pos, char& type) {
    // Leaves `type` unchanged at the end of the list, so the caller can tell a normal end from an
    // unsupported type, which sets '?'.
    if (pos >= sig.size() || sig[pos] == ')') return false;
    char c = sig[pos];
    if (c == 'I' || c == 'J') {
        type = c;
        ++pos;
        return true;
    }
    static const std::string kString = "Ljava/lang/String;";
    if (sig.compare(pos, kString.size(), kString) == 0) {
        type = 'S';
        pos += kString.size();
        return true;
    }
    type = '?';
    return false;
}

}  // namespace

JavaArg JavaArg::ofInt(int32_t v) {
    return JavaArg(Kind::Int, v, std::string());
}
JavaArg JavaArg::ofLong(int64_t v) {
    return JavaArg(Kind::Long, v, std::string());
}
JavaArg JavaArg::ofString(std::string text) {
    return JavaArg(Kind::String, 0, std::move(text));
}
JavaArg JavaArg::null() {
    return JavaArg(Kind::Null, 0, std::string());
}

// Strings are quoted and escaped, and longs get a suffix, so that kinds stay distinct: int 5 gives
// 5, long 5 gives 5L, and the text "5" keeps its quotes.
std::string JavaArg::describe() const {
    switch (kind_) {
        case Kind::Int:
            return std::to_string(number_);
        case Kind::Long:
            return std::to_string(number_) + "L";
        case Kind::String: {
            std::string out = "\"";
            for (char c : text_) {
                if (c == '\n') {
                    out += "\\n";
                    continue;
                }
                if (c == '"' || c == '\\') out += '\\';
                out += c;
            }
            return out + "\"";
        }
        case Kind::Null:
            return "null";
    }
    return "?";
}

// Walks the signature and the arguments together. For "(ILjava/lang/String;)V" with an int, a null
// and result 'V', pos goes 1, 2, 20; both arguments are used up, and the remaining ")V" ends at
// length 22.
bool JavaBridge::signatureMatches(const std::string& signature, const JavaArgs& args, char result) {
    if (signature.empty() || signature[0] != '(') return false;
    size_t pos = 1;
    size_t i = 0;
    char type = 0;
    while (nextParam(signature, pos, type)) {
        // Too few arguments fail here; too many fail after the loop.
        if (i >= args.size()) return false;
        JavaArg::Kind k = args[i].kind();
        bool ok = (type == 'I' && k == JavaArg::Kind::Int) ||
                  (type == 'J' && k == JavaArg::Kind::Long) ||
                  (type == 'S' && (k == JavaArg::Kind::String || k == JavaArg::Kind::Null));
        if (!ok) return false;
        ++i;
    }
    if (type == '?' || i != args.size()) return false;
    // What is left must be ")" and the one result character.
    return pos + 2 == signature.size() && signature[pos] == ')' && signature[pos + 1] == result;
}

bool JavaBridge::beginCall(const std::string& method, const std::string& signature,
                           const JavaArgs& args, char result) {
    State& s = state();
    CallRecord* last = s.calls.empty() ? nullptr : &s.calls.back();
    // Only a repeat of the latest call is merged, which keeps the order: A, A, B, A gives three
    // records with counts 2, 1, 1. A full counter starts a new record instead of wrapping to 0.
    if (last && last->method == method && last->signature == signature && last->args == args &&
        last->count < UINT32_MAX) {
        ++last->count;
    } else {
        pushBounded(s.calls, CallRecord{method, signature, args, 1}, s.callsOverflowLogged,
                    "calls");
    }
    // Checked after recording, so a call with a bad signature still appears in the record.
    VCHECK(!method.empty() && signatureMatches(signature, args, result), return false);
    return true;
}

void JavaBridge::setHandler(const std::string& entry, EntryHandler handler) {
    // An empty function is never stored, so a handler found by deliver() can be called.
    if (handler) {
        state().handlers[entry] = std::move(handler);
    } else {
        state().handlers.erase(entry);
    }
}

void JavaBridge::deliver(const std::string& entry, EntryArgs args) {
    // The texts the app has always logged for its entries.
    if (entry == kClickCallback && args.size() == 2) {
        VLOGI(kTag, "buttonType %d index %d", args[0], args[1]);
    } else if (entry == kShareCallback && args.size() == 1) {
        VLOGI(kTag, "onShareCallback %d", args[0]);
    } else {
        VLOGI(kTag, "%s", entry.c_str());
    }
    // The arguments are moved into the task, and State is touched only once it runs. The handler
    // is looked up then too, so one set after deliver() but before the task runs still gets the
    // entry.
    engine::Scheduler::instance().post([entry, args = std::move(args)]() {
        State& s = state();
        uint64_t frame = s.frameSource ? s.frameSource() : 0;
        // Recorded before the lookup, so dropped entries show up as well. Without a frame source
        // the frame is 0.
        pushBounded(s.entries, EntryRecord{entry, args, frame}, s.entriesOverflowLogged,
                    "native entries");
        auto it = s.handlers.find(entry);
        if (it == s.handlers.end()) {
            VLOGW(kTag, "native entry %s has no handler: dropped", entry.c_str());
            return;
        }
        // A copy: the handler may replace itself (or any other) while it runs.
        EntryHandler handler = it->second;
        handler(args);
    });
}

void JavaBridge::setFrameSource(std::function<uint64_t()> source) {
    state().frameSource = std::move(source);
}

std::vector<CallRecord> JavaBridge::takeCalls() {
    State& s = state();
    std::vector<CallRecord> out(std::make_move_iterator(s.calls.begin()),
                                std::make_move_iterator(s.calls.end()));
    // Moving leaves emptied items behind, so they must be cleared. The next call then starts a new
    // record even if it repeats the last one taken.
    s.calls.clear();
    return out;
}

std::vector<EntryRecord> JavaBridge::takeEntries() {
    State& s = state();
    std::vector<EntryRecord> out(std::make_move_iterator(s.entries.begin()),
                                 std::make_move_iterator(s.entries.end()));
    s.entries.clear();
    return out;
}

// Tasks already posted are not withdrawn: they still run, add to the emptied record and find no
// handler unless one has been set again.
void JavaBridge::reset() {
    State& s = state();
    s.handlers.clear();
    s.calls.clear();
    s.entries.clear();
    s.frameSource = nullptr;
    s.callsOverflowLogged = false;
    s.entriesOverflowLogged = false;
}

picojson::value toJson(const JavaArg& arg) {
    switch (arg.kind()) {
        case JavaArg::Kind::Int:
        case JavaArg::Kind::Long:
            // Both kinds become a plain JSON number; the signature in the call's record tells them
            // apart.
            return picojson::value(arg.number());
        case JavaArg::Kind::String:
            return picojson::value(arg.text());
        case JavaArg::Kind::Null:
            return picojson::value();
    }
    return picojson::value();
}

picojson::value toJson(const CallRecord& call) {
    picojson::object o;
    o["method"] = picojson::value(call.method);
    o["signature"] = picojson::value(call.signature);
    picojson::array args;
    for (const JavaArg& a : call.args) args.push_back(toJson(a));
    o["args"] = picojson::value(args);
    // Left out for a single call, so a reader must take a missing count as 1.
    if (call.count > 1) o["count"] = picojson::value(static_cast<int64_t>(call.count));
    return picojson::value(o);
}

picojson::value toJson(const EntryRecord& entry) {
    picojson::object o;
    o["entry"] = picojson::value(entry.entry);
    picojson::array args;
    // The cast selects picojson's 64-bit integer constructor; a plain int32_t would be ambiguous
    // between that, double and bool.
    for (int32_t a : entry.args) args.push_back(picojson::value(static_cast<int64_t>(a)));
    o["args"] = picojson::value(args);
    o["frame"] = picojson::value(static_cast<int64_t>(entry.frame));
    return picojson::value(o);
}

}  // namespace platform
