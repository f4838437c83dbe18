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
// before. Opening checks the file (its header, a quick check of its pages, that the journal
// really is WAL); a file that is not a usable database is moved aside, with its journal files,
// to "<file>.broken-<seconds since 1970>" with a log line, and a fresh store starts. Thread:
// main thread only (a connection must not cross fork()).
#pragma once

#include <cstdint>
#include <string>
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
    std::string getString(const std::string& key, const std::string& def = "");

    // Each set writes and commits one value; false (logged) when it could not be stored.
    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int32_t value);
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

  private:
    Store() = default;
    ~Store();
    bool ensureOpen();
    // One attempt at opening `path` and checking it. On failure the connection is closed,
    // `reason` says why and `broken` tells whether the content (not the file system) is at fault.
    bool tryOpen(const std::string& path, std::string& reason, bool& broken);
    // Renames a broken file (and its journal files) to "<path>.broken-<time>"; the new name, or
    // "" when it could not be moved.
    static std::string moveAside(const std::string& path);
    enum class Type { Bool = 0, Int = 1, String = 2 };
    bool put(const std::string& key, Type type, const std::string& text, int64_t number);
    bool fetch(const std::string& key, Type want, std::string& text, int64_t& number);
    // Counts one write point and ends the process when the hook asks for it.
    void countWrite();
    bool exec(const char* sql);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* getStmt_ = nullptr;
    sqlite3_stmt* putStmt_ = nullptr;
    sqlite3_stmt* removeStmt_ = nullptr;
    std::string path_;
    bool openFailed_ = false;
    bool setFailureLogged_ = false;
    int depth_ = 0;               // open batches
    bool inTransaction_ = false;  // the outermost begin() started a transaction
    long long writes_ = 0;
    long long killAt_ = -1;  // -1: not read from the environment yet
};

}  // namespace engine
