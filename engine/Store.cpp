#include "engine/Store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <unistd.h>

#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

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

bool fileExists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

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
    depth_ = 0;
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
    path_.clear();
    openFailed_ = false;
    setFailureLogged_ = false;
}

bool Store::open(const std::string& path) {
    close();
    VCHECK(!path.empty(), openFailed_ = true; return false);
    path_ = path;
    std::string reason;
    bool broken = false;
    if (tryOpen(path, reason, broken)) return true;
    if (broken) {
        std::string aside = moveAside(path);
        if (!aside.empty()) {
            VLOGE(kTag, "%s: not a usable database (%s); moved aside to %s, starting a fresh store",
                  path.c_str(), reason.c_str(), aside.c_str());
            if (tryOpen(path, reason, broken)) return true;
        } else {
            VLOGE(kTag, "%s: not a usable database (%s) and it could not be moved aside",
                  path.c_str(), reason.c_str());
        }
    }
    VLOGE(kTag, "%s: cannot open the store: %s; values read as their defaults", path.c_str(),
          reason.c_str());
    openFailed_ = true;
    return false;
}

bool Store::tryOpen(const std::string& path, std::string& reason, bool& broken) {
    broken = false;
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        // SQLite opens files lazily, so a failure here is the file system's, not the content's.
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);

    auto fail = [&](const std::string& why, int code) {
        reason = why;
        int primary = code & 0xff;
        broken = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
        sqlite3_finalize(getStmt_);
        sqlite3_finalize(putStmt_);
        sqlite3_finalize(removeStmt_);
        getStmt_ = putStmt_ = removeStmt_ = nullptr;
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    };

    // The first statement reads the header: a file that is not a database fails here.
    std::string mode = pragmaText(db_, "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK) return fail(std::string("journal mode: ") + sqlite3_errmsg(db_), rc);
    std::string check = pragmaText(db_, "PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) return fail(std::string("quick check: ") + sqlite3_errmsg(db_), rc);
    if (check != "ok") return fail("quick check: " + check, SQLITE_CORRUPT);
    if (mode != "wal") {
        // WAL needs shared memory beside the file; without it a rollback journal with full
        // syncs still keeps every committed set.
        VLOGW(kTag, "%s: journal mode is \"%s\", not wal; syncing every commit", path.c_str(),
              mode.c_str());
        pragmaText(db_, "PRAGMA synchronous=FULL", rc);
    } else {
        pragmaText(db_, "PRAGMA synchronous=NORMAL", rc);
    }
    if (rc != SQLITE_OK) return fail(std::string("synchronous: ") + sqlite3_errmsg(db_), rc);

    char* err = nullptr;
    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string why = std::string("schema: ") + (err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        return fail(why, rc);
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
    std::snprintf(stamp, sizeof stamp, "%" PRId64, static_cast<int64_t>(Device::instance().now()));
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
    if (openFailed_) return false;
    std::string dir = Files::instance().writableDir();
    if (dir.empty()) {
        VLOGE(kTag, "no writable directory set; the store is not opened");
        openFailed_ = true;
        return false;
    }
    return open(dir + kFileName);
}

sqlite3* Store::db() {
    return ensureOpen() ? db_ : nullptr;
}

bool Store::put(const std::string& key, Type type, const std::string& text, int64_t number) {
    if (!ensureOpen()) {
        // The reason was logged when opening failed; one line more says sets are lost, not
        // one for every set of the frame loop.
        if (!setFailureLogged_) {
            VLOGE(kTag, "%s: cannot store \"%s\" (nor later values): no database", path_.c_str(),
                  key.c_str());
            setFailureLogged_ = true;
        }
        return false;
    }
    sqlite3_stmt* s = putStmt_;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, static_cast<int>(type));
    if (type == Type::String) {
        sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_int64(s, 3, number);
    }
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        VLOGE(kTag, "%s: cannot store \"%s\": %s", path_.c_str(), key.c_str(), sqlite3_errmsg(db_));
        return false;
    }
    countWrite();
    return true;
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
        VLOGE(kTag, "%s: %s failed: %s", path_.c_str(), sql, err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool Store::begin() {
    if (!ensureOpen()) return false;
    ++depth_;
    if (depth_ > 1) return true;
    // IMMEDIATE takes the write lock now, so the batch's sets cannot fail half-way for it.
    inTransaction_ = exec("BEGIN IMMEDIATE");
    return inTransaction_;
}

bool Store::commit() {
    VCHECK(depth_ > 0, return false);
    if (--depth_ > 0) return true;
    if (!inTransaction_) return db_ != nullptr;
    inTransaction_ = false;
    if (exec("COMMIT")) {
        countWrite();
        return true;
    }
    // A commit that failed leaves the transaction open: end it, so that later sets do not join a
    // batch nobody will commit.
    VLOGE(kTag, "%s: a batch could not be committed; its values are not stored", path_.c_str());
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    return false;
}

bool Store::fetch(const std::string& key, Type want, std::string& text, int64_t& number) {
    if (!ensureOpen()) return false;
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

std::string Store::getString(const std::string& key, const std::string& def) {
    std::string text;
    int64_t n = 0;
    if (!fetch(key, Type::String, text, n)) return def;
    return text;
}

bool Store::setBool(const std::string& key, bool value) {
    return put(key, Type::Bool, std::string(), value ? 1 : 0);
}

bool Store::setInt(const std::string& key, int32_t value) {
    return put(key, Type::Int, std::string(), value);
}

bool Store::setString(const std::string& key, const std::string& value) {
    return put(key, Type::String, value, 0);
}

Store::StoredType Store::typeOf(const std::string& key) {
    if (!ensureOpen()) return StoredType::None;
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
    if (!ensureOpen()) return false;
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
    if (!ensureOpen()) return false;
    sqlite3_stmt* s = removeStmt_;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        VLOGE(kTag, "%s: cannot remove \"%s\": %s", path_.c_str(), key.c_str(),
              sqlite3_errmsg(db_));
        return false;
    }
    countWrite();
    return true;
}

std::vector<std::string> Store::keys() {
    std::vector<std::string> out;
    if (!ensureOpen()) return out;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key FROM kv ORDER BY key", -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const void* p = sqlite3_column_text(s, 0);
        out.emplace_back(p ? static_cast<const char*>(p) : "",
                         static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) {
        VLOGE(kTag, "%s: cannot list the keys: %s", path_.c_str(), sqlite3_errmsg(db_));
    }
    sqlite3_finalize(s);
    return out;
}

}  // namespace engine
