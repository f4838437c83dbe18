// Checks of the authored content: the four master tables, the configuration the host serves
// and every layout file. The game's own loaders are tested elsewhere; these tests read the
// files with plain code following the documented formats (the table format of the master data,
// docs/layout-format.md for layouts) and hold the content to the rules the game relies on:
// column sets, value ranges, placeholders in texts, the node names the game looks up, and the
// few economy facts the first minutes of play depend on (see docs/economy.md).
#include <gtest/gtest.h>
#include <picojson.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The build must define VORN_TEST_SOURCE_DIR as a string literal. The two paths below are built
// from this constant during static initialisation, which runs in order of definition within a
// source file, so this one has to stay first.
const std::string kSource = VORN_TEST_SOURCE_DIR;
const std::string kRes = kSource + "/Resources/res/";
const std::string kConfig = kSource + "/host/vorn/android/init.json";

// Binary mode keeps carriage returns in the text, so the table checks can see them. A file that
// can't be opened gives an empty string and no error here; it shows up later as an empty table
// header or a JSON syntax error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The search resumes after the inserted text, so a replacement that contains the searched string
// is not replaced again. The searched string must not be empty: it would match at every position
// and the loop would not end.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
    return s;
}

// ---------------------------------------------------------------- master tables

using Row = std::map<std::string, std::string>;

// One entry of rows and one of fieldCounts are added per data line, so the same index means the
// same line in both. Index 0 is the line after the header.
struct Table {
    std::vector<std::string> header;
    std::vector<Row> rows;
    std::vector<size_t> fieldCounts;  // fields per data line, to catch stray commas
};

// The table format: a header line, then one row per line; commas always separate (no quoting),
// a trailing comma gives no empty last field, "\n" (backslash, n) in a field is a line break,
// carriage returns are dropped from the header only.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last field is stored only when it has text. "a,,b," gives the three fields "a", "" and
    // "b", while an empty line gives none. A line whose last column is empty therefore counts one
    // field short, which expectWellFormed reports.
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// An absent or empty file returns a table without header or rows. Column order is kept in the
// header, and each row is a map from column name to text, so the tests read values by name.
Table readTable(const std::string& file) {
    Table t;
    std::string text = readFile(kRes + file);
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits at line feeds. Text after the last line feed still counts as a line, but a final line
    // feed adds no empty one. A blank line in the middle does become a row, with zero fields, and
    // fails the field count check.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty()) return t;
    for (std::string name : splitFields(lines[0])) {
        // The searched text is the two characters backslash and n, not a line feed; a real line
        // feed has already ended the line. The columns the tests expect are compared with the name
        // after both replacements.
        name = replaceAll(name, "\\n", "\n");
        name = replaceAll(name, "\r", "");
        t.header.push_back(name);
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        Row row;
        // Every column gets an empty value first, so reading a short line with at() finds an empty
        // string instead of throwing. Fields beyond the header are dropped by the loop below, and
        // only the recorded field count still shows them.
        for (const auto& h : t.header) row[h] = "";
        auto fields = splitFields(lines[i]);
        // The count is taken before the fields are matched to columns, since the filled row always
        // has the header's columns and no longer tells how long its line was.
        t.fieldCounts.push_back(fields.size());
        for (size_t f = 0; f < fields.size() && f < t.header.size(); ++f)
            row[t.header[f]] = replaceAll(fields[f], "\\n", "\n");
        t.rows.push_back(row);
    }
    return t;
}

// Reads the whole value as an integer; false when anything but digits (and a sign) is there.
bool asInt(const std::string& s, long& out) {
    if (s.empty()) return false;
    size_t used = 0;
    try {
        // std::stol throws when there is no number to read or when it doesn't fit in a long. Both
        // cases return false and leave out as the caller set it.
        out = std::stol(s, &used);
    } catch (const std::exception&) {
        return false;
    }
    // Text left over after the number makes the result false: "12a" stops after two of three
    // characters. In that case out already holds 12, so a caller has to test the result before it
    // uses the value.
    return used == s.size();
}

// Works as asInt does, but through std::stod, so fractions and exponents such as "1.5" or "1e3"
// are accepted too. The whole string must still be used up.
bool asNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    size_t used = 0;
    try {
        out = std::stod(s, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == s.size();
}

// Moves on by one character after a match, so overlapping matches count as well. Counting "%" also
// finds the sign inside "%d" or "%s"; tests compare both counts to prove that a text holds one
// placeholder and no other percent sign.
size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos + 1)) ++n;
    return n;
}

// Every line has exactly the header's columns, and every value of a column is filled.
void expectWellFormed(const Table& t, const std::vector<std::string>& columns,
                      const std::string& file) {
    // Names and order of the columns must both match. An ASSERT inside a helper leaves just the
    // helper, so after a wrong header the calling test still runs on and may fail again at its own
    // column lookups.
    ASSERT_EQ(t.header, columns) << file;
    for (size_t i = 0; i < t.rows.size(); ++i) {
        // This catches an unquoted comma inside a text: it adds a field and shifts the later
        // values by one column, which the check for empty values below would miss.
        EXPECT_EQ(t.fieldCounts[i], columns.size()) << file << " row " << i;
        for (const auto& c : columns) {
            const std::string& v = t.rows[i].at(c);
            EXPECT_FALSE(v.empty()) << file << " row " << i << " column " << c;
            EXPECT_EQ(v.find('\r'), std::string::npos) << file << " row " << i << " column " << c;
        }
    }
}

// The nine rows stand for plots 0 to 8, the same range that the guest table's unlock_house and the
// item table's target use. Adding an attraction means changing those ranges and the nine-entry
// arrays of the configuration too.
TEST(MasterTables, HouseHasNineAttractionsWithFourVersions) {
    Table t = readTable("house.csv");
    expectWellFormed(t,
                     {"name", "name_rank1", "name_rank2", "name_rank3", "name_rank4", "rank1",
                      "rank2", "rank3", "rank4"},
                     "house.csv");
    // Fatal on purpose: the next line reads row 0, which must exist.
    ASSERT_EQ(t.rows.size(), 9u);
    EXPECT_EQ(t.rows[0]["name"], "ジェットコースター");
    std::set<std::string> names;
    for (const Row& r : t.rows) {
        names.insert(r.at("name"));
        // The popups print these as they are: no placeholder may hide in them.
        for (const auto& [column, value] : r)
            EXPECT_EQ(value.find('%'), std::string::npos) << column;
    }
    // A set drops duplicates, so nine entries out of nine rows prove that the names differ.
    EXPECT_EQ(names.size(), 9u);
}

TEST(MasterTables, HumanHasFourKindsPerAttractionAndRida) {
    Table t = readTable("human.csv");
    expectWellFormed(t, {"name", "description", "unlock_house", "unlock_lv"}, "human.csv");
    // 9 attractions with 4 kinds each make rows 0 to 35, and one more row follows at index 36. The
    // check is fatal because that index is read next.
    ASSERT_EQ(t.rows.size(), 37u);
    EXPECT_EQ(t.rows[36]["name"], "リダ");

    // Levels are appended in row order, so position j in a plot's list is the row 4L + j. The
    // checks after the loop depend on this order and don't sort.
    std::map<long, std::vector<long>> levelsByPlot;
    std::set<std::string> names;
    for (size_t k = 0; k < t.rows.size(); ++k) {
        const Row& r = t.rows[k];
        names.insert(r.at("name"));
        // The last row belongs to no plot, so its unlock columns are not read as numbers. Its name
        // has already gone into the set and still has to be unique.
        if (k == 36) continue;
        long house = -1, lv = -1;
        ASSERT_TRUE(asInt(r.at("unlock_house"), house)) << "row " << k;
        ASSERT_TRUE(asInt(r.at("unlock_lv"), lv)) << "row " << k;
        EXPECT_GE(house, 0) << "row " << k;
        EXPECT_LE(house, 8) << "row " << k;
        EXPECT_GE(lv, 1) << "row " << k;
        EXPECT_LE(lv, 999) << "row " << k;
        // The collection grid shows kind 4L + j in line L: line L is attraction L's guests.
        EXPECT_EQ(house, long(k / 4)) << "row " << k;
        levelsByPlot[house].push_back(lv);
    }
    // Guest nodes are named after their kind's name, and Rida is found by his.
    EXPECT_EQ(names.size(), 37u);
    // Looking up a plot without rows creates an empty list, which the fatal size check then
    // reports before any element is read.
    for (long plot = 0; plot < 9; ++plot) {
        const auto& lv = levelsByPlot[plot];
        ASSERT_EQ(lv.size(), 4u) << "plot " << plot;
        // The first kind comes with the opening, so an open attraction always draws guests.
        EXPECT_EQ(lv[0], 1) << "plot " << plot;
        // Strictly rising levels mean that no two kinds of one attraction unlock together. Levels
        // 1, 30, 60, 120 pass; 1, 30, 30, 120 fail at the third.
        for (size_t i = 1; i < lv.size(); ++i) EXPECT_GT(lv[i], lv[i - 1]) << "plot " << plot;
        // At least one kind with the doubled speed-up (unlock_lv / 50 >= 2).
        EXPECT_GE(lv.back(), 100) << "plot " << plot;
    }
}

// Each row is checked by itself inside the loop, while sets, counters and sums gather facts about
// the whole table. Those are judged after the loop, so a single row can break a rule that is
// reported without a row number.
TEST(MasterTables, ItemRowsFollowTheEffectRules) {
    Table t = readTable("item.csv");
    expectWellFormed(t,
                     {"name", "description", "effect", "effect_type", "effect_value", "target",
                      "item_type", "price", "price_sub"},
                     "item.csv");
    ASSERT_LE(t.rows.size(), 40u);  // portraits human_0.png .. human_39.png

    std::map<long, int> perCurrency;
    std::set<long> effectTypes;
    std::set<long> skipHours;
    int powerups = 0;
    // The last price seen per currency. A currency that has not appeared yet reads as 0, so its
    // first row passes whatever its price.
    std::map<long, double> lastPrice;
    std::vector<double> discount(9, 0.0);
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const Row& r = t.rows[i];
        SCOPED_TRACE("item row " + std::to_string(i) + " " + r.at("name"));
        // The start values lie outside the permitted ranges. For target that has to be -2, because
        // -1 is a valid value meaning all plots.
        long type = -1, target = -2, currency = -1, sub = -1;
        double value = 0, price = 0;
        ASSERT_TRUE(asInt(r.at("effect_type"), type));
        ASSERT_TRUE(asInt(r.at("target"), target));
        ASSERT_TRUE(asInt(r.at("item_type"), currency));
        ASSERT_TRUE(asInt(r.at("price_sub"), sub));
        ASSERT_TRUE(asNumber(r.at("effect_value"), value));
        ASSERT_TRUE(asNumber(r.at("price"), price));
        EXPECT_GE(type, 0);
        EXPECT_LE(type, 5);
        EXPECT_GE(target, -1);
        EXPECT_LE(target, 8);
        EXPECT_GE(currency, 0);
        EXPECT_LE(currency, 2);
        EXPECT_GT(price, 0);
        EXPECT_GE(sub, 0);
        ++perCurrency[currency];
        effectTypes.insert(type);

        // Smile and gold-smile prices are spent as 32-bit integers.
        double whole = price * std::pow(1000.0, double(sub));
        // A price is its number times 1000 to the power of price_sub: 1.5 with price_sub 2 is
        // 1,500,000. The limit is 2,147,483,647, so 2.1 with price_sub 3 still fits and 2.2 does
        // not. Currency 0 has no such limit.
        if (currency != 0) {
            EXPECT_LE(whole, double(INT32_MAX));
        }
        // The shop offers the next five unowned items in table order: cheapest first.
        if (currency != 2) {
            // Whole prices are compared, not the bare numbers, so 2 with price_sub 1 comes after
            // 900 with price_sub 0. Equal prices may follow each other. Rows of currency 2 are
            // left out and may stand in any order.
            EXPECT_GE(whole, lastPrice[currency]);
            lastPrice[currency] = whole;
        }

        if (type == 2) {  // automatic filling needs a plot
            EXPECT_GE(target, 0);
        }
        if (type == 3) {  // the smile value is park-wide
            EXPECT_EQ(target, -1);
        }
        if (type == 0) {  // a cycle-time factor shortens the wait
            EXPECT_LT(value, 1.0);
        }
        if (type == 1 && currency != 2) {  // for gold smiles: a power-up count
            EXPECT_GT(value, 1.0);
        }
        // Adds up the reduction each plot would get with every such item owned. A target of -1
        // counts for all nine plots: 0.25 for all and 0.5 for plot 3 make 0.75 there and 0.25
        // elsewhere. The sum must stay below 1 at the end, or the price would reach zero or less.
        if (type == 4) {
            for (int p = 0; p < 9; ++p)
                if (target == -1 || target == p) discount[p] += value;
        }

        const std::string& effect = r.at("effect");
        // The effect text of these rows alone is a format string with a number put in. Type 1
        // bought with another currency is a multiplier, and its text is shown unchanged.
        bool powerup = currency == 2 && type == 1;
        if (powerup) {
            ++powerups;
            // Together the two counts leave room for a single "%d" and nothing else. "%d%" would
            // pass the first check but fails the second with two percent signs.
            EXPECT_EQ(count(effect, "%d"), 1u);
            EXPECT_EQ(count(effect, "%"), 1u);
        } else {
            EXPECT_EQ(count(effect, "%"), 0u) << "shown as it is: " << effect;
        }
        EXPECT_EQ(count(r.at("name"), "%") + count(r.at("description"), "%"), 0u);
        if (currency == 2) {
            // Gold-smile items act only as power-ups or time skips, by a whole number.
            EXPECT_TRUE(type == 1 || type == 5);
            EXPECT_EQ(value, std::floor(value));
            EXPECT_GE(value, 1);
            // A set of the distinct amounts, so two skips of the same length count once towards
            // the three different ones required below.
            if (type == 5) skipHours.insert(long(value));
        }
    }
    EXPECT_GE(perCurrency[0], 8);
    EXPECT_GE(perCurrency[1], 6);
    EXPECT_GE(perCurrency[2], 4);
    // Equality with the full set means that each effect type from 0 to 5 is used by at least one
    // row, and that no other type occurs.
    EXPECT_EQ(effectTypes, (std::set<long>{0, 1, 2, 3, 4, 5}));
    EXPECT_GE(powerups, 1);
    EXPECT_GE(skipHours.size(), 3u);
    for (int p = 0; p < 9; ++p) EXPECT_LT(discount[p], 1.0) << "plot " << p;
}

struct LevelRow {
    long lv = 0, type = 0, version = 0;
    double value = 0;
};

// Results of the parsing are not checked here. A field that can't be read as a number keeps its
// default of 0; LevelMilestonesAscendToMaxLevel is the test that reports such fields.
std::vector<LevelRow> levelRows() {
    Table t = readTable("level.csv");
    std::vector<LevelRow> out;
    for (const Row& r : t.rows) {
        LevelRow l;
        asInt(r.at("lv"), l.lv);
        asInt(r.at("effect_type"), l.type);
        asInt(r.at("version"), l.version);
        asNumber(r.at("effect_value"), l.value);
        out.push_back(l);
    }
    return out;
}

TEST(MasterTables, LevelMilestonesAscendToMaxLevel) {
    Table t = readTable("level.csv");
    expectWellFormed(t, {"lv", "effect_type", "effect_value", "version", "description"},
                     "level.csv");
    ASSERT_GE(t.rows.size(), 5u);
    // The start values make the first row obey the same rules as the rest: its level must be above
    // 0 and its version at least 1.
    long lastLv = 0, lastVersion = 1;
    std::map<long, long> firstLevelOfVersion;
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const Row& r = t.rows[i];
        SCOPED_TRACE("level row " + std::to_string(i));
        long lv = 0, type = -1, version = 0;
        double value = 0;
        ASSERT_TRUE(asInt(r.at("lv"), lv));
        ASSERT_TRUE(asInt(r.at("effect_type"), type));
        ASSERT_TRUE(asInt(r.at("version"), version));
        ASSERT_TRUE(asNumber(r.at("effect_value"), value));
        // Strict order matters beyond this test: the restart test below takes the first or the
        // last matching row and would pick the wrong one in an unsorted table.
        EXPECT_GT(lv, lastLv);
        EXPECT_TRUE(type == 0 || type == 1);
        EXPECT_GT(value, 0);
        if (type == 0) {
            EXPECT_LT(value, 1.0);
        }
        if (type == 1) {
            EXPECT_GT(value, 1.0);
        }
        EXPECT_GE(version, lastVersion);
        EXPECT_LE(version, 4);
        // Stores just the first level of a version; later rows with the same version must not
        // overwrite it.
        if (!firstLevelOfVersion.count(version)) firstLevelOfVersion[version] = lv;
        // The description is filled with the attraction's name and nothing else.
        const std::string& d = r.at("description");
        EXPECT_EQ(count(d, "%s"), 1u) << d;
        EXPECT_EQ(count(d, "%"), 1u) << d;
        lastLv = lv;
        lastVersion = version;
    }
    long firstLv = 0;
    asInt(t.rows.front().at("lv"), firstLv);
    EXPECT_GE(firstLv, 5);
    EXPECT_LE(firstLv, 20);
    // Levels rise from row to row, so the last one is the highest. It has to be 999, or levels
    // above it would have no milestone to look up after a restart.
    EXPECT_EQ(lastLv, 999);
    // Versions lie between 1 and 4, so four entries mean that all of them occur. This must hold
    // before the lookups below, since reading a version that is absent from the map would add it
    // with level 0.
    ASSERT_EQ(firstLevelOfVersion.size(), 4u);
    EXPECT_LT(firstLevelOfVersion[2], firstLevelOfVersion[3]);
    EXPECT_LT(firstLevelOfVersion[3], firstLevelOfVersion[4]);
}

// An attraction's look is recomputed after every restart from the first milestone at or above
// its level, but while playing it changes only on reaching a milestone of a new version. The
// table must make both agree at every level, or a restart would change a park's look.
TEST(MasterTables, LevelVersionsAgreeBeforeAndAfterRestart) {
    // Two milestones with different versions must sit on neighbouring levels. With version 1 at
    // level 25 and version 2 at level 50, levels 26 to 49 give 1 while playing but 2 after a
    // restart. One more row with version 1 at level 49 makes both agree everywhere between them.
    std::vector<LevelRow> rows = levelRows();
    ASSERT_FALSE(rows.empty());
    for (long level = 1; level <= 999; ++level) {
        // Version 1 applies until the first milestone is reached. The loop has no break, so the
        // last row at or below the level wins.
        long played = 1;
        for (const LevelRow& r : rows)
            if (r.lv <= level) played = r.version;
        // Stays -1 when no milestone lies at or above the level, which can't equal a played
        // version and so fails the comparison.
        long restarted = -1;
        for (const LevelRow& r : rows)
            if (r.lv >= level) {
                restarted = r.version;
                break;
            }
        EXPECT_EQ(played, restarted) << "level " << level;
    }
}

// ---------------------------------------------------------------- configuration

picojson::value parseJson(const std::string& path, std::string& error) {
    // The parser stops behind the first complete value and leaves the iterator there, so the rest
    // is examined separately: trailing white space is fine, other bytes are an error. Exceptions
    // become error text too. The returned value may be used only when error is empty.
    picojson::value v;
    try {
        std::string text = readFile(path);
        auto it = text.cbegin();
        error = picojson::parse(v, it, text.cend());
        if (error.empty()) {
            while (it != text.cend() && std::isspace(static_cast<unsigned char>(*it))) ++it;
            if (it != text.cend()) error = "bytes after the document";
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    return v;
}

// The settings that hold one number per plot, at index 0 to 8. HasEveryKeyWithItsType walks this
// list, so a new setting of this kind has to be added here to have its type and length checked.
const char* const kPlotArrays[] = {
    "costup",         "price_ini",    "price_ini_sub",   "levelup_cost_ini", "levelup_cost_ini_sub",
    "inflation",      "produce_ini",  "produce_ini_sub", "produce_interval", "gold_blend",
    "gold_blend_sub", "human_speedup"};

// The file is read again for each test, so no test depends on what another one did. A fatal
// failure in SetUp keeps the test body from running, and the bodies can rely on obj_ being filled.
class Config : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        root_ = parseJson(kConfig, error);
        ASSERT_TRUE(error.empty()) << kConfig << ": " << error;
        ASSERT_TRUE(root_.is<picojson::object>());
        obj_ = root_.get<picojson::object>();
    }
    // Both at() calls throw for an absent key or a short array, and GoogleTest reports that as a
    // failure of the running test. The type and length of the arrays are checked in
    // HasEveryKeyWithItsType.
    double plot(const char* key, int p) const {
        return obj_.at(key).get<picojson::array>().at(p).get<double>();
    }
    picojson::value root_;
    picojson::object obj_;
};

TEST_F(Config, HasEveryKeyWithItsType) {
    const std::map<std::string, std::vector<std::string>> ads = {
        {"interstitial_ad_weight", {"web", "ad"}},
        {"banner_ad_weight", {"web", "web1", "web2", "ad"}},
        {"movie_ad_weight", {"chartboost", "ad"}}};
    for (const auto& [key, members] : ads) {
        ASSERT_TRUE(obj_.count(key) && obj_.at(key).is<picojson::object>()) << key;
        const auto& o = obj_.at(key).get<picojson::object>();
        // Single weights may be 0, which rules that choice out, but not all of them: the sum is
        // what a weighted draw divides its range by.
        double sum = 0;
        for (const auto& m : members) {
            ASSERT_TRUE(o.count(m) && o.at(m).is<double>()) << key << "." << m;
            EXPECT_GE(o.at(m).get<double>(), 0) << key << "." << m;
            sum += o.at(m).get<double>();
        }
        EXPECT_GT(sum, 0) << key << ": a weighted choice needs a positive weight";
    }
    for (const char* key : {"price", "dead", "dead_bonus", "gold_bonus", "chirashi",
                            "interstitialcount", "background_blend", "background_time"})
        EXPECT_TRUE(obj_.count(key) && obj_.at(key).is<double>()) << key;
    for (const char* key : {"in_review", "icon"})
        EXPECT_TRUE(obj_.count(key) && obj_.at(key).is<bool>()) << key;
    for (const char* key :
         {"snstext", "snsstring", "snsstringeng", "snsstringkol", "snsstringchi"}) {
        ASSERT_TRUE(obj_.count(key) && obj_.at(key).is<std::string>()) << key;
        EXPECT_FALSE(obj_.at(key).get<std::string>().empty()) << key;
    }
    for (const char* key : kPlotArrays) {
        ASSERT_TRUE(obj_.count(key) && obj_.at(key).is<picojson::array>()) << key;
        const auto& a = obj_.at(key).get<picojson::array>();
        EXPECT_EQ(a.size(), 9u) << key;
        for (const auto& v : a) EXPECT_TRUE(v.is<double>()) << key;
    }
}

// Reads the keys without testing that they exist. When a key is absent or has another type, the
// message from HasEveryKeyWithItsType is the clearer one to look at first.
TEST_F(Config, ValuesAreInTheirRanges) {
    EXPECT_FALSE(obj_.at("in_review").get<bool>());  // true would switch every video off
    EXPECT_GE(obj_.at("interstitialcount").get<double>(), 1);
    EXPECT_GT(obj_.at("background_time").get<double>(), 0);
    EXPECT_GT(obj_.at("background_blend").get<double>(), 0);
    EXPECT_LE(obj_.at("background_blend").get<double>(), 1);
    EXPECT_GE(obj_.at("dead").get<double>(), 0);
    EXPECT_LE(obj_.at("dead").get<double>(), 100);  // a percentage
    EXPECT_GT(obj_.at("gold_bonus").get<double>(), 0);
    for (int p = 0; p < 9; ++p) {
        SCOPED_TRACE("plot " + std::to_string(p));
        for (const char* sub :
             {"price_ini_sub", "levelup_cost_ini_sub", "produce_ini_sub", "gold_blend_sub"}) {
            EXPECT_GE(plot(sub, p), 0) << sub;
            // The _sub values are exponents of 1000 that go with the setting of the same name: 2.5
            // with 1 stands for 2500. A fraction would give a factor between two steps, so just
            // whole numbers are accepted.
            EXPECT_EQ(plot(sub, p), std::floor(plot(sub, p))) << sub;
        }
        EXPECT_GT(plot("produce_interval", p), 0);
        EXPECT_GT(plot("produce_ini", p), 0);
        EXPECT_GT(plot("levelup_cost_ini", p), 0);
        EXPECT_GT(plot("gold_blend", p), 0);
        EXPECT_GT(plot("human_speedup", p), 0);
        // The level-up price grows: its base C x costup / 1000 must exceed 1.
        double c = plot("levelup_cost_ini", p) * std::pow(1000.0, plot("levelup_cost_ini_sub", p));
        // With C = 50 and costup = 30 the base is 1.5 and passes; C = 5 with costup = 100 gives
        // 0.5, and a price built on its powers would shrink with every level.
        EXPECT_GT(c * plot("costup", p) / 1000.0, 1.0);
        EXPECT_GT(plot("inflation", p), 0);
        // Each plot's opening costs more than the one before.
        if (p > 0) {
            // Both prices are expanded before they are compared. 2 with exponent 1 is 2000 and
            // therefore more than 900 with exponent 0, although the bare number is smaller.
            double prev = plot("price_ini", p - 1) * std::pow(1000.0, plot("price_ini_sub", p - 1));
            EXPECT_GT(plot("price_ini", p) * std::pow(1000.0, plot("price_ini_sub", p)), prev);
        }
    }
}

// A new player has no coins: the first attraction opens for nothing, and its first takings
// plus the tutorial's 5-coin bonus pay the first level-up (price C + 1 at level 1).
TEST_F(Config, FirstMinutesArePlayable) {
    EXPECT_EQ(plot("price_ini", 0), 0);
    // With both exponents at 0 the plain numbers are the real amounts, so the calculation below
    // may leave out the factor of 1000. Another exponent would make it wrong, hence the fatal
    // checks.
    ASSERT_EQ(plot("produce_ini_sub", 0), 0);
    ASSERT_EQ(plot("levelup_cost_ini_sub", 0), 0);
    // With produce_ini 3 and C = 4 the takings are 3 and the level-up costs 5. 3 + 5 covers the
    // price, while 3 alone does not, so both expectations hold.
    double firstTakings = std::floor(plot("produce_ini", 0) * 1);  // level 1, no bonus yet
    double firstLevelup = std::floor(plot("levelup_cost_ini", 0) + 1);
    EXPECT_GE(firstTakings + 5, firstLevelup);
    EXPECT_LT(firstTakings, firstLevelup) << "the tutorial bonus should matter";
}

// ---------------------------------------------------------------- layouts

const char* const kLayouts[] = {
    "splash.csb",    "MainScene.csb",  "stageparts.csb",  "Menu.csb",        "ShortPopup.csb",
    "BigPopup.csb",  "NewPopup.csb",   "ReturnPopup.csb", "ChangePopup.csb", "GetPopup.csb",
    "DeadPopup.csb", "BoostPopup.csb", "popupbonus.csb",  "dead_big.csb",    "popup.csb",
    "Personal.csb",  "List.csb",       "Note.csb",        "guestline.csb",   "boost.csb"};

// Node types a layout may use. The widget list below is this one without "node" and "sprite"; a
// new widget type has to go into both, or its touch fields would be refused.
const std::set<std::string> kTypes = {"node",  "sprite",   "text",  "button",
                                      "image", "listview", "panel", "widget"};
const std::set<std::string> kWidgets = {"image", "text", "button", "listview", "panel", "widget"};

// The length must match exactly, so a pair with a third number is refused as well as one with a
// single number.
bool isNumberList(const picojson::value& v, size_t n) {
    if (!v.is<picojson::array>()) return false;
    const auto& a = v.get<picojson::array>();
    if (a.size() != n) return false;
    for (const auto& e : a)
        if (!e.is<double>()) return false;
    return true;
}

// A colour has n channels, each a whole number from 0 to 255: three for a plain colour, four with
// alpha.
bool isColor(const picojson::value& v, size_t n) {
    if (!isNumberList(v, n)) return false;
    for (const auto& e : v.get<picojson::array>()) {
        double c = e.get<double>();
        if (c < 0 || c > 255 || c != std::floor(c)) return false;
    }
    return true;
}

// Checks one node against the fields docs/layout-format.md defines; appends what is wrong.
void checkNode(const picojson::value& v, const std::string& path,
               std::vector<std::string>& errors) {
    // Adds a message that begins with the node's path. The early checks return with it because
    // nothing more can be examined without an object and a known type; later problems are
    // gathered, so one run lists them all.
    auto fail = [&](const std::string& what) { errors.push_back(path + ": " + what); };
    if (!v.is<picojson::object>()) return fail("not an object");
    const auto& o = v.get<picojson::object>();
    if (!o.count("type") || !o.at("type").is<std::string>()) return fail("no type");
    const std::string type = o.at("type").get<std::string>();
    if (!kTypes.count(type)) return fail("unknown type " + type);
    const bool widget = kWidgets.count(type) > 0;

    using Check = bool (*)(const picojson::value&);
    // The checks are static so that they can call each other without a capture, as isOpacity does
    // with isInt. A lambda with captures would not convert to the plain function pointer that
    // Check is.
    static const auto isStr = [](const picojson::value& x) { return x.is<std::string>(); };
    static const auto isNum = [](const picojson::value& x) { return x.is<double>(); };
    static const auto isBool = [](const picojson::value& x) { return x.is<bool>(); };
    // JSON numbers are handled as doubles here, so a whole number is recognised by its value: 3
    // and 3.0 both pass, 3.5 does not.
    static const auto isInt = [](const picojson::value& x) {
        return x.is<double>() && x.get<double>() == std::floor(x.get<double>());
    };
    static const auto isPair = [](const picojson::value& x) { return isNumberList(x, 2); };
    static const auto isScale = [](const picojson::value& x) {
        return x.is<double>() || isNumberList(x, 2);
    };
    static const auto isRgb = [](const picojson::value& x) { return isColor(x, 3); };
    static const auto isRgba = [](const picojson::value& x) { return isColor(x, 4); };
    static const auto isOpacity = [](const picojson::value& x) {
        return isInt(x) && x.get<double>() >= 0 && x.get<double>() <= 255;
    };
    static const auto isArray = [](const picojson::value& x) { return x.is<picojson::array>(); };
    static const auto isOutline = [](const picojson::value& x) {
        // Requiring exactly two members together with both names refuses any extra member, so a
        // misspelt or added one does not go unnoticed. The shadow check below works the same way.
        if (!x.is<picojson::object>()) return false;
        const auto& m = x.get<picojson::object>();
        return m.size() == 2 && m.count("color") && isColor(m.at("color"), 4) && m.count("width") &&
               m.at("width").is<double>();
    };
    static const auto isShadow = [](const picojson::value& x) {
        if (!x.is<picojson::object>()) return false;
        const auto& m = x.get<picojson::object>();
        return m.size() == 2 && m.count("color") && isColor(m.at("color"), 4) &&
               m.count("offset") && isNumberList(m.at("offset"), 2);
    };
    // The fields every node may have. The blocks below add those of the node's type, and the
    // result is the complete list of permitted keys: a field missing from it is reported, even
    // when its value is sensible.
    std::map<std::string, Check> fields = {{"type", isStr},
                                           {"name", isStr},
                                           {"tag", isInt},
                                           {"z", isInt},
                                           {"position", isPair},
                                           {"anchor", isPair},
                                           {"size", isPair},
                                           {"scale", isScale},
                                           {"rotation", isNum},
                                           {"visible", isBool},
                                           {"opacity", isOpacity},
                                           {"color", isRgb},
                                           {"cascadeOpacity", isBool},
                                           {"cascadeColor", isBool},
                                           {"children", isArray}};
    // Sprites and images share the picture fields, but an image is also a widget and gets the
    // touch fields further down.
    if (type == "sprite" || type == "image") {
        fields.insert({{"file", isStr}, {"frame", isStr}, {"flipX", isBool}, {"flipY", isBool}});
        fields["blend"] = [](const picojson::value& x) {
            return x.is<std::string>() &&
                   (x.get<std::string>() == "normal" || x.get<std::string>() == "additive");
        };
    }
    if (type == "text") {
        fields.insert({{"text", isStr},
                       {"font", isStr},
                       {"fontSize", isNum},
                       {"textColor", isRgba},
                       {"lineHeight", isNum},
                       {"autoSize", isBool},
                       {"outline", isOutline},
                       {"shadow", isShadow}});
        fields["hAlign"] = [](const picojson::value& x) {
            return x.is<std::string>() &&
                   std::set<std::string>{"left", "center", "right"}.count(x.get<std::string>());
        };
        fields["vAlign"] = [](const picojson::value& x) {
            return x.is<std::string>() &&
                   std::set<std::string>{"top", "center", "bottom"}.count(x.get<std::string>());
        };
    }
    if (type == "button") {
        fields.insert({{"normal", isStr},
                       {"pressed", isStr},
                       {"disabled", isStr},
                       {"title", isStr},
                       {"titleFont", isStr},
                       {"titleSize", isNum},
                       {"titleColor", isRgba},
                       {"enabled", isBool}});
        fields["texType"] = [](const picojson::value& x) {
            return x.is<std::string>() &&
                   (x.get<std::string>() == "file" || x.get<std::string>() == "frame");
        };
    }
    if (type == "listview") fields.insert({{"itemMargin", isNum}, {"clip", isBool}});
    if (type == "panel") fields.insert({{"backgroundColor", isRgba}});
    if (widget) fields.insert({{"touchEnabled", isBool}, {"swallow", isBool}, {"grey", isBool}});

    // Goes over the fields present in the node, not over the permitted ones, so leaving out an
    // optional field is no error. A misspelt key such as "postion" is caught here, and required
    // fields need their own checks below.
    for (const auto& [key, value] : o) {
        auto it = fields.find(key);
        if (it == fields.end())
            fail("field \"" + key + "\" is not read by the loader");
        else if (!it->second(value))
            fail("field \"" + key + "\" has the wrong type");
    }
    if (type == "button" && !o.count("normal")) fail("a button needs a normal texture");
    if (type == "listview" && !o.count("size")) fail("a list view needs a size");
    // A "children" entry that is no array was reported in the loop above, so it is just skipped
    // here.
    if (o.count("children") && o.at("children").is<picojson::array>()) {
        const auto& kids = o.at("children").get<picojson::array>();
        for (size_t i = 0; i < kids.size(); ++i) {
            // Children without a name are shown by index, which gives paths like "/area/[2]". The
            // root has an empty path, so its children start with a slash.
            std::string name;
            if (kids[i].is<picojson::object>() && kids[i].get<picojson::object>().count("name") &&
                kids[i].get<picojson::object>().at("name").is<std::string>())
                name = kids[i].get<picojson::object>().at("name").get<std::string>();
            checkNode(kids[i], path + "/" + (name.empty() ? "[" + std::to_string(i) + "]" : name),
                      errors);
        }
    }
}

// The node at a name path from the root: every name a direct child, the first match.
const picojson::object* findPath(const picojson::object& root, const std::string& path) {
    // The result points into the parsed document and is valid only as long as that document lives.
    // An empty path returns the root itself, which lets a timeline track target it.
    const picojson::object* cur = &root;
    if (path.empty()) return cur;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/')) {
        const picojson::object* next = nullptr;
        if (cur->count("children") && cur->at("children").is<picojson::array>()) {
            for (const auto& kid : cur->at("children").get<picojson::array>()) {
                if (!kid.is<picojson::object>()) continue;
                const auto& k = kid.get<picojson::object>();
                if (k.count("name") && k.at("name").is<std::string>() &&
                    k.at("name").get<std::string>() == part) {
                    // The search does not go back: when two siblings share a name, the path
                    // continues in the first one, and a node that exists just below the second is
                    // not found.
                    next = &k;
                    break;
                }
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

struct Layout {
    picojson::value doc;
    std::string error;
    // May be called only when error is empty. loadLayout has then made sure that the document is
    // an object with an object "root".
    const picojson::object& root() const {
        return doc.get<picojson::object>().at("root").get<picojson::object>();
    }
};

Layout loadLayout(const std::string& file) {
    Layout l;
    l.doc = parseJson(kRes + file, l.error);
    // Returns early while there is no object to look into. After that point the problems are
    // independent of each other and are joined into one text, separated by semicolons.
    if (!l.error.empty()) return l;
    if (!l.doc.is<picojson::object>()) {
        l.error = "not an object";
        return l;
    }
    const auto& o = l.doc.get<picojson::object>();
    for (const auto& [key, value] : o)
        if (key != "version" && key != "size" && key != "root" && key != "timeline")
            l.error += "unknown field " + key + "; ";
    if (!o.count("version") || !o.at("version").is<double>() || o.at("version").get<double>() != 1)
        l.error += "version must be 1; ";
    if (o.count("size") && !isNumberList(o.at("size"), 2)) l.error += "bad size; ";
    if (!o.count("root") || !o.at("root").is<picojson::object>()) l.error += "no root; ";
    return l;
}

class LayoutFile : public ::testing::TestWithParam<const char*> {};

TEST_P(LayoutFile, FollowsTheFormat) {
    Layout l = loadLayout(GetParam());
    ASSERT_TRUE(l.error.empty()) << GetParam() << ": " << l.error;
    std::vector<std::string> errors;
    // Starts with an empty path, so messages about the root begin with a colon. The root is passed
    // as a value because checkNode tests for itself whether a node is an object.
    checkNode(l.doc.get<picojson::object>().at("root"), "", errors);

    const auto& o = l.doc.get<picojson::object>();
    if (o.count("timeline")) {
        const auto& tl = o.at("timeline");
        ASSERT_TRUE(tl.is<picojson::object>());
        const auto& t = tl.get<picojson::object>();
        ASSERT_TRUE(t.count("duration") && t.at("duration").is<double>());
        double duration = t.at("duration").get<double>();
        EXPECT_GT(duration, 0);
        ASSERT_TRUE(t.count("tracks") && t.at("tracks").is<picojson::array>());
        for (const auto& track : t.at("tracks").get<picojson::array>()) {
            ASSERT_TRUE(track.is<picojson::object>());
            const auto& tr = track.get<picojson::object>();
            ASSERT_TRUE(tr.count("target") && tr.at("target").is<std::string>());
            const std::string target = tr.at("target").get<std::string>();
            // The target is resolved by the same name path rule as the nodes in requiredNodes, so
            // a renamed node breaks its tracks here and not silently on screen.
            EXPECT_NE(findPath(l.root(), target), nullptr) << "track target " << target;
            ASSERT_TRUE(tr.count("property") && tr.at("property").is<std::string>());
            const std::string prop = tr.at("property").get<std::string>();
            EXPECT_TRUE((std::set<std::string>{"position", "scale", "rotation", "opacity",
                                               "visible", "frame", "file"}
                             .count(prop)))
                << prop;
            ASSERT_TRUE(tr.count("keys") && tr.at("keys").is<picojson::array>());
            // Starting below 0 lets the first key sit on frame 0. From then on frames must rise
            // strictly: 0, 10, 20 passes, while 0, 10, 10 fails because two values would claim one
            // frame.
            double last = -1;
            for (const auto& key : tr.at("keys").get<picojson::array>()) {
                ASSERT_TRUE(key.is<picojson::object>());
                const auto& k = key.get<picojson::object>();
                ASSERT_TRUE(k.count("frame") && k.at("frame").is<double>());
                ASSERT_TRUE(k.count("value"));
                double frame = k.at("frame").get<double>();
                EXPECT_GT(frame, last) << target << " " << prop;
                EXPECT_LE(frame, duration) << target << " " << prop;
                last = frame;
                const auto& value = k.at("value");
                // The form of a key's value depends on the track's property and follows the node
                // field of the same name: a pair for position, a number or a pair for scale.
                if (prop == "position") {
                    EXPECT_TRUE(isNumberList(value, 2));
                }
                if (prop == "scale") {
                    EXPECT_TRUE(value.is<double>() || isNumberList(value, 2));
                }
                if (prop == "rotation" || prop == "opacity") {
                    EXPECT_TRUE(value.is<double>());
                }
                if (prop == "visible") {
                    EXPECT_TRUE(value.is<bool>());
                }
                if (prop == "frame" || prop == "file") {
                    EXPECT_TRUE(value.is<std::string>());
                }
            }
        }
    }
    // Each gathered message becomes a failure of its own. File name and path join without a space,
    // as in "Menu.csb/dead/icon: ...".
    for (const auto& e : errors) ADD_FAILURE() << GetParam() << e;
}

INSTANTIATE_TEST_SUITE_P(Every, LayoutFile, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows just letters, digits and underscores in these
                             // names and wants them unique, so the ending is cut at the first dot:
                             // "dead_big.csb" becomes "dead_big". Two layouts must not share the
                             // part before the dot.
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

// The kinds the game needs: "node" accepts any type; "widget" any UI widget.
struct Need {
    // The layout and kind are string literals and can stay plain pointers. The path is a
    // std::string because the loops in requiredNodes build many of them from numbers.
    const char* layout;
    std::string path;
    const char* kind;
};

// Fixed names are listed one by one, and numbered ones are added by the loops after the list. A
// node that is looked up under a new name in the game belongs here too, or a layout without it
// would still pass.
std::vector<Need> requiredNodes() {
    std::vector<Need> n = {
        {"splash.csb", "splash", "widget"},
        {"MainScene.csb", "Main", "widget"},
        {"MainScene.csb", "dead", "sprite"},
        {"MainScene.csb", "band", "sprite"},
        {"MainScene.csb", "boost", "node"},
        {"MainScene.csb", "boost/boost0", "node"},
        {"MainScene.csb", "boost/boost1", "node"},
        {"MainScene.csb", "area", "node"},
        {"MainScene.csb", "area/candy_0", "sprite"},
        {"MainScene.csb", "area/candy_1", "sprite"},
        {"MainScene.csb", "area/candy_0/light", "node"},
        {"MainScene.csb", "area/candy_1/light", "node"},
        {"MainScene.csb", "gate/light", "node"},
        {"MainScene.csb", "road", "sprite"},
        {"MainScene.csb", "base", "sprite"},
        {"MainScene.csb", "fence", "sprite"},
        {"MainScene.csb", "start", "node"},
        {"MainScene.csb", "move0", "node"},
        {"MainScene.csb", "move1", "node"},
        {"stageparts.csb", "house", "sprite"},
        {"stageparts.csb", "res", "text"},
        {"stageparts.csb", "coin", "sprite"},
        {"stageparts.csb", "square", "sprite"},
        {"stageparts.csb", "bar_parent", "node"},
        {"stageparts.csb", "bar_parent/Bar", "sprite"},
        {"stageparts.csb", "bar_parent/Bar_Bg", "sprite"},
        {"stageparts.csb", "bar_parent/guage_max", "sprite"},
        {"stageparts.csb", "newBoard", "node"},
        {"stageparts.csb", "newBoard/res", "text"},
        {"stageparts.csb", "newBoard/NewButton", "button"},
        {"stageparts.csb", "levelupBoard", "node"},
        {"stageparts.csb", "levelupBoard/House", "sprite"},
        {"stageparts.csb", "levelupBoard/Level", "text"},
        {"stageparts.csb", "levelupBoard/Price", "text"},
        {"stageparts.csb", "levelupBoard/BoardButton", "button"},
        {"stageparts.csb", "levelupBoard/Bar", "sprite"},
        {"Menu.csb", "EstateStatus/upgradebutton", "button"},
        {"Menu.csb", "OtherButtons/ItemButton", "button"},
        {"Menu.csb", "OtherButtons/badge", "node"},
        {"Menu.csb", "CommonStatus/Life", "text"},
        {"Menu.csb", "CommonStatus/Life_temp", "text"},
        {"Menu.csb", "CommonStatus/Money", "text"},
        {"Menu.csb", "CommonStatus/GoldSmile", "text"},
        {"Menu.csb", "CommonStatus/MoneyIcon", "node"},
        {"Menu.csb", "CommonStatus/LifeIcon", "node"},
        {"Menu.csb", "dead", "node"},
        {"Menu.csb", "dead/icon", "sprite"},
        {"Menu.csb", "dead/description", "text"},
        {"ShortPopup.csb", "BonusText", "text"},
        {"BigPopup.csb", "title", "text"},
        {"BigPopup.csb", "BonusText", "text"},
        {"BigPopup.csb", "icon0", "sprite"},
        {"BigPopup.csb", "icon1", "sprite"},
        {"NewPopup.csb", "title", "text"},
        {"NewPopup.csb", "description", "text"},
        {"NewPopup.csb", "icon", "sprite"},
        {"NewPopup.csb", "decide", "button"},
        {"NewPopup.csb", "decide/text", "text"},
        {"NewPopup.csb", "close", "button"},
        {"ReturnPopup.csb", "description", "text"},
        {"ReturnPopup.csb", "decide", "button"},
        {"ReturnPopup.csb", "close", "button"},
        {"ChangePopup.csb", "description", "text"},
        {"ChangePopup.csb", "decide", "button"},
        {"ChangePopup.csb", "movie", "button"},
        {"ChangePopup.csb", "movie/nokori", "text"},
        {"ChangePopup.csb", "movie/time", "text"},
        {"ChangePopup.csb", "close", "button"},
        {"GetPopup.csb", "description", "text"},
        {"GetPopup.csb", "decide", "button"},
        {"GetPopup.csb", "smile", "text"},
        {"GetPopup.csb", "allsmile", "text"},
        {"DeadPopup.csb", "title", "text"},
        {"DeadPopup.csb", "description", "text"},
        {"DeadPopup.csb", "icon", "sprite"},
        {"DeadPopup.csb", "decide", "button"},
        {"DeadPopup.csb", "close", "button"},
        {"BoostPopup.csb", "description", "text"},
        {"BoostPopup.csb", "icon", "sprite"},
        {"BoostPopup.csb", "decide", "button"},
        {"BoostPopup.csb", "twitter", "button"},
        {"BoostPopup.csb", "facebook", "button"},
        {"BoostPopup.csb", "close", "button"},
        {"popupbonus.csb", "description", "text"},
        {"popupbonus.csb", "decide", "button"},
        {"dead_big.csb", "description", "text"},
        {"dead_big.csb", "icon", "sprite"},
        {"dead_big.csb", "decide", "button"},
        {"popup.csb", "title", "text"},
        {"popup.csb", "description", "text"},
        {"popup.csb", "subdescription", "text"},
        {"popup.csb", "details", "text"},
        {"popup.csb", "icon", "sprite"},
        {"popup.csb", "decide", "button"},
        {"popup.csb", "close", "button"},
        {"Personal.csb", "close", "button"},
        {"Personal.csb", "name", "text"},
        {"Personal.csb", "effect", "text"},
        {"Personal.csb", "description", "text"},
        {"Personal.csb", "profile", "sprite"},
        {"Personal.csb", "bg", "sprite"},
        {"List.csb", "close", "button"},
        {"List.csb", "tab_3/collection_percent", "text"},
        {"List.csb", "tab_3/base", "sprite"},
        {"List.csb", "tab_3/title", "text"},
        {"List.csb", "tab_4/smile", "text"},
        {"List.csb", "tab_4/allsmile", "text"},
        {"List.csb", "tab_4/ranking_button", "button"},
        {"List.csb", "tab_4/pushbutton00", "button"},
        {"List.csb", "tab_4/pushbutton01", "button"},
        {"List.csb", "tab_4/sebutton00", "button"},
        {"List.csb", "tab_4/sebutton01", "button"},
        {"List.csb", "tab_4/musicbutton00", "button"},
        {"List.csb", "tab_4/musicbutton01", "button"},
        {"Note.csb", "bg", "button"},
        {"Note.csb", "profile", "sprite"},
        {"Note.csb", "name", "text"},
        {"Note.csb", "description", "text"},
        {"Note.csb", "buybutton", "button"},
        {"Note.csb", "buybutton/coin", "sprite"},
        {"Note.csb", "buybutton/price", "text"},
        {"Note.csb", "profile_button", "button"},
        {"boost.csb", "onpu", "sprite"},
    };
    auto add = [&](const char* layout, std::string path, const char* kind) {
        n.push_back({layout, std::move(path), kind});
    };
    for (int i = 0; i < 9; ++i) add("MainScene.csb", "a" + std::to_string(i), "node");
    // Gives three areas with three points each, 12 nodes in all, named like "move_area1" and
    // "move_area1_point2". They are siblings below the root, not nested.
    for (int k = 0; k < 3; ++k) {
        std::string a = "move_area" + std::to_string(k);
        add("MainScene.csb", a, "node");
        for (int p = 0; p < 3; ++p) add("MainScene.csb", a + "_point" + std::to_string(p), "node");
    }
    for (int i = 0; i < 5; ++i) {
        std::string s = std::to_string(i);
        add("List.csb", "tab_button/button_" + s, "button");
        add("List.csb", "tab_button/icon_" + s, "node");
        add("List.csb", "tab_button/badge_" + s, "node");
        add("List.csb", "tab_" + s, "node");
    }
    // Only tabs 0 to 3 have a list with its buttons and toggle texts. The loop above runs to 4
    // because the fifth tab has a button, icon, badge and page but no list.
    for (int t = 0; t < 4; ++t) {
        std::string tab = "tab_" + std::to_string(t) + "/";
        add("List.csb", tab + "list", "listview");
        for (const char* b : {"button_0", "button_1"}) add("List.csb", tab + b, "button");
        for (const char* b : {"bg_0", "bg_1"}) add("List.csb", tab + b, "node");
        for (const char* b :
             {"toggletext_0_0", "toggletext_1_0", "toggletext_0_1", "toggletext_1_1"})
            add("List.csb", tab + b, "node");
    }
    for (int j = 0; j < 4; ++j) {
        char cell[16], picture[16];
        // Two digits with a leading zero give "guest00" to "guest03". The longest result,
        // "bg_guest03", has 10 characters plus the end mark and fits the 16 bytes.
        std::snprintf(cell, sizeof cell, "guest%02d", j);
        std::snprintf(picture, sizeof picture, "bg_guest%02d", j);
        add("guestline.csb", cell, "widget");
        add("guestline.csb", picture, "sprite");
    }
    return n;
}

TEST(Layouts, HaveEveryNodeTheGameLooksUp) {
    std::map<std::string, Layout> cache;
    for (const Need& need : requiredNodes()) {
        auto it = cache.find(need.layout);
        // Each file is parsed once, however many nodes it must have. Entries of a std::map stay in
        // place when others are added, so the reference taken below remains valid.
        if (it == cache.end()) it = cache.emplace(need.layout, loadLayout(need.layout)).first;
        const Layout& l = it->second;
        ASSERT_TRUE(l.error.empty()) << need.layout << ": " << l.error;
        const picojson::object* node = findPath(l.root(), need.path);
        // A missing node does not end the test, so one run names all of them. A layout that can't
        // be read at all is fatal above, since every lookup in it would fail.
        if (!node) {
            ADD_FAILURE() << need.layout << ": no node " << need.path;
            continue;
        }
        const std::string type = node->at("type").get<std::string>();
        const std::string kind = need.kind;
        // Apart from "node" and "widget", the type must match exactly. An "image" where a "sprite"
        // is needed fails, although both show a picture.
        bool ok = kind == "node" || type == kind || (kind == "widget" && kWidgets.count(type));
        EXPECT_TRUE(ok) << need.layout << ": " << need.path << " is a " << type
                        << ", the game needs a " << kind;
    }
}

// Path nodes and plots of the park are positions in "area", which lies at the origin with the
// park's size, so the guests walk to them and the depth sorting holds.
TEST(Layouts, ParkGeometryHolds) {
    Layout park = loadLayout("MainScene.csb");
    Layout board = loadLayout("stageparts.csb");
    ASSERT_TRUE(park.error.empty() && board.error.empty());
    // A node without a position counts as lying at 0, 0. Size has no such default, so each use of
    // the size helper needs a check that the field exists first.
    auto pos = [](const picojson::object* n, int i) {
        if (!n->count("position")) return 0.0;
        return n->at("position").get<picojson::array>().at(i).get<double>();
    };
    auto size = [](const picojson::object* n, int i) {
        return n->at("size").get<picojson::array>().at(i).get<double>();
    };
    const auto& parkSize = park.doc.get<picojson::object>().at("size").get<picojson::array>();
    const double W = parkSize[0].get<double>(), H = parkSize[1].get<double>();
    // The format leaves the file's size optional and doesn't fix its value, but this scene needs
    // it: all bounds below are measured against 640 by 1036.
    EXPECT_EQ(W, 640);
    EXPECT_EQ(H, 1036);
    const picojson::object* area = findPath(park.root(), "area");
    ASSERT_NE(area, nullptr);
    // With its corner at 0, 0 the area's inner coordinates equal those of the park, so positions
    // of the root's children can be used in it without conversion.
    EXPECT_EQ(pos(area, 0), 0);
    EXPECT_EQ(pos(area, 1), 0);
    ASSERT_TRUE(area->count("size"));
    EXPECT_EQ(size(area, 0), W);
    EXPECT_EQ(size(area, 1), H);

    const picojson::object* boardRoot = &board.root();
    ASSERT_TRUE(boardRoot->count("size"));
    const double bw = size(boardRoot, 0), bh = size(boardRoot, 1);
    // The board's size may lie between 170 and 210 in each direction. The plots below are built
    // with the actual size, not with 190.
    EXPECT_NEAR(bw, 190, 20);
    EXPECT_NEAR(bh, 190, 20);
    struct Rect {
        double x, y;
    };
    std::vector<Rect> plots;
    for (int i = 0; i < 9; ++i) {
        const picojson::object* a = findPath(park.root(), "a" + std::to_string(i));
        ASSERT_NE(a, nullptr);
        // A plot's position is taken as its lower left corner, and the board's size is added to
        // the right and upwards. With a width of 190 in a park of 640, x can be 450 at most.
        Rect r{pos(a, 0), pos(a, 1)};
        EXPECT_GE(r.x, 0) << i;
        EXPECT_GE(r.y, 0) << i;
        EXPECT_LE(r.x + bw, W) << i;
        EXPECT_LE(r.y + bh, H) << i;
        // Two boxes are apart when one ends before the other begins in at least one direction.
        // Touching edges are fine: plots at x 0 and 190 with width 190 pass. The new plot is
        // stored only afterwards, so it is not compared with itself.
        for (const Rect& o : plots)
            EXPECT_TRUE(r.x + bw <= o.x || o.x + bw <= r.x || r.y + bh <= o.y || o.y + bh <= r.y)
                << "plot " << i << " overlaps another";
        plots.push_back(r);
    }
    // Walk targets lie in the park, off the plots (on the road).
    std::vector<std::string> walk = {"move0", "move1"};
    for (int k = 0; k < 3; ++k)
        for (int p = 0; p < 3; ++p)
            walk.push_back("move_area" + std::to_string(k) + "_point" + std::to_string(p));
    // The areas themselves are checked as points here, then as boxes at the end. This loop also
    // proves that their nodes exist, which the last loop takes for granted when it reads them.
    for (int k = 0; k < 3; ++k) walk.push_back("move_area" + std::to_string(k));
    for (const auto& name : walk) {
        const picojson::object* n = findPath(park.root(), name);
        ASSERT_NE(n, nullptr) << name;
        double x = pos(n, 0), y = pos(n, 1);
        EXPECT_TRUE(x >= 0 && x <= W && y >= 0 && y <= H) << name;
        // The comparisons are strict, so a target exactly on a plot's edge counts as being on the
        // road.
        for (const Rect& r : plots)
            EXPECT_FALSE(x > r.x && x < r.x + bw && y > r.y && y < r.y + bh)
                << name << " is on a plot";
    }
    // Each walking area is a box on the road: its corners stay off the plots too.
    for (int k = 0; k < 3; ++k) {
        const picojson::object* n = findPath(park.root(), "move_area" + std::to_string(k));
        ASSERT_TRUE(n->count("size"));
        // Here the position is the middle of the box, and w and h are half its size. An area of
        // 100 by 40 at 300, 500 covers 250 to 350 across and 480 to 520 upwards. A shared edge
        // with a plot is allowed.
        double cx = pos(n, 0), cy = pos(n, 1), w = size(n, 0) / 2, h = size(n, 1) / 2;
        for (const Rect& r : plots)
            EXPECT_TRUE(cx + w <= r.x || r.x + bw <= cx - w || cy + h <= r.y || r.y + bh <= cy - h)
                << "move_area" << k << " overlaps a plot";
    }
}

}  // namespace
