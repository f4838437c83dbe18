#include "app/StoreCommands.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Automation.h"
#include "engine/Numbers.h"
#include "engine/Store.h"

namespace vorn {

namespace {

std::string storeGet(const std::vector<std::string>& args, std::string& out) {
    if (args.size() != 1) return "usage: store get KEY";
    engine::Store& store = engine::Store::instance();
    const std::string& key = args[0];
    switch (store.typeOf(key)) {
        case engine::Store::StoredType::Bool:
            out = store.getBool(key) ? "true" : "false";
            break;
        case engine::Store::StoredType::Int:
            out = std::to_string(store.getInt64(key));  // times are 64-bit
            break;
        case engine::Store::StoredType::String:
            out = store.getString(key);
            break;
        default:
            out = "(none)";
            break;
    }
    return "";
}

// Every stored value, one "KEY VALUE" line each in key order (a value as `store get` prints it),
// then a line "----", so that dumps one after another can be told apart.
std::string storeDump(const std::vector<std::string>& args, std::string& out) {
    if (!args.empty()) return "usage: store dump";
    for (const std::string& key : engine::Store::instance().keys()) {
        std::string value;
        storeGet({key}, value);
        out += key + " " + value + "\n";
    }
    out += "----";
    return "";
}

// The write points of this run so far (committed transactions and statements inside batches).
std::string storeWrites(const std::vector<std::string>& args, std::string& out) {
    if (!args.empty()) return "usage: store writes";
    out = std::to_string(engine::Store::instance().writePoints());
    return "";
}

// A planned change of the file's answers, as a recording's fault line gives it.
struct FaultPlan {
    int64_t code = 0;  // SQLite's result code from then on (0: the file answers again)
    int64_t at = 0;    // the store's attempt it begins at
    int64_t sysErrno = 0;
};

// Reads "KIND at N [errno E]" from args[first] on, KIND being "full", "locked" (where
// `lockedNamed`), "off" or a SQLite result code; false when the words are not that.
bool readFaultPlan(const std::vector<std::string>& args, size_t first, bool lockedNamed,
                   FaultPlan& plan) {
    if (!(args.size() == first + 3 || (args.size() == first + 5 && args[first + 3] == "errno")) ||
        args[first + 1] != "at")
        return false;
    const std::string& kind = args[first];
    if (kind == "full") {
        plan.code = SQLITE_FULL;
    } else if (lockedNamed && kind == "locked") {
        plan.code = SQLITE_BUSY;
    } else if (kind != "off" && !engine::parseInteger(kind, 1, INT32_MAX, plan.code)) {
        return false;
    }
    if (!engine::parseInteger(args[first + 2], 1, INT64_MAX, plan.at)) return false;
    return args.size() == first + 3 ||
           engine::parseInteger(args[first + 4], 0, INT32_MAX, plan.sysErrno);
}

// The fault line of readFaultPlan(): `prefix` and "KIND at N [errno E]".
std::string faultLine(const std::string& prefix, bool lockedNamed, long long attempt, int code,
                      int sysErrno) {
    std::string kind = code == 0                            ? "off"
                       : code == SQLITE_FULL                ? "full"
                       : lockedNamed && code == SQLITE_BUSY ? "locked"
                                                            : std::to_string(code);
    std::string line = prefix + kind + " at " + std::to_string(attempt);
    if (sysErrno) line += " errno " + std::to_string(sysErrno);
    return line;
}

// A recording's line "store fault open full|off|CODE at N [errno E]": the file's answer to the
// store's open-for-writing attempts from the N-th on (a full disk, a folder that cannot be
// written, or opening again), which the replay's store gives without asking the disk.
std::string storeOpenFault(const std::vector<std::string>& args) {
    FaultPlan plan;
    if (!readFaultPlan(args, 1, false, plan))
        return "usage: store fault open full|off|CODE at N [errno E]";
    engine::Store& store = engine::Store::instance();
    if (!store.planOpenFault(plan.at, static_cast<int>(plan.code), static_cast<int>(plan.sysErrno)))
        return "store fault open: attempt " + args[3] + " is not ahead (the store has made " +
               std::to_string(store.openAttempts()) + ")";
    return "";
}

// The store's write-fault hook: "full" fails every write as a full disk does, "locked" as a
// database locked by another process, "off" ends the fault. With "at N" (a recording's form,
// where the file itself began or stopped failing) the change waits for the store's N-th write
// attempt, the kind may be any SQLite result code and "errno E" gives the system's errno the
// failures say (which tells a read-only disk from a full one).
std::string storeFault(const std::vector<std::string>& args, std::string&) {
    const std::string usage =
        "usage: store fault full|locked|off, store fault full|locked|off|CODE at N [errno E], "
        "or store fault open full|off|CODE at N [errno E]";
    engine::Store& store = engine::Store::instance();
    if (!args.empty() && args[0] == "open") return storeOpenFault(args);
    if (args.size() == 3 || args.size() == 5) {
        FaultPlan plan;
        if (!readFaultPlan(args, 0, true, plan)) return usage;
        if (!store.planWriteFault(plan.at, static_cast<int>(plan.code),
                                  static_cast<int>(plan.sysErrno)))
            return "store fault: write attempt " + args[2] + " is not ahead (the store has made " +
                   std::to_string(store.writeAttempts()) + ")";
        return "";
    }
    if (args.size() != 1) return usage;
    if (args[0] == "full") {
        store.setWriteFault(SQLITE_FULL);
    } else if (args[0] == "locked") {
        store.setWriteFault(SQLITE_BUSY);
    } else if (args[0] == "off") {
        store.setWriteFault(0);
    } else {
        return usage;
    }
    return "";
}

// How many writes the store keeps in memory for a retry.
std::string storeKept(const std::vector<std::string>& args, std::string& out) {
    if (!args.empty()) return "usage: store kept";
    out = std::to_string(engine::Store::instance().keptCount());
    return "";
}

std::string storeSet(const std::vector<std::string>& args, std::string&) {
    if (args.size() != 3) return "usage: store set KEY bool|int|string VALUE";
    engine::Store& store = engine::Store::instance();
    const std::string& key = args[0];
    const std::string& type = args[1];
    const std::string& value = args[2];
    bool ok = false;
    if (type == "bool") {
        if (value != "true" && value != "false") return "a bool is true or false";
        ok = store.setBool(key, value == "true");
    } else if (type == "int") {
        char* end = nullptr;
        errno = 0;
        long long n = std::strtoll(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || errno == ERANGE) {
            return "an int is a 64-bit decimal number";
        }
        // Within 32 bits as the game's counters are written, beyond as its times.
        ok = n >= INT32_MIN && n <= INT32_MAX ? store.setInt(key, static_cast<int32_t>(n))
                                              : store.setInt64(key, static_cast<int64_t>(n));
    } else if (type == "string") {
        ok = store.setString(key, value);
    } else {
        return "the type is bool, int or string";
    }
    return ok ? "" : "the store could not write " + key;
}

}  // namespace

std::string storeFaultLine(long long attempt, int code, int sysErrno) {
    return faultLine("store fault ", true, attempt, code, sysErrno);
}

std::string storeOpenFaultLine(long long attempt, int code, int sysErrno) {
    return faultLine("store fault open ", false, attempt, code, sysErrno);
}

void registerStoreCommands() {
    engine::Automation& automation = engine::Automation::instance();
    automation.addCommand("store get", storeGet);
    automation.addCommand("store set", storeSet);
    automation.addCommand("store dump", storeDump);
    automation.addCommand("store writes", storeWrites);
    automation.addCommand("store fault", storeFault);
    automation.addCommand("store kept", storeKept);
}

}  // namespace vorn
