/*
 * Keeps one built copy of the rules' tables and hands out references to it. Both tables() and
 * revision() go through current(), so either may be called first.
 */
#include "Park/RulesData.h"

#include "Config/GameData.h"
#include "Rules/PriceTable.h"
#include "System/Data/MasterData.h"

namespace {

struct Built {
    bool valid = false;
    unsigned master = 0;
    unsigned config = 0;
    unsigned revision = 0;
    rules::Tables tables;
};

Built& built() {
    static Built b;
    return b;
}

Built& current() {
    Built& b = built();
    const unsigned master = MasterData::getInstance()->revision();
    const unsigned config = GameData::getInstance()->revision();
    // `valid` forces the first build even if both sources still report revision 0, the fields'
    // starting value.
    if (!b.valid || b.master != master || b.config != config) {
        MasterData* md = MasterData::getInstance();
        // Overwrites the same object, so a reference from an earlier tables() call changes under
        // its holder.
        b.tables = rules::buildTables(md->table("item"), md->table("level"), RulesData::config());
        rules::keepLevelupPrices(b.tables);
        b.master = master;
        b.config = config;
        b.valid = true;
        ++b.revision;
    }
    return b;
}

}  // namespace

const rules::Tables& RulesData::tables() {
    return current().tables;
}

unsigned RulesData::revision() {
    return current().revision;
}

rules::Config RulesData::config() {
    return GameData::getInstance()->economy();
}
