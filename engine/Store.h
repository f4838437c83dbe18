// Store: the persistent key-value store of the saved game: booleans, 32-bit integers and
// strings under string keys, in one SQLite database in the writable directory. A set outside a
// batch is committed at once (WAL journal, synchronous NORMAL, one prepared upsert), so a value
// whose set returned survives a crash of the process. A batch (begin(), the sets, commit(), or a
// `Store::Batch` scope) makes the writes of one player action one transaction: a crash keeps all
// of them or none. Batches nest: an inner batch joins the outer one, and only the outermost
// commit writes. Values keep their type: a value stored under
// another type than the one asked for (or out of range, or written by another program in
// another shape) is logged and reads as the caller's default.
//
// Ownership and lifecycle: one process-wide context, `Store::instance()`, created on first use;
// it closes its database at exit. It opens the database lazily, at the first get or set, in
// the writable directory of `Files` (file "vorn.sqlite"), unless open() named another file
// before. Opening checks the file (its header, the full integrity check of its pages and
// indexes, that the journal really is WAL); an index that no longer matches its table is
// rebuilt (REINDEX); a file that is still not a usable database is moved aside, with its
// journal files, to "<file>.broken-<seconds since 1970>" with a log line naming it, and a fresh
// store starts. Thread: main thread only (a connection must not cross fork()).
//
// When the disk is full, the database is locked by another process or the store cannot be
// opened at all, nothing the game sets is lost: a write that fails is kept in memory (a batch
// whole, never half), gets answer the kept values, and every kept write is retried in one
// transaction at the next write and each minute of frames (step()), until the file takes
// them. A save that can be read but not written when the store opens (a full disk, a folder
// that cannot be written: the journal mode cannot be set) is opened read-only: gets answer the
// save, every write is kept, and each minute of frames tries the file for writing again. A
// save that could not be read when the game started is never written over: if it
// becomes readable later in the run, the run's values stay in memory and the file keeps the
// save the game never saw (a fresh file, without keys, takes them). Each kind of trouble is
// reported once per run to the trouble handler, which the game turns into a native alert.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Store {
  public:
    static Store& instance();

    // Opens (or reopens) the store at `path`. False when no database could be opened there even
    // after moving a broken file aside; gets then answer their defaults and sets fail.
    bool open(const std::string& path);
    // Closes the database; the next get or set opens the default file again.
    void close();
    // The database file in use ("" before the first open).
    const std::string& path() const { return path_; }

    bool getBool(const std::string& key, bool def = false);
    int32_t getInt(const std::string& key, int32_t def = 0);
    // A 64-bit integer (points in time: seconds since 1970). It shares the integer type with
    // getInt(): a row written by setInt() (every 32-bit value of an older save) reads here as
    // the same number; a value beyond 32 bits read through getInt() is logged and reads as that
    // caller's default.
    int64_t getInt64(const std::string& key, int64_t def = 0);
    std::string getString(const std::string& key, const std::string& def = "");

    // Each set writes and commits one value; false (logged) when it could not be stored.
    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int32_t value);
    bool setInt64(const std::string& key, int64_t value);
    bool setString(const std::string& key, const std::string& value);

    bool has(const std::string& key);
    // The type a key is stored with; None when it is absent or the store cannot be read.
    enum class StoredType { None, Bool, Int, String };
    StoredType typeOf(const std::string& key);
    bool remove(const std::string& key);
    // Every key, sorted (for tools and the automation interface).
    std::vector<std::string> keys();

    // --- batches
    // Starts a batch, or joins the one already open (depth + 1). False when no database is open
    // (the sets of the batch then fail as they would alone) or the transaction could not start
    // (logged; the sets then commit one by one). Each begin() needs its commit().
    bool begin();
    // The same for a batch that may well write nothing (a frame's): its transaction starts at
    // its first write, so a batch without writes costs nothing and is no write point. Batches
    // begun inside it join it.
    bool beginDeferred();
    // Ends one level of batching; the outermost commit writes the transaction. False when the
    // commit failed: the batch is rolled back and logged, so none of its values is stored. A
    // commit without a begin is a programmer error (asserted, answers false).
    bool commit();
    // How many batches are open (0: every set commits at once).
    int batchDepth() const { return depth_; }

    // A scope that is one batch: begins when made, commits at the end of the scope (or at an
    // explicit commit()). Not copyable.
    class Batch {
      public:
        Batch() : store_(Store::instance()) { store_.begin(); }
        // A deferred batch (beginDeferred()).
        struct Deferred {};
        explicit Batch(Deferred) : store_(Store::instance()) { store_.beginDeferred(); }
        ~Batch() { commit(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Commits now (once); false when the store's commit failed.
        bool commit() {
            if (done_) return ok_;
            done_ = true;
            ok_ = store_.commit();
            return ok_;
        }

      private:
        Store& store_;
        bool done_ = false;
        bool ok_ = false;
    };

    // --- the kill-at-write hook (tests of crash safety)
    // A write point is a committed transaction (a set outside a batch, or a batch's commit) or a
    // statement written inside a batch. writePoints() counts them since the process started.
    // With setKillAfterWrite(n), n > 0, the process ends at once with _exit(kKilledStatus) right
    // after the n-th write point from now, as a crash would (no destructor, no flush); 0 turns
    // it off. The environment variable VORN_STORE_KILL_AT=n asks for the n-th write point of
    // the process.
    static constexpr int kKilledStatus = 86;
    void setKillAfterWrite(long long n) { killAt_ = n > 0 ? writes_ + n : 0; }
    long long writePoints() const { return writes_; }

    // The open connection, for tables of other owners in the same file (the desktop stand-in's
    // ranking table); null when none could be opened.
    sqlite3* db();

    // --- trouble: writes kept in memory, retries, reports
    enum class Trouble {
        // The store could not be opened, or a write failed (full disk, locked file): the game
        // goes on in memory.
        Unusable,
        // The file was not a usable database and was moved aside (detail: its new name): the
        // game starts a new park.
        Damaged,
        // As Unusable, but the cause is a file or folder that cannot be written (read-only),
        // which free space would not cure.
        Unwritable,
    };
    using TroubleHandler = std::function<void(Trouble, const std::string& detail)>;
    // The handler hears once per process that the save cannot be kept (Unusable or Unwritable,
    // whichever came first) and once that it was damaged (a trouble seen before a handler exists
    // is handed to it when it is set). Called on the main thread, inside the get or set that met
    // the trouble.
    void setTroubleHandler(TroubleHandler handler);
    // Keys whose last write is kept in memory because the file did not take it.
    size_t keptCount() const { return kept_.size(); }
    // Whether the save is open for reading only (it could not be opened for writing).
    bool readOnly() const { return readOnly_; }
    // Retries now: opens the file if it could not be opened, then writes every kept value in
    // one transaction. True when nothing is kept any more.
    bool retry();
    // Advances the retry clock by `dt` seconds of frames (the stage calls it every frame);
    // retries once a minute while anything is kept or the file could not be opened.
    void step(float dt);
    static constexpr float kRetrySeconds = 60;
    // How long a write waits for another process's lock, in milliseconds (default 2000; while
    // writes are kept, retries wait at most kTroubledBusyMs, so no frame stalls for long).
    void setBusyTimeout(int ms);
    static constexpr int kTroubledBusyMs = 100;

    // --- the write-fault hook (tests of a full disk or a locked file)
    // With a SQLite result code (SQLITE_FULL, SQLITE_BUSY...), every write of the store (a
    // statement, the start or the commit of a transaction) fails as if SQLite had answered it,
    // after the first `allowed` writes from now succeed; 0 turns the fault off.
    // 0 also ends the open fault below.
    void setWriteFault(int sqliteCode, int allowed = 0) {
        fault_ = sqliteCode;
        faultAllowed_ = allowed;
        faultErrno_ = 0;
        if (!sqliteCode) setOpenFault(OpenFault::None);
    }

    // --- the open-fault hook (tests of a full disk or a read-only folder at start; tests run as
    // root, whom a read-only mode does not stop)
    // While set, opening the file for writing fails as it would there, at the journal mode, with
    // SQLITE_FULL (errno ENOSPC) or SQLITE_CANTOPEN (errno EROFS), and creates no file. Reading
    // still works, so the store opens an existing save read-only. The environment variable
    // VORN_STORE_OPEN_FAULT=full|readonly[:TO] sets it for the process (read at the first open;
    // with TO, open-for-writing attempts from TO on are let through, as a disk that was cleared);
    // setWriteFault(0) ends it too. It stands in for the file system: the open observer below
    // hears its answers as the file's own.
    enum class OpenFault { None, Full, ReadOnly };
    void setOpenFault(OpenFault fault) {
        openFault_ = fault;
        openFaultTo_ = 0;
        openFaultRead_ = true;
    }

    // --- open-for-writing attempts and the file's answers to them (recordings)
    // Every try at opening the file for writing (the first open, a retry's reopening, a fresh
    // file after a damaged one was moved aside) is one attempt, counted since the process
    // started.
    long long openAttempts() const { return openAttempts_; }
    // The observer hears when the file's answer to an open-for-writing attempt changes: `code`
    // SQLite's result code of the first attempt that failed (or failed otherwise than the one
    // before) and `sysErrno` the system's errno that, with it, names the cause (a full disk, a
    // folder that cannot be written), 0 and 0 for the first that opened again. A file whose
    // content is not a database is not told (a replay reads the same content). Called on the
    // main thread, inside the open.
    using OpenObserver = std::function<void(long long attempt, int code, int sysErrno)>;
    void setOpenObserver(OpenObserver observer) { openObserver_ = std::move(observer); }
    // A recording's replay: from open-for-writing attempt `at` on (as openAttempts() will count
    // it), every such attempt fails with `sqliteCode` and `sysErrno` without touching the disk
    // (not told to the open observer: the plan is the script's), or opens as usual again for 0.
    // Changes are taken in order; false when `at` is not after the attempts made and the changes
    // already planned. The plan outlives setOpenFault() and setWriteFault(0).
    bool planOpenFault(long long at, int sqliteCode, int sysErrno = 0);
    void clearOpenFaultPlan() {
        openPlan_.clear();
        openPlanCode_ = openPlanErrno_ = 0;
    }

    // --- write attempts and the file's own answers (recordings)
    // Every write the store tries (a statement, the start or the commit of a transaction) is one
    // attempt, counted since the process started, whether it succeeded or not.
    long long writeAttempts() const { return attempts_; }
    // Hears when the file's own answers change: `code` is SQLite's extended result code of the
    // first attempt that failed (or of one that failed otherwise than the one before) and
    // `sysErrno` the system's errno with it, 0 for the first that succeeded again. Faults of the
    // write-fault hook are the test's, not the file's, and are not told. Called on the main
    // thread, inside the write. Null turns it off.
    using WriteObserver = std::function<void(long long attempt, int code, int sysErrno)>;
    void setWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }
    // The write-fault hook on a plan (a recording's replay): from attempt `at` on (as
    // writeAttempts() will count it), every write fails with `sqliteCode`, or succeeds again
    // for 0, the failures saying `sysErrno` as the system's errno. Planned changes are taken in
    // order; false when `at` is not after the attempts already made and the changes already
    // planned.
    // The plan outlives setWriteFault() (a replayed script's own `store fault off` must not
    // drop the file's failures planned after it) and close(); this forgets it (tests).
    bool planWriteFault(long long at, int sqliteCode, int sysErrno = 0);
    void clearWriteFaultPlan() { faultPlan_.clear(); }
    // The environment variable VORN_STORE_FILE_FAULT=full|locked:FROM[:TO] (tests of a real
    // failure) makes the file itself answer attempts FROM to TO-1 (to the end without TO) as a
    // full disk or another process's lock does: unlike the write-fault hook, the store and its
    // write observer take these answers as the file's own.

  private:
    Store() = default;
    ~Store();
    bool ensureOpen();
    // Why an open failed: the text, whether the content (not the file system) is at fault, and
    // SQLite's extended result code and the system's errno of the failing step.
    struct Failure {
        std::string reason;
        bool broken = false;
        int code = 0;
        int sysErrno = 0;
    };
    // How a file is opened: for writing, read-only (SQLite may still create the journal's
    // shared memory), or immutable (nothing beside the file is touched; only for a file without
    // a journal to read).
    enum class Access { ReadWrite, ReadOnly, Immutable };
    // One attempt at opening `path` and checking it. On failure the connection is closed and
    // `why` says why.
    bool tryOpen(const std::string& path, Access access, Failure& why);
    // After `cause` kept the file from opening for writing: opens it read-only; false when it
    // cannot be read either (`why` then says why).
    bool openReadOnly(const Failure& cause, Failure& why);
    // In read-only mode: opens the file for writing, keeping the read-only connection until that
    // works. True when the store can write again.
    bool reopenWritable();
    // The trouble a failure of this kind is.
    static Trouble troubleOf(int code, int sysErrno);
    void readOpenFault();
    // Renames a broken file (and its journal files) to "<path>.broken-<time>"; the new name, or
    // "" when it could not be moved.
    static std::string moveAside(const std::string& path);
    enum class Type { Bool = 0, Int = 1, String = 2 };
    // One write: a set, or a removal.
    struct Write {
        std::string key;
        Type type = Type::String;
        std::string text;
        int64_t number = 0;
        bool remove = false;
    };
    bool put(const Write& w);
    bool fetch(const std::string& key, Type want, std::string& text, int64_t& number);
    // A kept value for `key`, or null.
    const Write* keptValue(const std::string& key) const;
    // The open batch's last write of `key`, else its kept value, else null.
    const Write* newest(const std::string& key) const;
    // Runs one write's statement; false (with `error_`) when it failed.
    bool run(const Write& w);
    // Writes `unit` and everything kept before it in one transaction; false (nothing of it
    // written) when the file did not take it.
    bool writeWithKept(const std::vector<Write>& unit);
    // Keeps `unit` (one set, or a whole batch) for a retry, and reports the trouble.
    void keep(const std::vector<Write>& unit);
    void report(Trouble kind, const std::string& detail);
    // Opens the file again after a failed open (the retries); false while it cannot be used.
    bool reopen();
    void applyBusyTimeout();
    // Counts one write point and ends the process when the hook asks for it.
    void countWrite();
    bool exec(const char* sql);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* getStmt_ = nullptr;
    sqlite3_stmt* putStmt_ = nullptr;
    sqlite3_stmt* removeStmt_ = nullptr;
    std::string path_;
    bool openFailed_ = false;
    // Starts the outermost batch's transaction (and writes the kept values first); false when
    // no database is open or it cannot start.
    bool startTransaction();
    int depth_ = 0;               // open batches
    bool inTransaction_ = false;  // the outermost begin() started a transaction
    bool deferred_ = false;       // a deferred batch is open and has not written yet
    long long writes_ = 0;
    long long killAt_ = -1;  // -1: not read from the environment yet

    // The writes the file did not take, the last of each key (all are written in one
    // transaction, so a batch among them is never half written); gets answer them.
    std::map<std::string, Write> kept_;
    std::vector<Write> batch_;  // the writes of the open batch
    bool batchFailed_ = false;  // a statement of the open batch failed
    // The first use could not read the file: this run shows values the save does not hold, so
    // reads answer kept values or defaults, and a save found later is not written over.
    bool blind_ = false;
    bool protectSave_ = false;  // a save was found after a blind start: never written this run
    bool readOnly_ = false;     // the save is open for reading only: every write is kept
    float retryClock_ = 0;
    int busyMs_ = 2000;
    int fault_ = 0;
    int faultAllowed_ = 0;
    // Counts one write attempt; whether the write-fault hook (or the file fault of the
    // environment) fails it (setting `error_`).
    bool faulted();
    // The file's answer to an attempt the hook let through, told to the write observer when it
    // changes; answers `ok`. `code` is the failure's result code (-1: the connection's last).
    bool wrote(bool ok, int code = -1);
    void readFileFault();
    long long attempts_ = 0;
    // A replay's planned answers to a kind of attempt (writes, opens for writing), in order.
    struct FaultPlan {
        struct Change {
            long long at;
            int code;
            int sysErrno;
        };
        std::vector<Change> changes;
        size_t next = 0;  // the first change not taken yet
        // Plans `code` and `sysErrno` from attempt `at` on; false when `at` is not after
        // `attemptsMade` and the changes not taken yet.
        bool add(long long at, int code, int sysErrno, long long attemptsMade);
        // Takes the changes due at `attempt`: the last of them, or null when none was due.
        const Change* take(long long attempt);
        void clear() {
            changes.clear();
            next = 0;
        }
    };
    FaultPlan faultPlan_;
    int faultErrno_ = 0;  // the errno the write-fault hook's failures say
    WriteObserver observer_;
    int fileAnswer_ = 0;  // the result code of the file's last answer (0: it wrote)
    int fileErrno_ = 0;   // and its errno
    int fileFault_ = -1;  // the environment's file fault (-1: not read yet, 0: none)
    long long fileFaultFrom_ = 0, fileFaultTo_ = 0;
    OpenFault openFault_ = OpenFault::None;
    long long openFaultTo_ = 0;   // the first attempt the open fault lets through (0: none)
    bool openFaultRead_ = false;  // the environment was read
    // One open-for-writing attempt: the plan's or the open fault's failure, or a real open
    // (its errno made the folder's where that names the cause better); the observer is told
    // when the answer changes.
    bool tryOpenWritable(const std::string& path, Failure& why);
    long long openAttempts_ = 0;
    FaultPlan openPlan_;
    int openPlanCode_ = 0, openPlanErrno_ = 0;  // the plan's answer now (0: open as usual)
    OpenObserver openObserver_;
    int openAnswer_ = 0, openAnswerErrno_ = 0;  // the file's last answer told (0: it opened)
    std::string error_;                         // why the last statement failed
    int errorCode_ = 0;                         // its extended result code
    int errorErrno_ = 0;                        // and the system's errno
    std::string reason_;                        // why the file could not be opened
    TroubleHandler handler_;
    // Two slots: 0 the save cannot be kept (Unusable, Unwritable), 1 Damaged.
    static int slotOf(Trouble kind) { return kind == Trouble::Damaged ? 1 : 0; }
    bool reported_[2] = {false, false};       // handed to the handler
    bool pendingReport_[2] = {false, false};  // seen before a handler existed
    Trouble pendingKind_[2] = {Trouble::Unusable, Trouble::Damaged};
    std::string pendingDetail_[2];
};

}  // namespace engine
