// The game manager and the guests: taps that reach guests (Rida, known kinds, first meetings),
// the guest list that follows the park, the pause of the guests, the `humans` state.
#include <gtest/gtest.h>

#include "Config/SaveKeys.h"
#include "Guests/Human.h"
#include "Menu/Popup.h"
#include "Park/GameManager.h"
#include "Park/House.h"
#include "test_park_support.h"

namespace {

class GuestTest : public parktest::ManagerTest {
  protected:
    void SetUp() override {
        ManagerTest::SetUp();
        engine::Store::instance().setInt("tutorial", 5);
        gm_ = std::make_unique<parktest::RecordingManager>();
        gm_->realGuests = true;
        build();
        ASSERT_TRUE(gm_->getHouse(0)->open());  // plot 0 is free
    }
    // A guest of `kind` in the park, wandering (state 5) at `at` in the area.
    Human* guest(int kind, engine::Vec2 at, int ai = 5) {
        gm_->createHuman(kind);
        auto* h = static_cast<Human*>(gm_->getHumans().back().get());
        h->stopAllActions();
        h->setAi(ai);
        h->setPosition(at);
        return h;
    }
    // A tap at `at` in the park root's coordinates (the root lies 100 above the screen's bottom).
    void tapAt(engine::Vec2 at) {
        engine::Vec2 world = root_->toWorld(at);
        gm_->touchBegan(world);
        gm_->touchEnded(world);
    }
    size_t popupsOf(const std::string& layout) {
        size_t n = 0;
        for (const engine::NodePtr& c : popups_->children()) {
            auto* p = dynamic_cast<Popup*>(c.get());
            if (p && p->layoutFile() == layout) ++n;
        }
        return n;
    }
};

TEST_F(GuestTest, ATapMeetsEveryNewGuestInReachOnceInListOrder) {
    // Plot 0 at level 1: its next level-up costs 10, the only open plot.
    ASSERT_EQ(gm_->getHouse(0)->nextLevelupCost(), 10);
    cpp_int before = gm_->getMoney();
    Human* a = guest(0, engine::Vec2(300, 300));
    Human* b = guest(1, engine::Vec2(360, 330));    // 67 units from the tap
    Human* far = guest(2, engine::Vec2(300, 401));  // 101 units away
    Human* entering = guest(3, engine::Vec2(300, 300), 1);
    tapAt(engine::Vec2(300, 300));
    EXPECT_EQ(gm_->getMoney(), before + 80);  // 4 x 10 for each new kind
    EXPECT_TRUE(gm_->isHumanHistory(0));
    EXPECT_TRUE(gm_->isHumanHistory(1));
    EXPECT_FALSE(gm_->isHumanHistory(2));
    EXPECT_FALSE(gm_->isHumanHistory(3));
    ASSERT_EQ(popupsOf("NewPopup.csb"), 2u);
    EXPECT_EQ(a->getNextMental() == 9 || a->getMental() == 9, true);
    EXPECT_EQ(far->getAi(), 5);
    EXPECT_EQ(entering->getAi(), 1);
    // The second popup is the second guest's: its button names the kind.
    auto* second = dynamic_cast<Popup*>(popups_->children().back().get());
    std::string text;
    ASSERT_TRUE(second->root()->findPath("decide/text")->textForTree(text));
    EXPECT_EQ(text, convertString(MasterData::getInstance()->getDataForKey("human", 1), "name"));
    (void)b;
}

TEST_F(GuestTest, AKnownGuestJumpsOntoItsAttractionAndRidaLeaves) {
    gm_->setHumanHistory(0, true);
    Human* known = guest(0, engine::Vec2(200, 200));
    Human* rida = guest(Human::kRida, engine::Vec2(220, 200), 6);
    cpp_int before = gm_->getMoney();
    tapAt(engine::Vec2(210, 200));
    EXPECT_EQ(known->getAi(), 7);
    EXPECT_EQ(rida->getAi(), 8);
    EXPECT_EQ(gm_->getMoney(), before);
    EXPECT_EQ(popupsOf("NewPopup.csb"), 0u);
}

TEST_F(GuestTest, UpgradeModeAndJumpingGuestsTakeNoTap) {
    Human* h = guest(0, engine::Vec2(200, 200));
    gm_->setUpgradeMode(true);
    tapAt(engine::Vec2(200, 200));
    EXPECT_FALSE(gm_->isHumanHistory(0));
    gm_->setUpgradeMode(false);
    h->setAi(7);
    tapAt(engine::Vec2(200, 200));
    EXPECT_FALSE(gm_->isHumanHistory(0));
}

TEST_F(GuestTest, AGuestThatLeftIsGoneFromTheListAndThePark) {
    Human* stays = guest(0, engine::Vec2(100, 100));
    Human* leaves = guest(1, engine::Vec2(200, 100));
    (void)stays;
    leaves->setNextAi(8);
    leaves->changeAi();  // fades out over 0.4 s
    frame(30);
    ASSERT_EQ(gm_->getHumans().size(), 1u);
    EXPECT_EQ(gm_->getHumans()[0]->getKind(), 0);
    EXPECT_EQ(root_->child("area")->children().size(), 3u);  // the two stands and the guest
    picojson::object s = engine::Automation::instance().state();
    EXPECT_EQ(s["humans"].get<picojson::array>().size(), 1u);
}

TEST_F(GuestTest, ThePauseFreezesTheGuestsAndRestartLetsThemGo) {
    Human* h = guest(0, engine::Vec2(100, 100));
    h->walk(engine::Vec2(300, 100), 1.0f);
    gm_->stop();
    frame(30);
    EXPECT_TRUE(h->isPaused());
    EXPECT_EQ(h->position(), engine::Vec2(100, 100));
    gm_->restart();
    frame(30);
    EXPECT_FALSE(h->isPaused());
    EXPECT_GT(h->x(), 100);
}

TEST_F(GuestTest, HumanClearHidesEveryGuestAndEmptiesTheList) {
    Human* a = guest(0, engine::Vec2(100, 100));
    Human* b = guest(1, engine::Vec2(200, 100));
    gm_->HumanClear();
    EXPECT_TRUE(gm_->getHumans().empty());
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
}

TEST_F(GuestTest, GuestsOfOpenPlotsSpawnAtTheirUnlockLevels) {
    GameData::getInstance()->setDead(0);
    gm_->spawned.clear();
    gm_->frames = 0;
    frame(600);
    // Plot 0 at level 1: only the kinds of plot 0 unlocked at level 1 (row 0 of the table).
    ASSERT_EQ(gm_->spawned.size(), 10u);
    for (const auto& s : gm_->spawned) {
        const MasterRow& row = MasterData::getInstance()->getDataForKey("human", s.kind);
        EXPECT_EQ(convertInteger(row, "unlock_house"), 0);
        EXPECT_LE(convertInteger(row, "unlock_lv"), 1);
    }
    picojson::object s = engine::Automation::instance().state();
    picojson::array humans = s["humans"].get<picojson::array>();
    ASSERT_FALSE(humans.empty());
    EXPECT_EQ(humans[0].get("kind").get<double>(), 0);
    EXPECT_EQ(humans[0].get("name").get<std::string>(),
              convertString(MasterData::getInstance()->getDataForKey("human", 0), "name"));
}

}  // namespace
