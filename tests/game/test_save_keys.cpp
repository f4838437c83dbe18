// SaveKeys: key names, defaults of a fresh store, round trips through a reopened store, and
// stored big numbers that do not parse.
#include <gtest/gtest.h>

#include <memory>

#include "Config/SaveKeys.h"
#include "engine/Device.h"
#include "test_game_support.h"

namespace {

// Runs each test against its own save file. Store and Device are reached through instance() and
// shared by the whole process, so SetUp opens the store on a path inside this fixture's directory,
// and TearDown closes it and takes back any clock a test installed. Tests write through SaveKeys
// or straight into the store, then read through either side.
class SaveKeysTest : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so no test runs against a store that
    // did not open.
    void SetUp() override { ASSERT_TRUE(engine::Store::instance().open(path())); }
    void TearDown() override {
        engine::Store::instance().close();
        // Without this, the fake clock of one test would stay installed for the tests that follow.
        engine::Device::instance().setClock(nullptr);
    }
    std::string path() const { return dir_.file("save.sqlite"); }
    // Closes and opens the same file, as a restart of the app would.
    void restart() {
        engine::Store::instance().close();
        ASSERT_TRUE(engine::Store::instance().open(path()));
    }
    // As a member it outlives TearDown, so the store is closed before the directory object is
    // destroyed.
    gametest::TempDir dir_;
};

// The separators differ: one underscore for items, none for tutorial_etc, two for human_history. A
// changed name would leave values in existing saves unfound.
TEST_F(SaveKeysTest, IndexedKeysAreBuiltAsTheSavedGameNamesThem) {
    EXPECT_EQ(SaveKeys::itemKey(3), "item_3");
    EXPECT_EQ(SaveKeys::tutorialEtcKey(0), "tutorial_etc0");
    EXPECT_EQ(SaveKeys::humanHistoryKey(5), "human_history__5");
    EXPECT_EQ(SaveKeys::houseTypeKey(8), "house_save_8");
    EXPECT_EQ(SaveKeys::houseLevelKey(0), "house_level_save_0");
    EXPECT_EQ(SaveKeys::houseResourceKey(12), "house_resource_save_12");
}

TEST_F(SaveKeysTest, AFreshStoreGivesANewGame) {
    // The half second shows that the background time, which falls back to the current time, comes
    // out in whole seconds: 1700000000.5 gives 1700000000.
    auto clock = std::make_shared<engine::FakeClock>(1700000000.5);
    engine::Device::instance().setClock(clock);
    EXPECT_EQ(SaveKeys::getMoney(), 0);
    EXPECT_EQ(SaveKeys::getResource(), 0);
    EXPECT_EQ(SaveKeys::getMoneyMax(), 0);
    EXPECT_EQ(SaveKeys::getResourceMax(), 0);
    EXPECT_EQ(SaveKeys::getBonusAdd(), 0);
    EXPECT_FALSE(SaveKeys::getItem(0));
    EXPECT_EQ(SaveKeys::getPowerup(), 0);
    EXPECT_EQ(SaveKeys::getTutorial(), 0);
    EXPECT_EQ(SaveKeys::getTutorialEtc(0), 0);
    EXPECT_FALSE(SaveKeys::getHumanHistory(36));
    EXPECT_EQ(SaveKeys::getBackgroundTime(), 1700000000);
    EXPECT_TRUE(SaveKeys::getPush());
    EXPECT_EQ(SaveKeys::getBoost(), 0);
    EXPECT_EQ(SaveKeys::getResetTime(), 0);
    EXPECT_EQ(SaveKeys::getAround(), 0);
    for (int plot = 0; plot < 9; ++plot) {
        // An empty plot is -1 because 0 is itself a storable house type.
        EXPECT_EQ(SaveKeys::getHouseType(plot), -1);
        EXPECT_EQ(SaveKeys::getHouseLevel(plot), 0);
        EXPECT_EQ(SaveKeys::getHouseResource(plot), 0);
    }
    EXPECT_EQ(SaveKeys::getGoldSmile(), 0);
    // Has to follow the getters above: it proves that reading a default does not write it to the
    // store.
    EXPECT_TRUE(engine::Store::instance().keys().empty());
}

TEST_F(SaveKeysTest, ValuesSurviveARestart) {
    // An 81-digit number overflows 64 bits, and its final 7 would be lost in a double, so only an
    // exact text round trip passes.
    const cpp_int big = boost::multiprecision::pow(cpp_int(10), 80) + 7;
    ASSERT_TRUE(SaveKeys::setMoney(big));
    ASSERT_TRUE(SaveKeys::setResource(12));
    ASSERT_TRUE(SaveKeys::setBonusAdd(cpp_int("123456789012345678901234567890")));
    ASSERT_TRUE(SaveKeys::setItem(3, true));
    ASSERT_TRUE(SaveKeys::setHumanHistory(5, true));
    ASSERT_TRUE(SaveKeys::setPush(false));
    ASSERT_TRUE(SaveKeys::setBoost(1700000300));
    ASSERT_TRUE(SaveKeys::setHouseType(2, 4));
    ASSERT_TRUE(SaveKeys::setHouseLevel(2, 999));
    ASSERT_TRUE(SaveKeys::setHouseResource(2, big * 3));
    ASSERT_TRUE(SaveKeys::setPowerup(2));
    restart();
    EXPECT_EQ(SaveKeys::getMoney(), big);
    EXPECT_EQ(SaveKeys::getResource(), 12);
    // Written as a cpp_int but compared as a 50-digit decimal, which holds these 30 digits
    // exactly.
    EXPECT_EQ(SaveKeys::getBonusAdd(), cpp_dec_float_50("123456789012345678901234567890"));
    EXPECT_TRUE(SaveKeys::getItem(3));
    EXPECT_FALSE(SaveKeys::getItem(2));
    EXPECT_TRUE(SaveKeys::getHumanHistory(5));
    EXPECT_FALSE(SaveKeys::getPush());
    EXPECT_EQ(SaveKeys::getBoost(), 1700000300);
    EXPECT_EQ(SaveKeys::getHouseType(2), 4);
    EXPECT_EQ(SaveKeys::getHouseLevel(2), 999);
    EXPECT_EQ(SaveKeys::getHouseResource(2), big * 3);
    EXPECT_EQ(SaveKeys::getPowerup(), 2);
    // The encodings the saved game has always used.
    EXPECT_EQ(engine::Store::instance().getString("money"), to_string_big(big));
    // Reads by literal key, past SaveKeys, so a setter and getter that changed together would
    // still be caught.
    EXPECT_TRUE(engine::Store::instance().getBool("item_3"));
    EXPECT_TRUE(engine::Store::instance().getBool("human_history__5"));
}

TEST_F(SaveKeysTest, ABigNumberThatDoesNotParseReadsAsZeroAndIsLogged) {
    // Some of these have a valid numeric prefix or suit a laxer parser: "12abc" must not give 12,
    // nor "1e5" 100000.
    const char* broken[] = {"", "12abc", "1e5", "0x10", " 5", "-", "1.5", "ten"};
    for (const char* text : broken) {
        engine::Store::instance().setString("money", text);
        engine::Store::instance().setString("house_resource_save_4", text);
        // A new capture for each text, so a message logged for an earlier one cannot satisfy the
        // checks.
        gametest::LogCapture log;
        EXPECT_EQ(SaveKeys::getMoney(), 0) << '"' << text << '"';
        EXPECT_EQ(SaveKeys::getHouseResource(4), 0) << '"' << text << '"';
        EXPECT_EQ(SaveKeys::getBonusAdd(), 0);
        EXPECT_TRUE(log.contains("\"money\"")) << text;
        EXPECT_TRUE(log.contains("save.sqlite")) << text;
    }
    // Leading zeros are decimal, never octal.
    engine::Store::instance().setString("money", "010");
    // Boost's cpp_int takes a leading 0 in a string as octal, which would give 8 here.
    EXPECT_EQ(SaveKeys::getMoney(), 10);
}

TEST_F(SaveKeysTest, AStoredNumberBeyondTheBoundReadsAsTheBoundAndIsLogged) {
    engine::Store& store = engine::Store::instance();
    // A 1 and kBigBoundDigits zeros; the 91 characters expected in the log hold only while that
    // constant is 90.
    store.setString("money", "1" + std::string(kBigBoundDigits, '0'));
    store.setString("house_resource_save_2", std::string(2000000, '9'));
    store.setString("resource", to_string_big(bigBound()));
    gametest::LogCapture log;
    EXPECT_EQ(SaveKeys::getMoney(), bigBound());
    EXPECT_TRUE(log.contains("\"money\" holds a number of 91 characters, beyond the bound"));
    EXPECT_EQ(SaveKeys::getHouseResource(2), bigBound());
    EXPECT_TRUE(log.contains("\"house_resource_save_2\""));
    // The bound itself is a value like any other.
    EXPECT_EQ(SaveKeys::getResource(), bigBound());
    // The quotes matter: without them the search would also match the logged
    // house_resource_save_2.
    EXPECT_FALSE(log.contains("\"resource\""));
}

TEST_F(SaveKeysTest, AValueOfAnotherTypeReadsAsTheDefault) {
    // Neither value is converted: the text "3" does not become type 3, and the integer 5 is not
    // taken as money, which is kept as a string.
    engine::Store::instance().setString("house_save_1", "3");
    engine::Store::instance().setInt("money", 5);
    EXPECT_EQ(SaveKeys::getHouseType(1), -1);
    EXPECT_EQ(SaveKeys::getMoney(), 0);
}

}  // namespace
