// The persistent key-value store: typed values and their defaults, what a crash leaves behind,
// and files that are not databases.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace fs = std::filesystem;
using engine::Store;

namespace {

struct LogLine {
    engine::LogLevel level;
    std::string tag;
    std::string text;
};

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vorn-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/save.sqlite";
        engine::setLogSink(
            [this](engine::LogLevel level, const std::string& tag, const std::string& text) {
                std::lock_guard<std::mutex> lock(logMutex_);
                log_.push_back({level, tag, text});
            });
    }
    void TearDown() override {
        Store::instance().close();
        Store::instance().setWriteFault(0);
        engine::setLogSink(nullptr);
        fs::remove_all(dir_);
    }

    // Lines of level Warn or above tagged "Store" that contain every one of `parts`.
    int countLog(std::initializer_list<std::string> parts) {
        std::lock_guard<std::mutex> lock(logMutex_);
        int n = 0;
        for (const LogLine& l : log_) {
            if (l.tag != "Store" || l.level < engine::LogLevel::Warn) continue;
            bool all = true;
            for (const std::string& p : parts) all = all && l.text.find(p) != std::string::npos;
            n += all;
        }
        return n;
    }
    void clearLog() {
        std::lock_guard<std::mutex> lock(logMutex_);
        log_.clear();
    }

    static std::string pragma(const char* sql) {
        sqlite3* db = Store::instance().db();
        if (!db) return "<no db>";
        sqlite3_stmt* s = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                if (!out.empty()) out += "\n";
                const unsigned char* t = sqlite3_column_text(s, 0);
                out += t ? reinterpret_cast<const char*>(t) : "";
            }
        }
        sqlite3_finalize(s);
        return out;
    }

    static void writeBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<std::string> brokenCopies() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::string name = e.path().filename().string();
            if (name.rfind("save.sqlite.broken-", 0) == 0) out.push_back(e.path().string());
        }
        return out;
    }

    std::string dir_;
    std::string path_;
    std::mutex logMutex_;
    std::vector<LogLine> log_;
};

TEST_F(StoreTest, ValuesOfEveryTypeSurviveAReopen) {
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path_));
    const std::string nul("a\0b", 3);
    const std::string large(200000, 'x');
    ASSERT_TRUE(s.setBool("t", true));
    ASSERT_TRUE(s.setBool("f", false));
    const int32_t ints[] = {INT32_MIN, -1, 0, 1, INT32_MAX};
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(s.setInt("i" + std::to_string(i), ints[i]));
    ASSERT_TRUE(s.setString("empty", ""));
    ASSERT_TRUE(s.setString("ja", "端末の日時が正しくありません"));
    ASSERT_TRUE(s.setString("nul", nul));
    ASSERT_TRUE(s.setString("large", large));
    ASSERT_TRUE(s.setString("", "empty key"));

    s.close();
    ASSERT_TRUE(s.open(path_));
    EXPECT_TRUE(s.getBool("t", false));
    EXPECT_FALSE(s.getBool("f", true));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.getInt("i" + std::to_string(i), 42), ints[i]) << i;
    EXPECT_EQ(s.getString("empty", "def"), "");
    EXPECT_EQ(s.getString("ja"), "端末の日時が正しくありません");
    EXPECT_EQ(s.getString("nul"), nul);
    EXPECT_EQ(s.getString("large"), large);
    EXPECT_EQ(s.getString(""), "empty key");
    EXPECT_EQ(countLog({}), 0);
}

TEST_F(StoreTest, MissingKeysReadAsTheDefaultSilently) {
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path_));
    EXPECT_TRUE(s.getBool("nothing", true));
    EXPECT_FALSE(s.getBool("nothing", false));
    EXPECT_EQ(s.getInt("nothing", -7), -7);
    EXPECT_EQ(s.getString("nothing", "0"), "0");
    EXPECT_FALSE(s.has("nothing"));
    EXPECT_EQ(countLog({}), 0);
}

TEST_F(StoreTest, AValueOfAnotherTypeIsLoggedAndReadsAsTheDefault) {
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path_));
    ASSERT_TRUE(s.setBool("flag", true));
    ASSERT_TRUE(s.setInt("count", 1));
    ASSERT_TRUE(s.setString("money", "1"));

    EXPECT_EQ(s.getInt("flag", 5), 5);
    EXPECT_EQ(s.getString("flag", "d"), "d");
    EXPECT_FALSE(s.getBool("count", false));
    EXPECT_EQ(s.getString("count", "d"), "d");
    EXPECT_FALSE(s.getBool("money", false));
    EXPECT_EQ(s.getInt("money", 5), 5);
    EXPECT_EQ(countLog({"\"flag\"", path_}), 2);
    EXPECT_EQ(countLog({"\"count\"", path_}), 2);
    EXPECT_EQ(countLog({"\"money\"", path_}), 2);

    // A set of another type replaces the value and its type.
    ASSERT_TRUE(s.setString("count", "now text"));
    EXPECT_EQ(s.getString("count"), "now text");
    EXPECT_EQ(s.getInt("count", 9), 9);
}

TEST_F(StoreTest, ValuesWrittenBehindTheStoresBackReadAsTheDefault) {
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path_));
    ASSERT_TRUE(s.setInt("seed", 1));  // creates the table
    sqlite3* db = s.db();
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv VALUES ('wide', 1, 4294967296);"
                           "INSERT INTO kv VALUES ('texty', 1, 'twelve');"
                           "INSERT INTO kv VALUES ('two', 0, 2);"
                           "INSERT INTO kv VALUES ('null', 2, NULL);"
                           "INSERT INTO kv VALUES ('odd', 9, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(s.getInt("wide", 3), 3);
    EXPECT_EQ(s.getInt("texty", 3), 3);
    EXPECT_TRUE(s.getBool("two", true));
    EXPECT_EQ(s.getString("null", "d"), "d");
    EXPECT_EQ(s.getInt("odd", 3), 3);
    for (const char* key : {"wide", "texty", "two", "null", "odd"}) {
        EXPECT_EQ(countLog({std::string("\"") + key + "\""}), 1) << key;
    }
}

TEST_F(StoreTest, HasRemoveAndSortedKeys) {
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path_));
    ASSERT_TRUE(s.setInt("b", 1));
    ASSERT_TRUE(s.setBool("a", false));
    ASSERT_TRUE(s.setString("c", ""));
    EXPECT_TRUE(s.has("a"));
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(s.remove("b"));
    EXPECT_TRUE(s.remove("never there"));
    EXPECT_FALSE(s.has("b"));
    EXPECT_EQ(s.getInt("b", 4), 4);
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(StoreTest, RunsInWalModeWithNormalSync) {
    ASSERT_TRUE(Store::instance().open(path_));
    EXPECT_EQ(pragma("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(pragma("PRAGMA synchronous"), "1");  // NORMAL
}

TEST_F(StoreTest, OpensLazilyInTheWritableDirectory) {
    std::string before = engine::Files::instance().writableDir();
    engine::Files::instance().setWritableDir(dir_);
    Store& s = Store::instance();
    s.close();
    EXPECT_TRUE(s.setInt("lazy", 3));
    EXPECT_EQ(s.path(), dir_ + "/vorn.sqlite");
    EXPECT_TRUE(fs::exists(dir_ + "/vorn.sqlite"));
    s.close();
    if (!before.empty()) engine::Files::instance().setWritableDir(before);
}

// The frame's batch is open when the store first opens (lazily, inside the frame): the opening
// must not lose count of it, and what the frame wrote commits with it.
TEST_F(StoreTest, ABatchOpenWhenTheStoreOpensLazilyCommitsItsWrites) {
    std::string before = engine::Files::instance().writableDir();
    engine::Files::instance().setWritableDir(dir_);
    Store& s = Store::instance();
    s.close();
    for (bool deferred : {true, false}) {
        SCOPED_TRACE(deferred ? "deferred batch" : "batch");
        s.close();
        clearLog();
        {
            std::unique_ptr<Store::Batch> frame =
                deferred ? std::make_unique<Store::Batch>(Store::Batch::Deferred{})
                         : std::make_unique<Store::Batch>();
            EXPECT_TRUE(s.setInt("first", 1));
            EXPECT_TRUE(s.setInt("second", 2));
            EXPECT_EQ(s.batchDepth(), 1);
            EXPECT_TRUE(frame->commit());
        }
        EXPECT_EQ(s.batchDepth(), 0);
        {
            std::lock_guard<std::mutex> lock(logMutex_);
            for (const LogLine& l : log_) EXPECT_NE(l.tag, "Check") << l.text;
        }
        s.close();
        EXPECT_EQ(s.getInt("first"), 1);
        EXPECT_EQ(s.getInt("second"), 2);
        s.remove("first");
        s.remove("second");
    }
    s.close();
    if (!before.empty()) engine::Files::instance().setWritableDir(before);
}

TEST_F(StoreTest, AnUnopenableLocationGivesDefaultsAndFailedSets) {
    Store& s = Store::instance();
    EXPECT_FALSE(s.open(dir_ + "/missing/dir/save.sqlite"));
    EXPECT_EQ(s.getInt("x", 11), 11);
    EXPECT_EQ(s.getString("x", "d"), "d");
    EXPECT_FALSE(s.setInt("x", 1));
    // The failed set is not lost: the game goes on with it in memory.
    EXPECT_EQ(s.getInt("x", 11), 1);
    EXPECT_TRUE(s.has("x"));
    EXPECT_EQ(s.keys(), std::vector<std::string>{"x"});
    EXPECT_EQ(s.keptCount(), 1u);
    EXPECT_EQ(s.db(), nullptr);
    EXPECT_GE(countLog({"missing/dir/save.sqlite"}), 1);
}

// A valid store of `n` keys whose values fill several pages, closed again.
std::string makeStoreBytes(const std::string& path, int n) {
    Store& s = Store::instance();
    s.open(path);
    for (int i = 0; i < n; ++i)
        s.setString("key" + std::to_string(i), std::string(300, 'a' + i % 26));
    s.close();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST_F(StoreTest, AFileThatIsNotADatabaseIsMovedAsideAndAFreshStoreStarts) {
    std::string random;
    uint32_t x = 12345;
    for (int i = 0; i < 8192; ++i) {
        x = x * 1103515245u + 12345u;
        random.push_back(static_cast<char>(x >> 24));
    }
    const std::string valid = makeStoreBytes(dir_ + "/valid.sqlite", 200);
    ASSERT_GT(valid.size(), 8192u);
    fs::remove(dir_ + "/valid.sqlite-wal");
    fs::remove(dir_ + "/valid.sqlite-shm");

    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"random bytes", random},
        {"a text file", "this is not a database\n"},
        {"a header only", valid.substr(0, 100)},
        {"truncated to half", valid.substr(0, valid.size() / 2)},
        {"a damaged first page",
         valid.substr(0, 100) + random.substr(0, 4000) + valid.substr(4100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        for (const std::string& b : brokenCopies()) fs::remove(b);
        fs::remove(path_);
        writeBytes(path_, c.bytes);

        Store& s = Store::instance();
        ASSERT_TRUE(s.open(path_));
        EXPECT_EQ(countLog({path_, "moved aside"}), 1);
        std::vector<std::string> aside = brokenCopies();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), c.bytes);
        EXPECT_EQ(s.getString("key1", "fresh"), "fresh");
        EXPECT_TRUE(s.setInt("after", 1));
        EXPECT_EQ(s.getInt("after"), 1);
        EXPECT_EQ(pragma("PRAGMA integrity_check"), "ok");
        s.close();
    }
}

TEST_F(StoreTest, TheJournalOfABrokenFileGoesAsideWithIt) {
    // A store whose main file was destroyed while its journal holds one later commit: replayed
    // into the fresh store, that commit would bring pages of the old file into the new one.
    makeStoreBytes(path_, 200);
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path_));
    sqlite3_wal_autocheckpoint(s.db(), 0);
    ASSERT_TRUE(s.setString("key150", "changed"));
    std::string wal = readBytes(path_ + "-wal");
    ASSERT_FALSE(wal.empty());
    s.close();
    writeBytes(path_, std::string(4096, 'g'));
    writeBytes(path_ + "-wal", wal);

    ASSERT_TRUE(s.open(path_));
    EXPECT_EQ(s.getString("key150", "fresh"), "fresh");
    EXPECT_EQ(pragma("PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(s.setInt("after", 1));
    int journals = 0;
    for (const std::string& b : brokenCopies()) {
        if (b.size() > 4 && b.compare(b.size() - 4, 4, "-wal") == 0) {
            ++journals;
            EXPECT_EQ(readBytes(b), wal);
        }
    }
    EXPECT_EQ(journals, 1);
}

// The text written beside counter value v: lengths vary so that some values need overflow pages.
std::string textFor(int32_t v) {
    return std::string(static_cast<size_t>(50 + (v * 37) % 3000), static_cast<char>('a' + v % 26)) +
           "#" + std::to_string(v);
}

TEST_F(StoreTest, EveryAcknowledgedSetSurvivesAKilledWriter) {
    const int kRounds = 24;
    int32_t counter = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Store::instance().close();  // a connection must not cross fork()
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int32_t start = counter + 1;
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            engine::setLogSink(nullptr);
            engine::setLogLevel(engine::LogLevel::Error);
            Store& s = Store::instance();
            if (!s.open(path_)) _exit(2);
            if (!s.setInt("round" + std::to_string(round), start)) _exit(3);
            for (int32_t v = start;; ++v) {
                if (!s.setInt("counter", v) || !s.setString("text", textFor(v))) _exit(3);
                if (write(fds[1], &v, sizeof v) != static_cast<ssize_t>(sizeof v)) _exit(4);
            }
        }
        ::close(fds[1]);
        // Kill after a varying number of acknowledgements, so that the kill lands at different
        // points of a write.
        const int wanted = 1 + (round * 29) % 97;
        int32_t last = 0;
        int got = 0;
        while (got < wanted) {
            int32_t v;
            ssize_t n = read(fds[0], &v, sizeof v);
            if (n != static_cast<ssize_t>(sizeof v)) break;
            last = v;
            ++got;
        }
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        for (int32_t v; read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v);) last = v;
        ::close(fds[0]);
        ASSERT_GE(got, 1);

        Store& s = Store::instance();
        ASSERT_TRUE(s.open(path_));
        EXPECT_EQ(pragma("PRAGMA integrity_check"), "ok");
        counter = s.getInt("counter", -1);
        // The set after the last acknowledgement may have been committed too.
        ASSERT_TRUE(counter == last || counter == last + 1) << counter << " after ack " << last;
        std::string text = s.getString("text");
        if (counter == last) {
            EXPECT_EQ(text, textFor(last));
        } else {
            EXPECT_TRUE(text == textFor(last) || text == textFor(counter)) << text;
        }
        for (int r = 0; r <= round; ++r) {
            EXPECT_TRUE(s.has("round" + std::to_string(r))) << r;
        }
        EXPECT_TRUE(brokenCopies().empty());
    }
    EXPECT_GT(counter, kRounds);
}

// A batch's values are visible to the writer at once and reach the file together at the outer
// commit; nested batches join the outer one; a set outside a batch commits on its own.
TEST_F(StoreTest, ABatchCommitsItsSetsTogetherAndNestedBatchesJoinIt) {
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path_));
    // A second connection sees only what is committed.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    auto committed = [&](const char* key) {
        sqlite3_stmt* st = nullptr;
        std::string sql = std::string("SELECT value FROM kv WHERE key = '") + key + "'";
        sqlite3_prepare_v2(other, sql.c_str(), -1, &st, nullptr);
        std::string out = "(none)";
        if (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
        return out;
    };

    ASSERT_TRUE(s.setString("alone", "1"));
    EXPECT_EQ(committed("alone"), "1");
    {
        Store::Batch outer;
        EXPECT_EQ(s.batchDepth(), 1);
        ASSERT_TRUE(s.setString("money", "90"));
        {
            Store::Batch inner;
            EXPECT_EQ(s.batchDepth(), 2);
            ASSERT_TRUE(s.setInt("level", 2));
        }
        EXPECT_EQ(s.batchDepth(), 1);
        // The inner commit wrote nothing yet; the writer reads its own values.
        EXPECT_EQ(committed("level"), "(none)");
        EXPECT_EQ(committed("money"), "(none)");
        EXPECT_EQ(s.getInt("level"), 2);
        EXPECT_EQ(s.getString("money"), "90");
    }
    EXPECT_EQ(s.batchDepth(), 0);
    EXPECT_EQ(committed("money"), "90");
    EXPECT_EQ(committed("level"), "2");
    sqlite3_close(other);

    // A commit without a begin is refused and changes nothing.
    EXPECT_FALSE(s.commit());
    EXPECT_EQ(s.batchDepth(), 0);
    EXPECT_TRUE(s.setInt("after", 1));
    s.close();
    ASSERT_TRUE(s.open(path_));
    EXPECT_EQ(s.getInt("after"), 1);
}

// Write points: each set alone is one, a batch is one per statement plus its commit.
TEST_F(StoreTest, WritePointsCountCommitsAndStatementsInsideBatches) {
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path_));
    long long start = s.writePoints();
    s.setInt("a", 1);
    EXPECT_EQ(s.writePoints() - start, 1);
    {
        Store::Batch b;
        s.setInt("a", 2);
        s.setString("b", "x");
        s.remove("a");
        EXPECT_EQ(s.writePoints() - start, 4);
    }
    EXPECT_EQ(s.writePoints() - start, 5);
}

// The kill hook ends the writer at every write point of a batch of two values; after each kill
// the two are both stored or both absent.
TEST_F(StoreTest, AKillAtAnyWritePointOfABatchKeepsAllOrNothing) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("kill after write point " + std::to_string(n));
        Store::instance().close();  // a connection must not cross fork()
        fs::remove(path_);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            engine::setLogSink(nullptr);
            engine::setLogLevel(engine::LogLevel::Error);
            Store& s = Store::instance();
            if (!s.open(path_)) _exit(2);
            s.setKillAfterWrite(n);
            s.setString("before", "1");  // write point 1
            s.begin();
            s.setString("money", "90");  // 2
            s.setInt("level", 2);        // 3
            s.commit();                  // 4
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), Store::kKilledStatus);
        Store& s = Store::instance();
        ASSERT_TRUE(s.open(path_));
        EXPECT_EQ(s.getString("before"), "1");
        bool paid = s.has("money");
        EXPECT_EQ(paid, s.has("level"));
        EXPECT_EQ(paid, n == 4);
    }
}

// ---------------------------------------------------------------- a store that cannot write

// A second connection to the same file: what is really stored, and a lock of another process.
class Other {
  public:
    explicit Other(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~Other() { sqlite3_close(db_); }
    std::string value(const std::string& key) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string out = "(none)";
        if (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
        return out;
    }
    bool exec(const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Counts the troubles the store reports.
struct Troubles {
    int unusable = 0, damaged = 0, unwritable = 0;
    std::string damagedDetail;
    void install() {
        Store::instance().setTroubleHandler([this](Store::Trouble t, const std::string& detail) {
            if (t == Store::Trouble::Unusable) ++unusable;
            if (t == Store::Trouble::Unwritable) ++unwritable;
            if (t == Store::Trouble::Damaged) {
                ++damaged;
                damagedDetail = detail;
            }
        });
    }
    ~Troubles() { Store::instance().setTroubleHandler(nullptr); }
};

TEST_F(StoreTest, AFullDiskThatClearsLosesNothingAndABatchIsKeptWhole) {
    Store& s = Store::instance();
    Troubles troubles;
    troubles.install();
    ASSERT_TRUE(s.open(path_));
    ASSERT_TRUE(s.setString("money", "100"));
    Other other(path_);

    s.setWriteFault(SQLITE_FULL);
    EXPECT_FALSE(s.setString("money", "90"));
    {
        Store::Batch levelUp;
        s.setString("money", "75");
        s.setInt("level", 2);
    }
    EXPECT_FALSE(s.setBool("item_3", true));
    // The game goes on with its values; the file has none of them.
    EXPECT_EQ(s.getString("money"), "75");
    EXPECT_EQ(s.getInt("level"), 2);
    EXPECT_TRUE(s.getBool("item_3"));
    EXPECT_EQ(other.value("money"), "100");
    EXPECT_EQ(other.value("level"), "(none)");
    EXPECT_EQ(s.keptCount(), 3u);     // money's last value, level, item_3
    EXPECT_EQ(troubles.unusable, 1);  // told once, not once a write

    // Space again: the next write takes everything kept with it, in one transaction.
    s.setWriteFault(0);
    EXPECT_TRUE(s.setInt("tutorial", 3));
    EXPECT_EQ(s.keptCount(), 0u);
    EXPECT_EQ(other.value("money"), "75");
    EXPECT_EQ(other.value("level"), "2");
    EXPECT_EQ(other.value("item_3"), "1");
    EXPECT_EQ(other.value("tutorial"), "3");
    s.close();
    ASSERT_TRUE(s.open(path_));
    EXPECT_EQ(s.getString("money"), "75");
    EXPECT_EQ(s.getInt("level"), 2);
    EXPECT_EQ(troubles.unusable, 1);
}

TEST_F(StoreTest, ABatchWhoseCommitFailsIsRetriedWholeNeverHalf) {
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path_));
    Other other(path_);
    // The start and both statements succeed; the commit fails.
    s.setWriteFault(SQLITE_IOERR, 3);
    {
        Store::Batch b;
        EXPECT_TRUE(s.setString("money", "50"));
        EXPECT_TRUE(s.setInt("level", 7));
        EXPECT_FALSE(b.commit());
    }
    EXPECT_EQ(other.value("money"), "(none)");
    EXPECT_EQ(other.value("level"), "(none)");
    EXPECT_EQ(s.keptCount(), 2u);
    EXPECT_EQ(s.getString("money"), "50");
    // A retry that fails half-way leaves the file as it was.
    s.setWriteFault(SQLITE_IOERR, 2);  // BEGIN and the first kept value, then nothing
    EXPECT_FALSE(s.retry());
    EXPECT_EQ(other.value("money"), "(none)");
    EXPECT_EQ(s.keptCount(), 2u);
    // Each minute of frames retries without waiting for the next write.
    s.setWriteFault(0);
    s.step(30);
    EXPECT_EQ(s.keptCount(), 2u);
    s.step(30);
    EXPECT_EQ(s.keptCount(), 0u);
    EXPECT_EQ(other.value("money"), "50");
    EXPECT_EQ(other.value("level"), "7");
}

TEST_F(StoreTest, ALockedDatabaseThatIsReleasedLosesNothing) {
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path_));
    s.setBusyTimeout(50);
    ASSERT_TRUE(s.setString("money", "10"));
    Other other(path_);
    // Another process holds the write lock.
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    EXPECT_FALSE(s.setString("money", "20"));
    {
        Store::Batch b;
        s.setString("money", "35");
        s.setBool("human_history__4", true);
    }
    EXPECT_EQ(s.getString("money"), "35");
    EXPECT_EQ(s.keptCount(), 2u);
    ASSERT_TRUE(other.exec("ROLLBACK"));
    // The next action writes all of it.
    EXPECT_TRUE(s.setInt("around", 1));
    EXPECT_EQ(s.keptCount(), 0u);
    EXPECT_EQ(other.value("money"), "35");
    EXPECT_EQ(other.value("human_history__4"), "1");
    EXPECT_EQ(other.value("around"), "1");
    s.setBusyTimeout(2000);
}

TEST_F(StoreTest, ASaveThatCouldNotBeReadAtTheStartIsNeverWrittenOver) {
    struct Case {
        const char* what;
        bool saveAppears;  // a real save is found later, or a fresh file
    } cases[] = {{"a save appears", true}, {"a fresh file appears", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store& s = Store::instance();
        Troubles troubles;
        troubles.install();
        std::string dir = dir_ + "/later-" + std::to_string(c.saveAppears);
        std::string path = dir + "/save.sqlite";
        EXPECT_FALSE(s.open(path));  // the folder is not there yet
        EXPECT_EQ(troubles.unusable, 1);
        EXPECT_EQ(s.getString("money", "0"), "0");  // a new park
        EXPECT_FALSE(s.setString("money", "30"));
        EXPECT_FALSE(s.setInt("house_level_save_0", 2));

        fs::create_directories(dir);
        if (c.saveAppears) {
            Other real(path);
            real.exec(
                "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
            real.exec(
                "INSERT INTO kv VALUES ('money', 2, '999999'), ('house_level_save_0', 1, 40)");
        }
        s.step(Store::kRetrySeconds);
        EXPECT_NE(s.db(), nullptr);
        // Later writes and reads of this run stay with this run's park.
        EXPECT_EQ(s.setString("money", "31"), !c.saveAppears);
        EXPECT_EQ(s.getString("money"), "31");
        EXPECT_EQ(s.getInt("house_level_save_0"), 2);
        EXPECT_EQ(s.getBool("push", true), true);
        Other look(path);
        if (c.saveAppears) {
            EXPECT_EQ(look.value("money"), "999999");
            EXPECT_EQ(look.value("house_level_save_0"), "40");
            EXPECT_EQ(s.keptCount(), 2u);
        } else {
            EXPECT_EQ(look.value("money"), "31");
            EXPECT_EQ(look.value("house_level_save_0"), "2");
            EXPECT_EQ(s.keptCount(), 0u);
        }
        s.close();
    }
}

// A save that can be read but not written when the store opens (a full disk, a folder that
// cannot be written, through the open-fault hook): the save is read, told once with its cause,
// every write waits in memory (a batch whole) and the file keeps the save until it can be
// written; then the retry stores exactly this run's writes.
TEST_F(StoreTest, ASaveThatCannotBeWrittenAtTheStartIsReadAndTakesTheRunsWritesOnceItCan) {
    struct Case {
        const char* what;
        Store::OpenFault fault;
        int unusable, unwritable;
    } cases[] = {{"full disk", Store::OpenFault::Full, 1, 0},
                 {"read-only folder", Store::OpenFault::ReadOnly, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store& s = Store::instance();
        fs::remove(path_);
        ASSERT_TRUE(s.open(path_));
        ASSERT_TRUE(s.setString("money", "12345"));
        ASSERT_TRUE(s.setInt("tutorial", 5));
        ASSERT_TRUE(s.setInt("house_level_save_0", 40));
        s.close();
        const std::string saved = readBytes(path_);

        Troubles troubles;
        troubles.install();
        s.setOpenFault(c.fault);
        EXPECT_TRUE(s.open(path_));
        EXPECT_TRUE(s.readOnly());
        // The real park, not a new one.
        EXPECT_EQ(s.getString("money"), "12345");
        EXPECT_EQ(s.getInt("tutorial"), 5);
        EXPECT_EQ(s.keys(), (std::vector<std::string>{"house_level_save_0", "money", "tutorial"}));
        EXPECT_EQ(troubles.unusable, c.unusable);
        EXPECT_EQ(troubles.unwritable, c.unwritable);
        // The run goes on in memory.
        EXPECT_FALSE(s.setString("money", "12000"));
        {
            Store::Batch levelUp;
            s.setString("money", "11000");
            s.setInt("house_level_save_0", 41);
        }
        EXPECT_EQ(s.getString("money"), "11000");
        EXPECT_EQ(s.getInt("house_level_save_0"), 41);
        EXPECT_EQ(s.keptCount(), 2u);
        // While the trouble lasts, the retries leave the file as it was.
        s.step(Store::kRetrySeconds);
        EXPECT_TRUE(s.readOnly());
        EXPECT_EQ(s.getString("money"), "11000");
        EXPECT_EQ(readBytes(path_), saved);
        EXPECT_EQ(troubles.unusable + troubles.unwritable, 1);  // told once

        // It clears: within a minute the file takes this run's writes and nothing else.
        s.setWriteFault(0);
        s.step(Store::kRetrySeconds);
        EXPECT_FALSE(s.readOnly());
        EXPECT_EQ(s.keptCount(), 0u);
        {
            Other look(path_);
            EXPECT_EQ(look.value("money"), "11000");
            EXPECT_EQ(look.value("house_level_save_0"), "41");
            EXPECT_EQ(look.value("tutorial"), "5");
        }
        EXPECT_TRUE(s.setBool("item_3", true));  // and writes at once again
        s.close();
        ASSERT_TRUE(s.open(path_));
        EXPECT_EQ(s.getString("money"), "11000");
        EXPECT_TRUE(s.getBool("item_3"));
        s.close();
    }
}

// A run that ends before the trouble clears leaves the save exactly as it was, and one that
// opens a folder without a save (nothing to read) starts empty and stores its writes once the
// folder can be written.
TEST_F(StoreTest, ASaveOpenedReadOnlyIsLeftAsItWasAndAnEmptyFolderStartsFresh) {
    Store& s = Store::instance();
    ASSERT_TRUE(s.open(path_));
    ASSERT_TRUE(s.setString("money", "777"));
    s.close();
    const std::string saved = readBytes(path_);
    s.setOpenFault(Store::OpenFault::ReadOnly);
    EXPECT_TRUE(s.open(path_));
    EXPECT_FALSE(s.setString("money", "0"));
    EXPECT_FALSE(s.setInt("tutorial", 0));
    s.close();
    EXPECT_EQ(readBytes(path_), saved);
    EXPECT_EQ(readBytes(path_ + "-wal"), "");  // nothing waits in a journal either

    const std::string fresh = dir_ + "/fresh.sqlite";
    EXPECT_FALSE(s.open(fresh));
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(s.getString("money", "0"), "0");
    EXPECT_FALSE(s.setString("money", "6"));
    s.setOpenFault(Store::OpenFault::None);
    s.step(Store::kRetrySeconds);
    EXPECT_EQ(s.keptCount(), 0u);
    Other look(fresh);
    EXPECT_EQ(look.value("money"), "6");
}

TEST_F(StoreTest, AnIndexThatNoLongerMatchesItsTableIsRebuiltAndDamageIsReportedOnce) {
    Store& s = Store::instance();
    Troubles troubles;
    troubles.install();
    ASSERT_TRUE(s.open(path_));
    ASSERT_TRUE(s.setString("money", "12345"));
    ASSERT_TRUE(s.setString("resource", "77"));
    int indexPage = std::atoi(
        pragma("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_kv_1'").c_str());
    int pageSize = std::atoi(pragma("PRAGMA page_size").c_str());
    s.close();  // checkpoints the journal into the file
    ASSERT_GT(indexPage, 1);
    // The index's copy of the key "money" becomes "monez": the table still holds "money", but a
    // lookup through the index no longer finds it (a quick check sees nothing wrong).
    std::string bytes = readBytes(path_);
    size_t from = static_cast<size_t>(indexPage - 1) * static_cast<size_t>(pageSize);
    size_t at = bytes.find("money", from);
    ASSERT_NE(at, std::string::npos);
    ASSERT_LT(at, from + static_cast<size_t>(pageSize));
    bytes[at + 4] = 'z';
    writeBytes(path_, bytes);

    ASSERT_TRUE(s.open(path_));
    EXPECT_EQ(countLog({"does not match its table"}), 1);
    EXPECT_EQ(s.getString("money"), "12345");
    EXPECT_EQ(pragma("PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(brokenCopies().empty());
    EXPECT_EQ(troubles.damaged, 0);
    s.close();

    // A file that is no database at all is moved aside, and that is told once, with its name.
    writeBytes(path_, std::string(4096, 'x'));
    ASSERT_TRUE(s.open(path_));
    ASSERT_EQ(brokenCopies().size(), 1u);
    EXPECT_EQ(troubles.damaged, 1);
    EXPECT_EQ(troubles.damagedDetail, brokenCopies()[0]);
    EXPECT_EQ(troubles.unusable, 0);
}

}  // namespace
