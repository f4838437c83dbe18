// Hostile numbers in a running park: item rows whose price or effect is no finite number or out
// of range are listed without a buy button, never sold and logged with the file and the row;
// the power-up count and the time skip's seconds never overflow; and no addition of money,
// smiles or takings stores more than the bound of big numbers (1000^30 - 1), however large the
// stored value it starts from.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "Menu/PopupList.h"
#include "Park/House.h"
#include "Park/ItemShop.h"
#include "Startup/SplashScene.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "test_menu_harness.h"

namespace {

using menutest::MenuHarness;

class HostileRows : public MenuHarness {
  protected:
    void SetUp() override {
        MenuHarness::SetUp();
        SplashScene::loadSheets();
        engine::setAbortOnCheck(false);
        engine::setLogSink([this](engine::LogLevel, const std::string& tag,
                                  const std::string& text) { logs_.push_back(tag + ": " + text); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        MenuHarness::TearDown();
    }
    // The item table `rows` in place of the shipped one.
    void useItems(const std::string& rows) {
        std::ofstream(data_.file("hostile_items.csv"))
            << "name,description,effect,effect_type,effect_value,target,item_type,price,"
               "price_sub\n"
            << rows;
        MasterData* md = MasterData::getInstance();
        md->clear();
        md->load("house", "house.csv");
        md->load("item", "hostile_items.csv");
        md->load("level", "level.csv");
        md->load("human", "human.csv");
    }
    // Plot 0 open at level 1, the list on the screen.
    void startPark() {
        SaveKeys::setHouseType(0, 0);
        SaveKeys::setHouseLevel(0, 1);
        start();
        frame();
        tap(ui("OtherButtons/ItemButton"));
        frame();
    }
    PopupList* list() const { return dynamic_cast<PopupList*>(ui("etc_menu")); }
    std::vector<int> rows(int t) const {
        std::vector<int> out;
        for (const engine::NodePtr& holder : list()->listOf(t)->items())
            out.push_back(holder->child("note")->tag());
        return out;
    }
    engine::Button* buy(int t, size_t index) const {
        engine::Node* holder = list()->listOf(t)->item(index);
        return holder ? holder->child("note")->childAs<engine::Button>("buybutton") : nullptr;
    }
    bool logged(const std::string& part) const {
        for (const std::string& l : logs_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> logs_;
};

TEST_F(HostileRows, RowsOfNoFiniteOrOutOfRangeNumbersAreListedWithoutABuyButtonAndNeverSold) {
    // Coins: row 0 costs 1e400, row 1 "nan", row 2 is sound (10 coins). Gold smiles: row 3
    // adds 2147483647 power-ups, row 4 skips a billion hours, row 5 minus a day, row 6 is a
    // sound +3.
    useItems(
        "a,d,e0,1,2,0,0,1e400,0\n"
        "b,d,e1,1,2,0,0,nan,0\n"
        "c,d,e2,1,2,0,0,10,0\n"
        "p,d,e3 %d,1,2147483647,-1,2,1,0\n"
        "s,d,e4,5,1000000000,-1,2,1,0\n"
        "m,d,e5,5,-24,-1,2,1,0\n"
        "q,d,e6 %d,1,3,-1,2,1,0\n");
    SaveKeys::setMoney(1000);
    SaveKeys::setPowerup(5);
    SaveKeys::setGoldSmile(100);
    context_->adUtils.reset();  // the bridge reads the balance from the store at its next use
    startPark();
    ASSERT_NE(list(), nullptr);

    EXPECT_EQ(rows(0), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(buy(0, 0)->isVisible());
    EXPECT_FALSE(buy(0, 1)->isVisible());
    EXPECT_TRUE(buy(0, 2)->isVisible());
    EXPECT_EQ(rows(2), (std::vector<int>{3, 4, 5, 6}));
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(buy(2, i)->isVisible()) << "row " << 3 + i;
    EXPECT_TRUE(buy(2, 3)->isVisible());
    for (const char* row : {"row 0", "row 1", "row 3", "row 4", "row 5"})
        EXPECT_TRUE(logged(std::string("item.csv: ") + row)) << row;
    EXPECT_FALSE(logged("item.csv: row 2"));

    // Never sold, whatever is pressed: no coin nor gold smile goes, no power-up is lost.
    for (int row : {0, 1, 3, 4, 5})
        EXPECT_EQ(ItemShop::buy(*gm_, row).outcome, ItemShop::Outcome::NotBought) << row;
    EXPECT_EQ(gm_->getMoney(), 1000);
    EXPECT_FALSE(gm_->isItem(0));
    EXPECT_FALSE(gm_->isItem(1));
    EXPECT_EQ(AdUtils::getItemNum(), 100);
    EXPECT_EQ(gm_->getPowerup(), 5);
    EXPECT_FALSE(gm_->isStop()) << "no time skip started";

    // The sound rows sell as before.
    EXPECT_EQ(ItemShop::buy(*gm_, 2).outcome, ItemShop::Outcome::Bought);
    EXPECT_EQ(gm_->getMoney(), 990);
    EXPECT_EQ(ItemShop::buy(*gm_, 6).outcome, ItemShop::Outcome::Bought);
    EXPECT_EQ(gm_->getPowerup(), 8);
    EXPECT_EQ(AdUtils::getItemNum(), 99);
}

TEST_F(HostileRows, ThePowerUpSumAndTheTimeSkipAreHeldInsteadOfOverflowing) {
    SaveKeys::setPowerup(5);
    startPark();
    // 5 + INT_MAX: held at INT_MAX (it wrapped to -2147483648 and lost the five before).
    gm_->addPowerup(INT_MAX);
    EXPECT_EQ(gm_->getPowerup(), INT_MAX);
    EXPECT_EQ(SaveKeys::getPowerup(), INT_MAX);
    gm_->addPowerup(10);
    EXPECT_EQ(gm_->getPowerup(), INT_MAX);

    // A skip of a billion hours credits what a long skip does, not a negative time.
    House* h = gm_->getHouse(0);
    ASSERT_NE(h, nullptr);
    gm_->timeskip(1000000000);
    EXPECT_GT(h->getResource(), 0);
}

TEST_F(HostileRows, NoAdditionStoresMoreThanTheBound) {
    const std::string over(120, '9');  // a stored 120-digit value reads as the bound
    engine::Store::instance().setString("money", over);
    engine::Store::instance().setString("resource", over);
    SaveKeys::setHouseType(1, 1);
    SaveKeys::setHouseLevel(1, 1);
    SaveKeys::setHouseResource(0, 30);
    SaveKeys::setHouseResource(1, bigBound());
    startPark();
    ASSERT_EQ(gm_->getMoney(), bigBound());
    const std::string bound = to_string_big(bigBound());

    // One collection of 30 coins: the bound, not 10^90 + 29.
    ASSERT_TRUE(gm_->getHouse(0)->collect());
    EXPECT_EQ(gm_->getMoney(), bigBound());
    EXPECT_EQ(engine::Store::instance().getString("money", ""), bound);
    gm_->addBonus();
    EXPECT_EQ(engine::Store::instance().getString("money", ""), bound);
    gm_->addResource(30);
    EXPECT_EQ(engine::Store::instance().getString("resource", ""), bound);
    gm_->addResourceTemp(bigBound());
    gm_->addResourceTemp(bigBound());
    EXPECT_EQ(gm_->getResourceTemp(), bigBound());

    // Takings waiting at the bound plus a time skip's cycles.
    gm_->timeskip(24);
    EXPECT_EQ(gm_->getHouse(1)->getResource(), bigBound());
    EXPECT_EQ(SaveKeys::getHouseResource(1), bigBound());
    gm_->getHouse(1)->addResource(bigBound(), 1.0f, true);
    EXPECT_EQ(SaveKeys::getHouseResource(1), bigBound());
}

}  // namespace
