// MasterData: the game's fixed design tables (attractions "house", guests "human", items
// "item", level milestones "level"), read from comma-separated files among the resources.
//
// A table is a sequence of MasterRow, numbered from 0 in file order; a row maps every column
// name of the file's header to its text (empty at worst). The format has no quoting: a comma
// always separates, a backslash followed by 'n' inside a field is a line break, a trailing
// comma adds no field, and carriage returns stay in data fields (the numeric converters stop at
// them) while they are removed from the column names.
//
// Ownership and lifecycle: one instance in each game context (GameContext), created by the
// first getInstance() and freed with the context. It is filled by load() during start-up and
// read-only afterwards; rows are handed out by reference and stay valid until their table is
// loaded again or cleared (the game loads each table once, so for the game they stay valid
// while it runs). Main thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Common/GameContext.h"
#include "System/Data/MasterRow.h"

class MasterData {
  public:
    // (Inline: the park's frame asks for it many times; the first use makes it.)
    static MasterData* getInstance() {
        MasterData* made = GameContext::get().masterData.get();
        return made ? made : create();
    }

    // Reads `fileName` through the resource search paths into table `key`, replacing the rows
    // the table held (so loading the same file again leaves the same rows). A missing or empty
    // file is logged ("can't get string data") and leaves the table untouched. Fields beyond
    // the header's columns are dropped (logged with the file and line).
    void load(const std::string& key, const std::string& fileName);

    // Reads `fileName` through the resource search paths and parses it into `rows`; false
    // (logged as load() does) when the file is missing or empty.
    static bool readTable(const std::string& fileName, std::vector<MasterRow>& rows);
    // The rows of a table file's text; `fileName` names it in log lines.
    static std::vector<MasterRow> parse(const std::string& text, const std::string& fileName);

    // Every row of table `key`, in file order (empty for a table never loaded).
    const std::vector<MasterRow>& table(const std::string& key);

    // Row `id` of table `key`. A negative id raises the assertion "ありえない"; an id at or
    // beyond the table's size is logged; both answer an empty row (no column), so the
    // converters then report the missing column. A key never loaded is an empty table.
    const MasterRow& getDataForKey(const std::string& key, int id);

    // Number of rows of table `key` (0 for a table never loaded).
    int getDataSizeForKey(const std::string& key);

    // `text` with every occurrence of `from` replaced by `to`, scanning left to right and
    // resuming after each inserted `to`. An empty `from` leaves the text as it is.
    static std::string strReplace(const std::string& text, const std::string& from,
                                  const std::string& to);

    // Forgets every table (tests only; the game loads once per process).
    void clear();

    // Grows by one at every load that changed a table and at every clear(), so that values
    // derived from the tables (a plot's rates) can tell that they must be derived again.
    unsigned revision() const { return revision_; }

  private:
    // Makes this context's instance on its first use.
    static MasterData* create();
    MasterData() = default;
    std::unordered_map<std::string, std::vector<MasterRow>> tables_;
    unsigned revision_ = 0;
};
