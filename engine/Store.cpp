// The store: one SQLite file of typed values, opened (or set aside and opened read-only) at
// start-up, written in batches, with values a failed write could not take kept in memory and
// retried; planned faults let tests break any open or write.
//
// Index (each section starts with a ruler line "// ---...--- <name>"):
//   helpers                 type names, pragmas, file and folder checks, read-only URIs
//   open and reopen         instance, close, open, reopen, the read-only fallback
//   fault plans             planned faults: add, take, planOpenFault
//   one open                one attempt to open, a broken file moved aside, the busy time-out
//   trouble                 the trouble handler and the one report per kind
//   kept values and faults  values kept for a retry, planned and environment write faults
//   writing                 one write, the kept values with it, retries, the kill-after-write count
//   batches                 begin, beginDeferred and commit of a batch's transaction
//   values                  typed reads and writes, types, has, remove, keys

#include "engine/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

// ---------------------------------------------------------------- helpers

namespace {

const char* kTag = "Store";
const char* kFileName = "vorn.sqlite";

// One table of typed values. The type column keeps booleans apart from integers, which SQLite
// would otherwise store alike.
const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value)";
const char* kGetSql = "SELECT type, value FROM kv WHERE key = ?1";
const char* kPutSql =
    "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
const char* kRemoveSql = "DELETE FROM kv WHERE key = ?1";

const char* typeName(int type) {
    switch (type) {
        case 0:
            return "boolean";
        case 1:
            return "integer";
        case 2:
            return "string";
        default:
            return "unknown type";
    }
}

// Runs a statement that answers with one text row (a pragma) and returns that text; "" when it
// failed, with the SQLite result code in `rc`.
std::string pragmaText(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::string text;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            if (t) text = reinterpret_cast<const char*>(t);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return text;
}

// Whether every line of the integrity check speaks of an index that does not match its table
// (what REINDEX repairs), rather than of damaged pages.
bool onlyIndexFaults(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK) {
        return false;
    }
    bool any = false, onlyIndex = true;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        std::string line = t ? reinterpret_cast<const char*>(t) : "";
        if (line == "ok") continue;
        any = true;
        bool index = line.find("missing from index") != std::string::npos ||
                     line.find("wrong # of entries in index") != std::string::npos ||
                     line.find("non-unique entry in index") != std::string::npos;
        onlyIndex = onlyIndex && index;
    }
    sqlite3_finalize(stmt);
    return any && onlyIndex;
}

bool fileExists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Whether the file's write-ahead journal is absent or empty: then the file alone is the save,
// and opening it immutable reads all of it.
bool journalEmpty(const std::string& path) {
    struct stat st {};
    std::string wal = path + "-wal";
    if (::stat(wal.c_str(), &st) != 0) return errno == ENOENT;
    return st.st_size == 0;
}

// Why the folder of `path` cannot be written (EROFS, EACCES...), or 0 when it can.
int folderErrno(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    return ::access(dir.c_str(), W_OK) == 0 ? 0 : errno;
}

// `path` as a read-only SQLite file URI (characters outside the unreserved set escaped).
std::string readOnlyUri(const std::string& path, bool immutable) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char esc[4];
            std::snprintf(esc, sizeof esc, "%%%02X", c);
            uri += esc;
        }
    }
    return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

}  // namespace

// ---------------------------------------------------------------- open and reopen

Store& Store::instance() {
    static Store store;
    return store;
}

Store::~Store() {
    close();
}

void Store::close() {
    if (db_ && inTransaction_) {
        // A batch still open belongs to an action that has happened: keep it.
        VLOGW(kTag, "%s: closing inside a batch; committing it", path_.c_str());
        exec("COMMIT");
    }
    inTransaction_ = false;
    // Batch scopes still open (a frame's deferred batch when the store opens lazily inside
    // it) keep their count, so their commits balance; their later writes begin a transaction
    // on the file opened next.
    deferred_ = depth_ > 0;
    sqlite3_finalize(getStmt_);
    sqlite3_finalize(putStmt_);
    sqlite3_finalize(removeStmt_);
    getStmt_ = putStmt_ = removeStmt_ = nullptr;
    if (db_) {
        int rc = sqlite3_close(db_);
        if (rc != SQLITE_OK) {
            // A statement of another owner is still open: close when it is finalized.
            VLOGW(kTag, "%s: closing while statements are open: %s", path_.c_str(),
                  sqlite3_errstr(rc));
            sqlite3_close_v2(db_);
        }
        db_ = nullptr;
    }
    if (!kept_.empty()) {
        VLOGW(kTag, "%s: closing with %zu values the file never took", path_.c_str(), kept_.size());
    }
    path_.clear();
    openFailed_ = false;
    kept_.clear();
    batch_.clear();
    batchFailed_ = false;
    blind_ = false;
    protectSave_ = false;
    readOnly_ = false;
    retryClock_ = 0;
    error_.clear();
    errorCode_ = errorErrno_ = 0;
    reason_.clear();
    // A new file is a new beginning: its troubles are told again.
    for (int k = 0; k < 2; ++k) {
        reported_[k] = pendingReport_[k] = false;
        pendingDetail_[k].clear();
    }
}

bool Store::open(const std::string& path) {
    close();
    VCHECK(!path.empty(), openFailed_ = true; return false);
    path_ = path;
    if (reopen()) return true;
    // The game reads its values now: they are defaults, not the save.
    blind_ = true;
    report(troubleOf(errorCode_, errorErrno_), reason_);
    return false;
}

bool Store::reopen() {
    readOpenFault();
    Failure f;
    if (tryOpenWritable(path_, f)) {
        openFailed_ = false;
        return true;
    }
    if (!f.broken && fileExists(path_)) {
        // A save that can be read but not written (a full disk, a read-only folder) is shown
        // as it is; this run's writes wait in memory until the file takes them.
        Failure ro;
        if (openReadOnly(f, ro)) return true;
        if (ro.broken) f = ro;
    }
    if (f.broken) {
        std::string aside = moveAside(path_);
        if (!aside.empty()) {
            VLOGE(kTag, "%s: not a usable database (%s); moved aside to %s, starting a fresh store",
                  path_.c_str(), f.reason.c_str(), aside.c_str());
            report(Trouble::Damaged, aside);
            if (tryOpenWritable(path_, f)) {
                openFailed_ = false;
                return true;
            }
        } else {
            VLOGE(kTag, "%s: not a usable database (%s) and it could not be moved aside",
                  path_.c_str(), f.reason.c_str());
        }
    }
    if (!openFailed_) {
        VLOGE(kTag, "%s: cannot open the store: %s; the game goes on in memory", path_.c_str(),
              f.reason.c_str());
    }
    reason_ = f.reason;
    error_ = f.reason;
    errorCode_ = f.code;
    errorErrno_ = f.sysErrno;
    openFailed_ = true;
    return false;
}

bool Store::openReadOnly(const Failure& cause, Failure& why) {
    bool ok = tryOpen(path_, Access::ReadOnly, why);
    // Without write access SQLite may not be able to make the journal's shared memory; a file
    // whose journal holds nothing is then read as it is.
    if (!ok && !why.broken && journalEmpty(path_)) ok = tryOpen(path_, Access::Immutable, why);
    if (!ok) {
        if (!why.broken) {
            VLOGE(kTag, "%s: cannot be opened for writing (%s) nor read (%s)", path_.c_str(),
                  cause.reason.c_str(), why.reason.c_str());
        }
        return false;
    }
    readOnly_ = true;
    openFailed_ = false;
    error_ = cause.reason;
    errorCode_ = cause.code;
    errorErrno_ = cause.sysErrno;
    VLOGE(kTag,
          "%s: cannot be opened for writing (%s); the save is read and this run's writes are "
          "kept in memory and retried",
          path_.c_str(), cause.reason.c_str());
    report(troubleOf(cause.code, cause.sysErrno), cause.reason);
    return true;
}

bool Store::reopenWritable() {
    // The read-only connection keeps answering until a writable one is there.
    sqlite3* db = db_;
    sqlite3_stmt* stmts[3] = {getStmt_, putStmt_, removeStmt_};
    db_ = nullptr;
    getStmt_ = putStmt_ = removeStmt_ = nullptr;
    Failure f;
    if (tryOpenWritable(path_, f)) {
        for (sqlite3_stmt* st : stmts) sqlite3_finalize(st);
        sqlite3_close_v2(db);
        readOnly_ = false;
        VLOGI(kTag, "%s: can be written again", path_.c_str());
        return true;
    }
    db_ = db;
    getStmt_ = stmts[0];
    putStmt_ = stmts[1];
    removeStmt_ = stmts[2];
    return false;
}

Store::Trouble Store::troubleOf(int code, int sysErrno) {
    int primary = code & 0xff;
    if (primary == SQLITE_FULL || sysErrno == ENOSPC || sysErrno == EDQUOT)
        return Trouble::Unusable;
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH ||
        sysErrno == EROFS || sysErrno == EACCES || sysErrno == EPERM)
        return Trouble::Unwritable;
    return Trouble::Unusable;
}

void Store::readOpenFault() {
    if (openFaultRead_) return;
    openFaultRead_ = true;
    const char* env = std::getenv("VORN_STORE_OPEN_FAULT");
    if (!env || !*env) return;
    std::string text = env;
    size_t colon = text.find(':');
    std::string kind = text.substr(0, colon);
    long long to = 0;
    char extra = 0;
    bool toOk = colon == std::string::npos ||
                (std::sscanf(text.c_str() + colon + 1, "%lld%c", &to, &extra) == 1 && to > 1);
    if ((kind != "full" && kind != "readonly") || !toOk) {
        VLOGW(kTag, "VORN_STORE_OPEN_FAULT=%s: not full|readonly[:TO]; ignored", env);
        return;
    }
    openFault_ = kind == "full" ? OpenFault::Full : OpenFault::ReadOnly;
    openFaultTo_ = colon == std::string::npos ? 0 : to;
}

bool Store::tryOpenWritable(const std::string& path, Failure& why) {
    why = Failure();
    ++openAttempts_;
    // A replay's planned answers take effect at their attempt.
    if (const FaultPlan::Change* p = openPlan_.take(openAttempts_)) {
        openPlanCode_ = p->code;
        openPlanErrno_ = p->sysErrno;
    }
    if (openPlanCode_) {
        // The file answered so when the run was recorded; the disk is not touched.
        why.code = openPlanCode_;
        why.sysErrno = openPlanErrno_;
        why.reason = std::string("journal mode: ") + sqlite3_errstr(why.code) + " (as recorded)";
        // The plan is the script's (a recording of this run writes its line as it was given),
        // not the file's: not told.
        return false;
    }
    bool ok = false;
    if (openFault_ != OpenFault::None && (!openFaultTo_ || openAttempts_ < openFaultTo_)) {
        // As there, the file is not even created.
        const bool full = openFault_ == OpenFault::Full;
        why.code = full ? SQLITE_FULL : SQLITE_CANTOPEN;
        why.sysErrno = full ? ENOSPC : EROFS;
        why.reason = std::string("journal mode: ") + sqlite3_errstr(why.code) + " (test hook)";
    } else {
        ok = tryOpen(path, Access::ReadWrite, why);
        if (!ok && !why.broken && troubleOf(why.code, why.sysErrno) == Trouble::Unusable &&
            (why.code & 0xff) != SQLITE_FULL && why.sysErrno != ENOSPC) {
            // SQLite's errno is that of its last system call, often a look for a journal file;
            // the folder itself tells whether it can be written.
            if (int e = folderErrno(path)) why.sysErrno = e;
        }
    }
    // A damaged file is its content's answer, which a replay's copy of the save gives again.
    if (!ok && why.broken) return false;
    int code = ok ? 0 : (why.code ? why.code : SQLITE_CANTOPEN);
    int sysErrno = ok ? 0 : why.sysErrno;
    if (code != openAnswer_ || sysErrno != openAnswerErrno_) {
        openAnswer_ = code;
        openAnswerErrno_ = sysErrno;
        if (openObserver_) openObserver_(openAttempts_, code, sysErrno);
    }
    return ok;
}

// ---------------------------------------------------------------- fault plans

bool Store::FaultPlan::add(long long at, int code, int sysErrno, long long attemptsMade) {
    long long after = changes.size() > next ? changes.back().at : attemptsMade;
    if (at <= after) return false;
    // A plan wholly taken is forgotten, so a long replay does not keep its past.
    if (next == changes.size()) clear();
    changes.push_back(Change{at, code, sysErrno});
    return true;
}

const Store::FaultPlan::Change* Store::FaultPlan::take(long long attempt) {
    const Change* last = nullptr;
    while (next < changes.size() && changes[next].at <= attempt) last = &changes[next++];
    return last;
}

bool Store::planOpenFault(long long at, int sqliteCode, int sysErrno) {
    return openPlan_.add(at, sqliteCode, sysErrno, openAttempts_);
}

// ---------------------------------------------------------------- one open

bool Store::tryOpen(const std::string& path, Access access, Failure& why) {
    why = Failure();
    const bool writable = access == Access::ReadWrite;
    int rc = writable ? sqlite3_open_v2(path.c_str(), &db_,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                      : sqlite3_open_v2(readOnlyUri(path, access == Access::Immutable).c_str(),
                                        &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        why.reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        why.code = db_ ? sqlite3_extended_errcode(db_) : rc;
        why.sysErrno = db_ ? sqlite3_system_errno(db_) : 0;
        // SQLite opens files lazily, so a failure here is the file system's, not the content's.
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    applyBusyTimeout();

    auto fail = [&](const std::string& text, int code, int sysErrno = 0) {
        why.reason = text;
        why.code = code;
        why.sysErrno = sysErrno;
        int primary = code & 0xff;
        why.broken = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
        sqlite3_finalize(getStmt_);
        sqlite3_finalize(putStmt_);
        sqlite3_finalize(removeStmt_);
        getStmt_ = putStmt_ = removeStmt_ = nullptr;
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    };
    auto failed = [&](const char* step, int code) {
        return fail(std::string(step) + ": " + sqlite3_errmsg(db_), code,
                    sqlite3_system_errno(db_));
    };

    std::string mode = "wal";
    if (writable) {
        // The first statement reads the header: a file that is not a database fails here. It
        // writes too, so a full disk or a folder that cannot be written fails here as well.
        mode = pragmaText(db_, "PRAGMA journal_mode=WAL", rc);
        if (rc != SQLITE_OK) return failed("journal mode", rc);
        // A file the system lets us read only is opened read-only without an error.
        if (sqlite3_db_readonly(db_, "main") == 1)
            return fail("the file cannot be written", SQLITE_READONLY, EACCES);
    }
    // The full check: besides the pages, every index must match its table, or a lookup by key
    // would miss a value that is there.
    std::string check = pragmaText(db_, "PRAGMA integrity_check", rc);
    if (rc != SQLITE_OK) return failed("integrity check", rc);
    if (writable && check != "ok" && onlyIndexFaults(db_)) {
        VLOGW(kTag, "%s: an index does not match its table (%s); rebuilding the indexes",
              path.c_str(), check.c_str());
        char* err = nullptr;
        rc = sqlite3_exec(db_, "REINDEX", nullptr, nullptr, &err);
        sqlite3_free(err);
        if (rc == SQLITE_OK) {
            check = pragmaText(db_, "PRAGMA integrity_check", rc);
            if (rc != SQLITE_OK) check = sqlite3_errmsg(db_);
        }
        if (check == "ok") VLOGI(kTag, "%s: indexes rebuilt", path.c_str());
    }
    if (check != "ok") return fail("integrity check: " + check, SQLITE_CORRUPT);
    if (!writable) {
        // Reading needs the table only; a file without it holds no save.
        rc = sqlite3_prepare_v3(db_, kGetSql, -1, SQLITE_PREPARE_PERSISTENT, &getStmt_, nullptr);
        if (rc != SQLITE_OK) return failed("statement", rc);
        VLOGI(kTag, "%s: opened read-only", path.c_str());
        return true;
    }
    if (mode != "wal") {
        // WAL needs shared memory beside the file; without it a rollback journal with full
        // syncs still keeps every committed set.
        VLOGW(kTag, "%s: journal mode is \"%s\", not wal; syncing every commit", path.c_str(),
              mode.c_str());
        pragmaText(db_, "PRAGMA synchronous=FULL", rc);
    } else {
        pragmaText(db_, "PRAGMA synchronous=NORMAL", rc);
    }
    if (rc != SQLITE_OK) return failed("synchronous", rc);

    char* err = nullptr;
    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string text = std::string("schema: ") + (err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        return fail(text, rc, sqlite3_system_errno(db_));
    }
    struct {
        const char* sql;
        sqlite3_stmt** stmt;
    } statements[] = {{kGetSql, &getStmt_}, {kPutSql, &putStmt_}, {kRemoveSql, &removeStmt_}};
    for (auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            // A table "kv" of another shape: the file is ours by name but not usable.
            return fail(std::string("statement: ") + sqlite3_errmsg(db_), SQLITE_CORRUPT);
        }
    }
    VLOGI(kTag, "%s: opened", path.c_str());
    return true;
}

std::string Store::moveAside(const std::string& path) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%" PRId64, Device::instance().nowSeconds());
    std::string base = path + ".broken-" + stamp;
    std::string aside = base;
    for (int n = 1; fileExists(aside) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        VLOGE(kTag, "%s: cannot move aside: %s", path.c_str(), std::strerror(errno));
        return "";
    }
    // The journal files belong to the broken file: left in place, SQLite would replay them
    // into the fresh store.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::string from = path + suffix;
        if (fileExists(from) && std::rename(from.c_str(), (aside + suffix).c_str()) != 0) {
            VLOGW(kTag, "%s: cannot move aside: %s", from.c_str(), std::strerror(errno));
            std::remove(from.c_str());
        }
    }
    return aside;
}

bool Store::ensureOpen() {
    if (db_) return true;
    // A failed open is retried by retry() (each minute), not at every get.
    if (openFailed_) return false;
    std::string dir = Files::instance().writableDir();
    if (dir.empty()) {
        VLOGE(kTag, "no writable directory set; the store is not opened");
        openFailed_ = true;
        blind_ = true;
        report(Trouble::Unusable, "no writable directory");
        return false;
    }
    return open(dir + kFileName);
}

void Store::applyBusyTimeout() {
    if (db_)
        sqlite3_busy_timeout(db_, kept_.empty() ? busyMs_ : std::min(busyMs_, kTroubledBusyMs));
}

void Store::setBusyTimeout(int ms) {
    VCHECK(ms >= 0, return );
    busyMs_ = ms;
    applyBusyTimeout();
}

// ---------------------------------------------------------------- trouble

void Store::setTroubleHandler(TroubleHandler handler) {
    handler_ = std::move(handler);
    for (int k = 0; k < 2; ++k) {
        if (pendingReport_[k] && handler_ && !reported_[k]) {
            pendingReport_[k] = false;
            reported_[k] = true;
            handler_(pendingKind_[k], pendingDetail_[k]);
        }
    }
}

void Store::report(Trouble kind, const std::string& detail) {
    int k = slotOf(kind);
    if (reported_[k]) return;
    if (!handler_) {
        // The first cause is the one told.
        if (!pendingReport_[k]) {
            pendingReport_[k] = true;
            pendingKind_[k] = kind;
            pendingDetail_[k] = detail;
        }
        return;
    }
    reported_[k] = true;
    handler_(kind, detail);
}

// ---------------------------------------------------------------- kept values and faults

const Store::Write* Store::keptValue(const std::string& key) const {
    auto it = kept_.find(key);
    return it == kept_.end() ? nullptr : &it->second;
}

void Store::keep(const std::vector<Write>& unit) {
    if (unit.empty()) return;
    bool first = kept_.empty();
    // Only the last value of a key matters: the kept values are written in one transaction.
    for (const Write& w : unit) kept_[w.key] = w;
    if (first) {
        VLOGE(kTag, "%s: the file did not take \"%s\"%s (%s); kept in memory and retried",
              path_.c_str(), unit.front().key.c_str(), unit.size() > 1 ? " and its batch" : "",
              error_.empty() ? "no database" : error_.c_str());
    }
    applyBusyTimeout();
    report(troubleOf(errorCode_, errorErrno_), error_);
}

bool Store::planWriteFault(long long at, int sqliteCode, int sysErrno) {
    return faultPlan_.add(at, sqliteCode, sysErrno, attempts_);
}

void Store::readFileFault() {
    fileFault_ = 0;
    const char* env = std::getenv("VORN_STORE_FILE_FAULT");
    if (!env || !*env) return;
    std::string text = env;
    size_t colon = text.find(':');
    std::string kind = text.substr(0, colon);
    int code = kind == "full" ? SQLITE_FULL : kind == "locked" ? SQLITE_BUSY : 0;
    long long from = 0, to = 0;
    char extra = 0;
    int n = colon == std::string::npos
                ? 0
                : std::sscanf(text.c_str() + colon + 1, "%lld:%lld%c", &from, &to, &extra);
    if (!code || n < 1 || n > 2 || from < 1 || (n == 2 && to <= from)) {
        VLOGW(kTag, "VORN_STORE_FILE_FAULT=%s: not full|locked:FROM[:TO]; ignored", env);
        return;
    }
    fileFault_ = code;
    fileFaultFrom_ = from;
    fileFaultTo_ = n == 2 ? to : 0;
}

bool Store::faulted() {
    ++attempts_;
    // A replay's planned changes take effect at their attempt.
    if (const FaultPlan::Change* p = faultPlan_.take(attempts_)) {
        fault_ = p->code;
        faultErrno_ = p->sysErrno;
        faultAllowed_ = 0;
    }
    if (fault_) {
        if (faultAllowed_ > 0) {
            --faultAllowed_;
        } else {
            error_ = sqlite3_errstr(fault_);
            errorCode_ = fault_;
            errorErrno_ = faultErrno_;
            return true;
        }
    }
    if (fileFault_ < 0) readFileFault();
    if (fileFault_ && attempts_ >= fileFaultFrom_ && (!fileFaultTo_ || attempts_ < fileFaultTo_)) {
        error_ = sqlite3_errstr(fileFault_);
        errorCode_ = fileFault_;
        errorErrno_ = 0;
        return !wrote(false, fileFault_);
    }
    return false;
}

// ---------------------------------------------------------------- writing

bool Store::wrote(bool ok, int code) {
    int sysErrno = 0;
    if (ok) {
        code = 0;
    } else {
        if (code < 0) code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
        if (code == SQLITE_OK) code = SQLITE_ERROR;
        // The environment's file fault answers before SQLite is asked: no errno of its own.
        if (db_ && !(fileFault_ > 0 && code == fileFault_)) sysErrno = sqlite3_system_errno(db_);
    }
    if (code != fileAnswer_ || sysErrno != fileErrno_) {
        fileAnswer_ = code;
        fileErrno_ = sysErrno;
        if (observer_) observer_(attempts_, code, sysErrno);
    }
    return ok;
}

bool Store::run(const Write& w) {
    if (faulted()) return false;
    sqlite3_stmt* s = w.remove ? removeStmt_ : putStmt_;
    sqlite3_bind_text(s, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_TRANSIENT);
    if (!w.remove) {
        sqlite3_bind_int(s, 2, static_cast<int>(w.type));
        if (w.type == Type::String) {
            sqlite3_bind_text(s, 3, w.text.data(), static_cast<int>(w.text.size()),
                              SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(s, 3, w.number);
        }
    }
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (!wrote(rc == SQLITE_DONE, rc)) {
        error_ = sqlite3_errmsg(db_);
        errorCode_ = sqlite3_extended_errcode(db_);
        errorErrno_ = sqlite3_system_errno(db_);
        return false;
    }
    countWrite();
    return true;
}

bool Store::writeWithKept(const std::vector<Write>& unit) {
    if (!db_ || protectSave_ || readOnly_) return false;
    if (faulted() || !wrote(exec("BEGIN IMMEDIATE"))) return false;
    bool ok = true;
    for (const auto& [key, w] : kept_) {
        if (!(ok = run(w))) break;
    }
    for (size_t i = 0; ok && i < unit.size(); ++i) ok = run(unit[i]);
    if (ok && !faulted() && wrote(exec("COMMIT"))) {
        countWrite();
        if (!kept_.empty()) {
            VLOGI(kTag, "%s: %zu kept values stored after all", path_.c_str(), kept_.size());
            kept_.clear();
            applyBusyTimeout();
        }
        return true;
    }
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    return false;
}

bool Store::retry() {
    if (depth_ > 0) return kept_.empty();  // the batch's commit retries
    // The save was read: once the file can be written, it takes this run's values.
    if (readOnly_ && !reopenWritable()) return false;
    if (!db_) {
        if (path_.empty() || !reopen()) return false;
        if (blind_) {
            // The game has shown values the file did not give. A save in the file is one the
            // player never saw this run: it stays as it is, and this run's values stay in
            // memory. A file without keys takes them.
            sqlite3_stmt* st = nullptr;
            bool hasKeys = true;
            if (sqlite3_prepare_v2(db_, "SELECT EXISTS (SELECT 1 FROM kv)", -1, &st, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW) {
                hasKeys = sqlite3_column_int(st, 0) != 0;
            }
            sqlite3_finalize(st);
            if (hasKeys) {
                protectSave_ = true;
                VLOGW(kTag,
                      "%s: opens now, but holds a save this run never read: it is left as it is "
                      "and this run's %zu values stay in memory",
                      path_.c_str(), kept_.size());
                return false;
            }
            blind_ = false;
        }
    }
    if (kept_.empty()) return true;
    if (protectSave_) return false;
    return writeWithKept({});
}

void Store::step(float dt) {
    if (kept_.empty() && !(openFailed_ && !path_.empty() && !protectSave_)) {
        retryClock_ = 0;
        return;
    }
    if (protectSave_) return;
    retryClock_ += dt;
    if (retryClock_ < kRetrySeconds) return;
    retryClock_ = 0;
    retry();
}

sqlite3* Store::db() {
    return ensureOpen() ? db_ : nullptr;
}

bool Store::put(const Write& w) {
    if (depth_ > 0) {
        if (deferred_) {
            // The first write of a deferred batch starts its transaction.
            deferred_ = false;
            startTransaction();
        }
        batch_.push_back(w);
        if (!inTransaction_ || batchFailed_) return false;
        if (!run(w)) {
            // The rest of the batch is not run: after some failures SQLite has already rolled
            // the transaction back, and the next statements would each commit alone.
            batchFailed_ = true;
            return false;
        }
        return true;
    }
    if (!ensureOpen() || blind_ || protectSave_ || readOnly_) {
        keep({w});
        return false;
    }
    if (!kept_.empty()) {
        // The next write retries the kept ones, in one transaction with them.
        if (writeWithKept({w})) return true;
        keep({w});
        return false;
    }
    if (run(w)) return true;
    keep({w});
    return false;
}

void Store::countWrite() {
    if (killAt_ < 0) {
        const char* env = std::getenv("VORN_STORE_KILL_AT");
        killAt_ = env ? std::strtoll(env, nullptr, 10) : 0;
        if (killAt_ < 0) killAt_ = 0;
    }
    ++writes_;
    if (killAt_ > 0 && writes_ == killAt_) {
        // A crash right here: nothing after this write point reaches the file.
        std::fprintf(stderr, "Store: killed after write point %lld\n", writes_);
        _exit(kKilledStatus);
    }
}

bool Store::exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        error_ = err ? err : sqlite3_errstr(rc);
        errorCode_ = sqlite3_extended_errcode(db_);
        errorErrno_ = sqlite3_system_errno(db_);
        // While writes are kept every retry would say the same.
        if (kept_.empty()) VLOGE(kTag, "%s: %s failed: %s", path_.c_str(), sql, error_.c_str());
        sqlite3_free(err);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- batches

bool Store::begin() {
    ++depth_;
    if (depth_ > 1) return deferred_ || inTransaction_;
    batch_.clear();
    batchFailed_ = false;
    inTransaction_ = false;
    return startTransaction();
}

bool Store::beginDeferred() {
    ++depth_;
    if (depth_ > 1) return deferred_ || inTransaction_;
    batch_.clear();
    batchFailed_ = false;
    inTransaction_ = false;
    deferred_ = true;
    return true;
}

bool Store::startTransaction() {
    const bool opened = ensureOpen();
    // Opening closes what was open before, which marks a batch still open as deferred: it
    // begins here.
    deferred_ = false;
    if (!opened || blind_ || protectSave_ || readOnly_) return false;
    // IMMEDIATE takes the write lock now, so the batch's sets cannot fail half-way for it.
    inTransaction_ = !faulted() && wrote(exec("BEGIN IMMEDIATE"));
    if (!inTransaction_) return false;
    // Values kept from earlier go first, in the same transaction.
    for (const auto& [key, w] : kept_) {
        if (!run(w)) {
            batchFailed_ = true;
            break;
        }
    }
    return !batchFailed_;
}

bool Store::commit() {
    VCHECK(depth_ > 0, return false);
    if (--depth_ > 0) return true;
    if (deferred_) {
        // Nothing was written: nothing to commit.
        deferred_ = false;
        return true;
    }
    std::vector<Write> unit;
    unit.swap(batch_);
    bool began = inTransaction_;
    inTransaction_ = false;
    if (began && !batchFailed_) {
        if (!faulted() && wrote(exec("COMMIT"))) {
            countWrite();
            if (!kept_.empty()) {
                VLOGI(kTag, "%s: %zu kept values stored after all", path_.c_str(), kept_.size());
                kept_.clear();
                applyBusyTimeout();
            }
            return true;
        }
    }
    // The batch is kept whole, never half: what its transaction wrote is rolled back.
    if (db_ && !sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    batchFailed_ = false;
    keep(unit);
    return false;
}

// ---------------------------------------------------------------- values

bool Store::fetch(const std::string& key, Type want, std::string& text, int64_t& number) {
    // A value of the open batch or one kept for a retry is the newest (a healthy batch's
    // values are in its transaction too, where the read below finds them as well).
    if (const Write* w = newest(key)) {
        if (w->remove) return false;
        if (w->type != want) {
            VLOGW(kTag, "%s: \"%s\" holds a %s, asked for a %s; using the default", path_.c_str(),
                  key.c_str(), typeName(static_cast<int>(w->type)),
                  typeName(static_cast<int>(want)));
            return false;
        }
        text = w->text;
        number = w->number;
        return true;
    }
    if (!ensureOpen() || blind_) return false;
    sqlite3_stmt* s = getStmt_;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    bool found = false;
    if (rc == SQLITE_ROW) {
        int type = sqlite3_column_int(s, 0);
        int storage = sqlite3_column_type(s, 1);
        if (type != static_cast<int>(want)) {
            VLOGW(kTag, "%s: \"%s\" holds a %s, asked for a %s; using the default", path_.c_str(),
                  key.c_str(), typeName(type), typeName(static_cast<int>(want)));
        } else if (want == Type::String) {
            if (storage == SQLITE_TEXT || storage == SQLITE_BLOB) {
                const void* p =
                    storage == SQLITE_TEXT ? sqlite3_column_text(s, 1) : sqlite3_column_blob(s, 1);
                int n = sqlite3_column_bytes(s, 1);
                text.assign(p ? static_cast<const char*>(p) : "", static_cast<size_t>(n));
                found = true;
            } else {
                VLOGW(kTag, "%s: \"%s\" is not stored as text; using the default", path_.c_str(),
                      key.c_str());
            }
        } else if (storage != SQLITE_INTEGER) {
            VLOGW(kTag, "%s: \"%s\" is not stored as a number; using the default", path_.c_str(),
                  key.c_str());
        } else {
            number = sqlite3_column_int64(s, 1);
            found = true;
        }
    } else if (rc != SQLITE_DONE) {
        VLOGE(kTag, "%s: cannot read \"%s\": %s; using the default", path_.c_str(), key.c_str(),
              sqlite3_errmsg(db_));
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return found;
}

bool Store::getBool(const std::string& key, bool def) {
    std::string text;
    int64_t n = 0;
    if (!fetch(key, Type::Bool, text, n)) return def;
    if (n != 0 && n != 1) {
        VLOGW(kTag, "%s: \"%s\" holds %" PRId64 ", not a boolean; using the default", path_.c_str(),
              key.c_str(), n);
        return def;
    }
    return n != 0;
}

int32_t Store::getInt(const std::string& key, int32_t def) {
    std::string text;
    int64_t n = 0;
    if (!fetch(key, Type::Int, text, n)) return def;
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
        VLOGW(kTag, "%s: \"%s\" holds %" PRId64 ", outside 32 bits; using the default",
              path_.c_str(), key.c_str(), n);
        return def;
    }
    return static_cast<int32_t>(n);
}

int64_t Store::getInt64(const std::string& key, int64_t def) {
    std::string text;
    int64_t n = 0;
    if (!fetch(key, Type::Int, text, n)) return def;
    return n;
}

std::string Store::getString(const std::string& key, const std::string& def) {
    std::string text;
    int64_t n = 0;
    if (!fetch(key, Type::String, text, n)) return def;
    return text;
}

bool Store::setBool(const std::string& key, bool value) {
    return put(Write{key, Type::Bool, std::string(), value ? 1 : 0, false});
}

bool Store::setInt(const std::string& key, int32_t value) {
    return put(Write{key, Type::Int, std::string(), value, false});
}

bool Store::setInt64(const std::string& key, int64_t value) {
    return put(Write{key, Type::Int, std::string(), value, false});
}

bool Store::setString(const std::string& key, const std::string& value) {
    return put(Write{key, Type::String, value, 0, false});
}

const Store::Write* Store::newest(const std::string& key) const {
    for (auto it = batch_.rbegin(); it != batch_.rend(); ++it) {
        if (it->key == key) return &*it;
    }
    return keptValue(key);
}

Store::StoredType Store::typeOf(const std::string& key) {
    if (const Write* w = newest(key)) {
        if (w->remove) return StoredType::None;
        switch (w->type) {
            case Type::Bool:
                return StoredType::Bool;
            case Type::Int:
                return StoredType::Int;
            case Type::String:
                return StoredType::String;
        }
    }
    if (!ensureOpen() || blind_) return StoredType::None;
    sqlite3_stmt* s = getStmt_;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    StoredType out = StoredType::None;
    if (sqlite3_step(s) == SQLITE_ROW) {
        switch (sqlite3_column_int(s, 0)) {
            case static_cast<int>(Type::Bool):
                out = StoredType::Bool;
                break;
            case static_cast<int>(Type::Int):
                out = StoredType::Int;
                break;
            case static_cast<int>(Type::String):
                out = StoredType::String;
                break;
            default:
                break;
        }
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return out;
}

bool Store::has(const std::string& key) {
    if (const Write* w = newest(key)) return !w->remove;
    if (!ensureOpen() || blind_) return false;
    sqlite3_stmt* s = getStmt_;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        VLOGE(kTag, "%s: cannot read \"%s\": %s", path_.c_str(), key.c_str(), sqlite3_errmsg(db_));
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_ROW;
}

bool Store::remove(const std::string& key) {
    Write w;
    w.key = key;
    w.remove = true;
    return put(w);
}

std::vector<std::string> Store::keys() {
    std::set<std::string> out;
    if (ensureOpen() && !blind_) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_, "SELECT key FROM kv ORDER BY key", -1, &s, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            const void* p = sqlite3_column_text(s, 0);
            out.emplace(p ? static_cast<const char*>(p) : "",
                        static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_DONE) {
            VLOGE(kTag, "%s: cannot list the keys: %s", path_.c_str(), sqlite3_errmsg(db_));
        }
        sqlite3_finalize(s);
    }
    // Values kept in memory (and the open batch's) count as stored.
    for (const auto& kv : kept_) {
        if (kv.second.remove) {
            out.erase(kv.first);
        } else {
            out.insert(kv.first);
        }
    }
    for (const Write& w : batch_) {
        if (w.remove) {
            out.erase(w.key);
        } else {
            out.insert(w.key);
        }
    }
    return std::vector<std::string>(out.begin(), out.end());
}

}  // namespace engine
