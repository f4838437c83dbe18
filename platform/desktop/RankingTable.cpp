/*
 * Keeps one row per board in the store's SQLite database and lets a new value replace the old one
 * only when it is higher. Both public methods first go through openTable(), which borrows the
 * store's connection and makes sure that the table exists. Failures are logged and come back as
 * false or an empty map.
 */
#include "platform/desktop/RankingTable.h"

#include <sqlite3.h>

#include "engine/Log.h"
#include "engine/Store.h"

namespace platform {
namespace desktop {
namespace {

const char* kTag = "Ranking";

// Runs on each call, so it still works after the store has opened another database; an existing
// table is left alone. The connection stays the store's and must not be closed here.
sqlite3* openTable() {
    engine::Store& store = engine::Store::instance();
    sqlite3* db = store.db();
    if (!db) {
        VLOGE(kTag, "%s: no database for the ranking table", store.path().c_str());
        return nullptr;
    }
    char* error = nullptr;
    if (sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS desktop_ranking ("
                     "board TEXT PRIMARY KEY NOT NULL, best INTEGER NOT NULL)",
                     nullptr, nullptr, &error) != SQLITE_OK) {
        VLOGE(kTag, "%s: cannot create the ranking table: %s", store.path().c_str(),
              error ? error : "?");
        // SQLite allocated the message, so SQLite's own function has to free it.
        sqlite3_free(error);
        return nullptr;
    }
    return db;
}

}  // namespace

bool RankingTable::report(const std::string& board, int64_t value) {
    sqlite3* db = openTable();
    if (!db) return false;
    sqlite3_stmt* stmt = nullptr;
    // One statement both inserts and updates: with a best of 40, reporting 25 keeps 40 and
    // reporting 55 stores 55.
    const char* sql =
        "INSERT INTO desktop_ranking (board, best) VALUES (?1, ?2) "
        "ON CONFLICT(board) DO UPDATE SET best = max(best, excluded.best)";
    bool ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
              sqlite3_bind_text(stmt, 1, board.c_str(), static_cast<int>(board.size()),
                                SQLITE_TRANSIENT) == SQLITE_OK &&
              sqlite3_bind_int64(stmt, 2, value) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok) {
        VLOGE(kTag, "%s: cannot store the %s ranking: %s", engine::Store::instance().path().c_str(),
              board.c_str(), sqlite3_errmsg(db));
    }
    // Also right after a failed prepare: stmt is then null, which SQLite ignores.
    sqlite3_finalize(stmt);
    return ok;
}

std::map<std::string, int64_t> RankingTable::best() {
    std::map<std::string, int64_t> out;
    sqlite3* db = openTable();
    if (!db) return out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT board, best FROM desktop_ranking", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        VLOGE(kTag, "%s: cannot read the ranking: %s", engine::Store::instance().path().c_str(),
              sqlite3_errmsg(db));
        return out;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* board = sqlite3_column_text(stmt, 0);
        // SQLite's text lasts only until the next step, so the map's key takes a copy.
        if (board) out[reinterpret_cast<const char*>(board)] = sqlite3_column_int64(stmt, 1);
    }
    sqlite3_finalize(stmt);
    return out;
}

}  // namespace desktop
}  // namespace platform
