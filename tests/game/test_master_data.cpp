// MasterData: the CSV format of the design tables and the typed column readers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "System/Data/MasterData.h"
#include "test_game_support.h"

namespace {

// A table of the build's resource tree, as text.
std::string builtTable(const std::string& file) {
    // Binary mode keeps every byte, carriage returns included, so the copy equals the built table.
    // A file that can't be opened gives an empty string, not an error.
    std::ifstream in(std::string(VORN_TEST_RESOURCES) + "/res/" + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MasterDataTest : public gametest::ResourceFixture {
  protected:
    // Writes `csv` as res/<file> and loads it as table "t".
    void load(const std::string& csv, const std::string& file = "t.csv") {
        // The file is written before the load reads it; writing the same name again replaces the
        // text, which lets a test change a table between two loads.
        root_.write("res/" + file, csv);
        MasterData::getInstance()->load("t", file);
    }
    const MasterRow& row(int id) { return MasterData::getInstance()->getDataForKey("t", id); }
    int size() { return MasterData::getInstance()->getDataSizeForKey("t"); }
};

// The header line only names the columns: three lines of text give two rows, and row 0 is the
// first line after the header.
TEST_F(MasterDataTest, RowsFollowTheHeaderInFileOrder) {
    load("name,lv,effect_value\nCoaster,10,1.5\nWheel,20,2\n");
    ASSERT_EQ(size(), 2);
    EXPECT_EQ(convertString(row(0), "name"), "Coaster");
    EXPECT_EQ(convertInteger(row(0), "lv"), 10);
    EXPECT_FLOAT_EQ(convertFloat(row(0), "effect_value"), 1.5f);
    EXPECT_EQ(convertString(row(1), "name"), "Wheel");
    EXPECT_EQ(convertInteger(row(1), "lv"), 20);
}

// Lines end at the line feed alone, so a data line keeps its carriage return, while the header
// loses it.
TEST_F(MasterDataTest, CrLfLineEndsLeaveTheCarriageReturnOnlyInTheLastDataField) {
    load("name,lv\r\nCoaster,10\r\nWheel,20\r\n");
    ASSERT_EQ(size(), 2);
    // The header's last name lost its CR, so the column is found.
    EXPECT_EQ(convertString(row(0), "lv"), "10\r");
    // The number reader stops at the first character that doesn't belong to the number, so "10\r"
    // still reads as 10. A text column in last place keeps the stray character.
    EXPECT_EQ(convertInteger(row(0), "lv"), 10);
    EXPECT_EQ(convertString(row(1), "name"), "Wheel");
    // The row is asked directly because a typed reader would log an assertion for a column that
    // isn't there.
    EXPECT_EQ(row(0).count("lv\r"), 0u);
}

TEST_F(MasterDataTest, BackslashNIsALineBreakInFieldsAndHeaders) {
    // In the source "\\n" is a backslash and an n, two characters in the file; only the real line
    // feeds end a line, so this is one header and one row.
    load("na\\nme,text\nx,first\\nsecond\n");
    ASSERT_EQ(size(), 1);
    EXPECT_EQ(convertString(row(0), "text"), "first\nsecond");
    EXPECT_EQ(convertString(row(0), "na\nme"), "x");
}

TEST_F(MasterDataTest, ShortAndBlankLinesGiveEmptyColumns) {
    // The blank line counts as a row of its own, hence three rows, but the line feed at the very
    // end doesn't start a fourth.
    load("a,b,c\nonly\n\nx,y,z\n");
    ASSERT_EQ(size(), 3);
    EXPECT_EQ(convertString(row(0), "a"), "only");
    EXPECT_EQ(convertString(row(0), "b"), "");
    EXPECT_EQ(convertString(row(0), "c"), "");
    for (const char* col : {"a", "b", "c"}) EXPECT_EQ(convertString(row(1), col), "") << col;
    EXPECT_EQ(convertString(row(2), "c"), "z");
}

TEST_F(MasterDataTest, CommasAlwaysSeparateAndSpacesStay) {
    // Adjacent commas give an empty field; a trailing comma gives none; no quoting.
    load("a,b,c\n1,,3\n\"x,y\",z,\n p , q ,r\n");
    ASSERT_EQ(size(), 3);
    EXPECT_EQ(convertString(row(0), "b"), "");
    EXPECT_EQ(convertString(row(0), "c"), "3");
    // Quotes are plain characters: "x,y" is cut at its comma and fills both a and b, which pushes
    // z into c.
    EXPECT_EQ(convertString(row(1), "a"), "\"x");
    EXPECT_EQ(convertString(row(1), "b"), "y\"");
    EXPECT_EQ(convertString(row(1), "c"), "z");
    EXPECT_EQ(convertString(row(2), "a"), " p ");
    EXPECT_EQ(convertString(row(2), "b"), " q ");
}

TEST_F(MasterDataTest, ExtraFieldsAreDroppedAndLogged) {
    // The capture must exist before the load, as the message is logged while the file is read.
    gametest::LogCapture log;
    load("a,b\n1,2,3,4\n");
    ASSERT_EQ(size(), 1);
    EXPECT_EQ(convertString(row(0), "b"), "2");
    EXPECT_EQ(row(0).size(), 2u);
    EXPECT_TRUE(log.contains("t.csv line 2"));
}

TEST_F(MasterDataTest, MissingOrEmptyFileLeavesTheTableEmpty) {
    gametest::LogCapture log;
    MasterData::getInstance()->load("t", "absent.csv");
    EXPECT_TRUE(log.contains("can't get string data"));
    EXPECT_TRUE(log.contains("absent.csv"));
    EXPECT_EQ(size(), 0);
    log.clear();
    // A file that exists but holds nothing is reported with the same message as one that is
    // absent.
    load("", "empty.csv");
    EXPECT_TRUE(log.contains("can't get string data"));
    EXPECT_EQ(size(), 0);
    EXPECT_EQ(MasterData::getInstance()->getDataSizeForKey("never"), 0);
}

// A table holds what its file says, however often it is loaded: a load replaces the rows, and
// a load that finds no file keeps what was there.
TEST_F(MasterDataTest, LoadingAgainReplacesTheRows) {
    load("a,b\n1,x\n2,y\n3,z\n");
    // Were rows appended instead of replaced, the count would be 6 here.
    MasterData::getInstance()->load("t", "t.csv");
    ASSERT_EQ(size(), 3);
    EXPECT_EQ(convertString(row(2), "b"), "z");
    load("a\n9\n");
    ASSERT_EQ(size(), 1);
    EXPECT_EQ(convertInteger(row(0), "a"), 9);
    EXPECT_EQ(row(0).count("b"), 0u) << "the old header's columns went with the old rows";
    gametest::LogCapture log;
    MasterData::getInstance()->load("t", "absent.csv");
    EXPECT_TRUE(log.contains("can't get string data"));
    ASSERT_EQ(size(), 1);
    EXPECT_EQ(convertInteger(row(0), "a"), 9);
}

// The game's own four tables, loaded twice as a second start-up in one process would.
TEST_F(MasterDataTest, TheGameTablesLoadedTwiceKeepTheirRowCounts) {
    const char* tables[][2] = {{"house", "house.csv"},
                               {"item", "item.csv"},
                               {"level", "level.csv"},
                               {"human", "human.csv"}};
    MasterData* md = MasterData::getInstance();
    // The tables are copied into the fixture's own tree, where the loads below look for them.
    for (auto& t : tables) root_.write(std::string("res/") + t[1], builtTable(t[1]));
    std::vector<int> first;
    for (auto& t : tables) {
        md->load(t[0], t[1]);
        first.push_back(md->getDataSizeForKey(t[0]));
    }
    // Taken between the two rounds, so only the second round can account for the rise.
    unsigned revision = md->revision();
    for (auto& t : tables) md->load(t[0], t[1]);
    EXPECT_GT(md->revision(), revision) << "readers of the tables learn of the load";
    for (size_t i = 0; i < first.size(); ++i) {
        // Without this check, a table that loaded nothing would pass the comparison below as 0
        // equal to 0.
        EXPECT_GT(first[i], 0) << tables[i][0];
        EXPECT_EQ(md->getDataSizeForKey(tables[i][0]), first[i]) << tables[i][0];
    }
}

TEST_F(MasterDataTest, ByteOrderMarkIsNotPartOfTheFirstColumn) {
    // A hex escape takes in as many hex digits as follow it, so the column name right after \xBF
    // must not begin with a digit or a letter from a to f.
    load("\xEF\xBB\xBFname,lv\nx,1\n");
    EXPECT_EQ(convertString(row(0), "name"), "x");
}

TEST_F(MasterDataTest, FilesAreFoundThroughTheSearchPaths) {
    // The file lies under sound/ instead of res/ and is loaded by its bare name, so only the
    // search paths can find it.
    root_.write("sound/deep.csv", "a\n7\n");
    MasterData::getInstance()->load("t", "deep.csv");
    ASSERT_EQ(size(), 1);
    EXPECT_EQ(convertInteger(row(0), "a"), 7);
}

TEST_F(MasterDataTest, BadIndexesAndColumnsAssertAndAnswerEmptyValues) {
    load("a\n5\n");
    // A failed assertion here logs and goes on: the caller gets an empty row, 0 or an empty
    // string. The log is cleared between the steps so that each check sees only its own message.
    gametest::LogCapture log;
    const MasterRow& neg = row(-1);
    EXPECT_TRUE(neg.empty());
    EXPECT_TRUE(log.contains("Assert failed: ありえない"));
    EXPECT_TRUE(log.contains("Classes/System/Data/MasterData function:getDataForKey line:"));

    log.clear();
    EXPECT_EQ(convertInteger(row(0), "nope"), 0);
    EXPECT_TRUE(log.contains("Assert failed: そのパラメータは存在しない"));
    EXPECT_TRUE(log.contains("Define function:convertInteger line:"));
    EXPECT_EQ(convertString(row(0), "nope"), "");
    EXPECT_EQ(convertFloat(row(0), "nope"), 0.0f);

    // Beyond the table: no crash, an empty row whose columns are missing.
    log.clear();
    // Index 1 is one past the only row. The empty row it gives has no column a, so the reader
    // answers 0.
    EXPECT_EQ(convertInteger(row(1), "a"), 0);
    EXPECT_TRUE(log.contains("has no row 1"));

    log.clear();
    // The id comes back unchanged even when it is refused, so a caller still holds the negative
    // number.
    EXPECT_EQ(idcheck(-3), -3);
    EXPECT_TRUE(log.contains("Assert failed: idがマイナス"));
    EXPECT_EQ(idcheck(4), 4);
}

TEST(MasterDataConvert, IntegerAndFloatReadTheLeadingNumber) {
    struct Case {
        const char* text;
        int asInt;
        float asFloat;
    };
    // The integer reader stops at a point or an exponent, the float reader takes both: "1.5e3" is
    // 1 and 1500. An exponent without digits is ignored, hex and "inf" aren't read, and integers
    // out of range stop at the limits of int. The lowest int is written as a subtraction because
    // 2147483648 doesn't fit in an int.
    const Case cases[] = {
        {"42", 42, 42.0f},
        {"  -7", -7, -7.0f},
        {"+3", 3, 3.0f},
        {"12abc", 12, 12.0f},
        {"", 0, 0.0f},
        {"abc", 0, 0.0f},
        {"3.75", 3, 3.75f},
        {"1.5e3", 1, 1500.0f},
        {"2E-2x", 2, 0.02f},
        {"7\r", 7, 7.0f},
        {".5", 0, 0.5f},
        {"1e", 1, 1.0f},
        {"0x10", 0, 0.0f},
        {"inf", 0, 0.0f},
        {"-", 0, 0.0f},
        {"99999999999", 2147483647, 99999999999.0f},
        {"-99999999999", -2147483647 - 1, -99999999999.0f},
    };
    for (const Case& c : cases) {
        MasterRow row{{"v", c.text}};
        EXPECT_EQ(convertInteger(row, "v"), c.asInt) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(convertFloat(row, "v"), c.asFloat) << '"' << c.text << '"';
    }
    // 1e300 is beyond the largest float, about 3.4e38, and becomes infinity instead of being held
    // at a limit as integers are.
    MasterRow huge{{"v", "1e300"}};
    EXPECT_TRUE(std::isinf(convertFloat(huge, "v")));
}

// Text just inserted isn't searched again, or replacing "a" by "aa" would never end. Matches don't
// overlap: "aaaa" holds "aa" twice, at 0 and 2. An empty pattern changes nothing.
TEST(MasterDataStrReplace, ReplacesLeftToRightWithoutRescanning) {
    EXPECT_EQ(MasterData::strReplace("a-b-c", "-", "+"), "a+b+c");
    EXPECT_EQ(MasterData::strReplace("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(MasterData::strReplace("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(MasterData::strReplace("abc", "", "x"), "abc");
    EXPECT_EQ(MasterData::strReplace("", "a", "b"), "");
}

}  // namespace
