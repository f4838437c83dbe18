// Assertions that teach: a failed assertion keeps its short word ("NG", "ありえない", ...) at the
// start of the line and then says, in a sentence, which value broke which bound.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Park/GameManager.h"
#include "System/Data/MasterData.h"
#include "test_game_support.h"
#include "test_park_support.h"

namespace {

using parktest::ManagerTest;

// Each test makes a call that breaks a bound or a rule and looks for the full assertion line in a
// LogCapture created beforehand. The calls have to return after a failed assertion, because the
// log is searched afterwards and some results, such as a null house, are checked too. The first
// two tests work on a GameManager, while the last one uses a small table written for the purpose.
TEST_F(ManagerTest, AnIndexOutsideThePlotsOrTheItemsIsNamedWithItsRange) {
    build();
    // The item range follows the loaded data, so the expected text is built from the count: with
    // 10 items the last valid index would be 9.
    const std::string items = std::to_string(gm_->getItemCount());
    const std::string lastItem = std::to_string(gm_->getItemCount() - 1);
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string line;
    };
    const Case cases[] = {
        {"plot 12", [&] { EXPECT_EQ(gm_->getHouse(12), nullptr); },
         "Assert failed: NG: plot 12 not in 0..8"},
        {"plot -1", [&] { EXPECT_EQ(gm_->getHouse(-1), nullptr); },
         "Assert failed: NG: plot -1 not in 0..8"},
        {"isItem(count)", [&] { EXPECT_FALSE(gm_->isItem(gm_->getItemCount())); },
         "Assert failed: NG: item " + items + " not in 0.." + lastItem},
        {"addItem(-2)", [&] { gm_->addItem(-2); },
         "Assert failed: NG: item -2 not in 0.." + lastItem},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a line logged by an earlier case from satisfying this
        // one.
        gametest::LogCapture log;
        c.call();
        EXPECT_TRUE(log.contains(c.line)) << c.what;
        EXPECT_TRUE(log.contains("GameManager function:")) << c.what;
    }
    // A plot inside the range raises nothing.
    gametest::LogCapture log;
    // Plot 8 is the upper end of 0..8, so this catches a bound that is one too strict.
    EXPECT_NE(gm_->getHouse(8), nullptr);
    EXPECT_FALSE(log.contains("Assert failed"));
}

TEST_F(ManagerTest, ASecondGameManagerSaysThatOneAlreadyLives) {
    gametest::LogCapture log;
    auto first = std::make_unique<parktest::RecordingManager>();
    EXPECT_FALSE(log.contains("Assert failed"));
    // The first manager is still alive here, which is what triggers the assertion; the check above
    // shows that a lone manager raises none.
    auto second = std::make_unique<parktest::RecordingManager>();
    EXPECT_TRUE(log.contains("Assert failed: NG: a GameManager already exists"));
    second.reset();
    first.reset();
}

// MasterData is one shared instance, so it is cleared before and after each test to keep this
// table and those of other tests apart. The base set-up runs first, and the file must be written
// before it is loaded.
class MasterDataAsserts : public gametest::ResourceFixture {
  protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        MasterData::getInstance()->clear();
        // The table has the single column "a" and one row holding 5. Row 0 therefore exists, and
        // the missing column case fails on the column name alone.
        root_.write("res/t.csv", "a\n5\n");
        MasterData::getInstance()->load("t", "t.csv");
    }
    void TearDown() override {
        MasterData::getInstance()->clear();
        ResourceFixture::TearDown();
    }
};

TEST_F(MasterDataAsserts, TheRowTheIdAndTheColumnAreNamed) {
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* line;
    };
    const Case cases[] = {
        {"negative row", [] { MasterData::getInstance()->getDataForKey("t", -1); },
         "Assert failed: ありえない: row -1 of table \"t\" is below 0"},
        {"negative id", [] { idcheck(-3); }, "Assert failed: idがマイナス: id -3 is below 0"},
        {"missing column",
         [] { convertInteger(MasterData::getInstance()->getDataForKey("t", 0), "nope"); },
         "Assert failed: そのパラメータは存在しない: the row has no column \"nope\""},
    };
    for (const Case& c : cases) {
        gametest::LogCapture log;
        c.call();
        EXPECT_TRUE(log.contains(c.line)) << c.what;
    }
}

}  // namespace
