/*
 * Keeps the parsed tables in a map by key and hands out rows by reference. load() goes through
 * readTable() and parse() to parseMasterRows(), and replaces a table only after a successful read.
 * Lookups that find nothing answer one shared empty row, so callers get a valid reference in any
 * case.
 */
#include "System/Data/MasterData.h"

#include <string>

#include "Common/GameContext.h"
#include "Common/GameLog.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace {

constexpr const char* kMasterFile = "Classes/System/Data/MasterData";

// The row handed out for an index that has none; it has no columns, so every converter reports
// the missing column instead of reading something.
const MasterRow& noRow() {
    static const MasterRow empty;
    return empty;
}

}  // namespace

// The constructor is private, so the new has to stand in a member. An instance the context already
// owns is returned as it is.
MasterData* MasterData::create() {
    Owned<MasterData>& owned = GameContext::get().masterData;
    if (!owned) owned.adopt(new MasterData(), [](MasterData* m) { delete m; });
    return owned.get();
}

void MasterData::load(const std::string& key, const std::string& fileName) {
    std::vector<MasterRow> rows;
    if (!readTable(fileName, rows)) return;
    tables_[key] = std::move(rows);
    ++revision_;
}

bool MasterData::readTable(const std::string& fileName, std::vector<MasterRow>& rows) {
    std::string text;
    // An empty text counts as a failure, but a file with just a header line succeeds and gives a
    // table without rows.
    if (engine::Files::instance().fullPath(fileName).empty() ||
        !engine::Files::instance().readText(fileName, text) || text.empty()) {
        VLOGW("MasterData", "can't get string data: %s", fileName.c_str());
        return false;
    }
    rows = parse(text, fileName);
    return true;
}

std::vector<MasterRow> MasterData::parse(const std::string& input, const std::string& fileName) {
    return parseMasterRows(input, fileName);
}

const std::vector<MasterRow>& MasterData::table(const std::string& key) {
    // An unknown key gets an empty table inserted here, which is why the lookups are not const.
    // Inserting a key does not invalidate references to the other tables.
    return tables_[key];
}

const MasterRow& MasterData::getDataForKey(const std::string& key, int id) {
    if (id < 0) {
        GAME_ASSERT_FAIL(kMasterFile, ("ありえない: row " + std::to_string(id) + " of table \"" +
                                       key + "\" is below 0; rows count from 0")
                                          .c_str());
        return noRow();
    }
    std::vector<MasterRow>& table = tables_[key];
    // The cast relies on the check above: a negative id would turn into a huge index. With 5 rows,
    // ids 0 to 4 are answered and 5 is logged.
    if (static_cast<size_t>(id) >= table.size()) {
        VLOGE("MasterData", "table \"%s\" has no row %d (%zu rows)", key.c_str(), id, table.size());
        return noRow();
    }
    return table[static_cast<size_t>(id)];
}

int MasterData::getDataSizeForKey(const std::string& key) {
    return static_cast<int>(tables_[key].size());
}

std::string MasterData::strReplace(const std::string& text, const std::string& from,
                                   const std::string& to) {
    return replaceAll(text, from, to);
}

void MasterData::clear() {
    tables_.clear();
    ++revision_;
}
