// Store benchmarks: one committed set through engine::Store against a bare SQLite upsert of the
// same value (same pragmas, same table, a prepared statement), each in a file of its own in a
// temporary folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/Store.h"

namespace fs = std::filesystem;

namespace {

// mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
// buffer. An empty result means no folder was made, and both benchmarks check for it.
std::string tempDir() {
    std::string tmpl = (fs::temp_directory_path() / "vorn-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return "";
    return tmpl;
}

void BM_StoreSetInt(benchmark::State& state) {
    engine::setLogLevel(engine::LogLevel::Warn);
    std::string dir = tempDir();
    engine::Store& store = engine::Store::instance();
    if (dir.empty() || !store.open(dir + "/store.sqlite")) {
        state.SkipWithError("cannot open the store");
        return;
    }
    // The value changes on each pass, so no set repeats the one before it.
    int32_t v = 0;
    for (auto _ : state) {
        if (!store.setInt("money", ++v)) state.SkipWithError("set failed");
    }
    // Close comes before the removal, so the database files are no longer open when their folder
    // goes.
    store.close();
    fs::remove_all(dir);
}
BENCHMARK(BM_StoreSetInt)->Unit(benchmark::kMicrosecond);

void BM_BareSqliteUpsert(benchmark::State& state) {
    std::string dir = tempDir();
    sqlite3* db = nullptr;
    if (dir.empty() || sqlite3_open(std::string(dir + "/raw.sqlite").c_str(), &db) != SQLITE_OK) {
        // sqlite3_open can leave a handle even when it fails, so it is closed here too; closing a
        // null handle does nothing.
        state.SkipWithError("cannot open sqlite");
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                 nullptr, nullptr, nullptr);
    // The first pass inserts the row and later ones take the ON CONFLICT branch. With no explicit
    // transaction, each step commits by itself.
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT (key) "
                       "DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &put, nullptr);
    int32_t v = 0;
    for (auto _ : state) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying, which suits a literal; 5 is
        // its length in bytes.
        sqlite3_bind_text(put, 1, "money", 5, SQLITE_STATIC);
        sqlite3_bind_int(put, 2, 1);
        sqlite3_bind_int64(put, 3, ++v);
        if (sqlite3_step(put) != SQLITE_DONE) state.SkipWithError("upsert failed");
        // A stepped statement must be reset before its parameters can be bound again.
        sqlite3_reset(put);
    }
    // sqlite3_close refuses a connection that still has unfinalized statements, so the statement
    // goes first.
    sqlite3_finalize(put);
    sqlite3_close(db);
    fs::remove_all(dir);
}
BENCHMARK(BM_BareSqliteUpsert)->Unit(benchmark::kMicrosecond);

}  // namespace
