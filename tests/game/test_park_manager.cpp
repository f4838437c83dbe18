// The game manager's own rules: balances with their records and rankings, the pause, the
// popup container and the back key, the depth order, day and night, guest spawning, items and
// power-ups, the tutorial counters and the automation keys.
#include <gtest/gtest.h>

#include <map>

#include "Config/SaveKeys.h"
#include "Park/GameManager.h"
#include "test_park_support.h"

namespace {

using parktest::localTime;
using parktest::ManagerTest;
using parktest::RecordingManager;

// The automation state follows the same lifetime as the instance: the "money" key appears with
// build() and goes once gm_ is reset. The first two checks hold only if no earlier test left a
// manager behind.
TEST_F(ManagerTest, InstanceExistsExactlyWhileAGameManagerLives) {
    EXPECT_EQ(GameManager::getInstance(), nullptr);
    EXPECT_FALSE(engine::Automation::instance().state().count("money"));
    build();
    EXPECT_EQ(GameManager::getInstance(), gm_.get());
    EXPECT_TRUE(engine::Automation::instance().state().count("money"));
    gm_.reset();
    EXPECT_EQ(GameManager::getInstance(), nullptr);
    EXPECT_FALSE(engine::Automation::instance().state().count("money"));
}

// The ranking counts in whole units of 10^15 and is sent only when an addition raises the record:
// 10^15 sends 1, and 2.5 x 10^15 sends 2 because the rest is cut off.
TEST_F(ManagerTest, MoneyRecordsAndTheMoneyRanking) {
    const cpp_int unit("1000000000000000");
    build();
    // Reading the recorded calls also empties them, so this drops whatever build() sent and each
    // later check sees only the calls since the one before.
    calls("sendRanking");
    // One short of a full unit: the balance is a record, but it comes to 0 units, so nothing is
    // sent.
    gm_->addMoney(unit - 1);
    EXPECT_TRUE(calls("sendRanking").empty());
    gm_->addMoney(1);
    EXPECT_EQ(SaveKeys::getMoneyMax(), unit);
    EXPECT_EQ(calls("sendRanking"), std::vector<std::string>{"\"money\",1L"});
    gm_->addMoney(-unit / 2);  // spend, then earn back to the old record: nothing new
    gm_->addMoney(unit / 2);
    EXPECT_TRUE(calls("sendRanking").empty());
    gm_->addMoney(unit * 3 / 2);  // 2.5 x 10^15: a new record
    EXPECT_EQ(calls("sendRanking"), std::vector<std::string>{"\"money\",2L"});
    EXPECT_EQ(SaveKeys::getMoney(), unit * 5 / 2);
    gm_->addMoney(-unit * 10);  // more than held: clamped at 0, and stored so
    EXPECT_EQ(gm_->getMoney(), 0);
    EXPECT_EQ(engine::Store::instance().getString("money"), "0");
    // Clamping touches the balance alone; the record stays at its highest value, so earning the
    // same money again would not count as new.
    EXPECT_EQ(gm_->getMoneyMax(), unit * 5 / 2);
}

TEST_F(ManagerTest, SmileRecordsAndTheSmileRanking) {
    build();
    calls("sendSmileRanking");
    struct Case {
        int add;
        std::vector<std::string> sent;
        const char* stored;
    };
    // The balance carries over from row to row, so the order matters: 999, then 999 + 1501 = 2500,
    // 500, 500 + 1999 = 2499, 0 and at last 3000, which beats the record of 2500. Each stored text
    // is the running total, not the amount added.
    const Case cases[] = {
        {999, {}, "999"},                  // a record below 1000 is not reported
        {1501, {"\"smile\",2L"}, "2500"},  // 2500 / 1000
        {-2000, {}, "500"},                // spending reports nothing
        {1999, {}, "2499"},                // below the record of 2500
        {-5000, {}, "0"},                  // clamped
        {3000, {"\"smile\",3L"}, "3000"},  // a new record again
    };
    for (const Case& c : cases) {
        gm_->addResource(c.add);
        EXPECT_EQ(calls("sendSmileRanking"), c.sent) << c.add;
        EXPECT_EQ(engine::Store::instance().getString("resource"), c.stored) << c.add;
    }
    EXPECT_EQ(engine::Store::instance().getString("resource_max"), "3000");
    // The temporary smiles are clamped at 0 like the others, but they live in memory only and
    // leave no key in the store.
    gm_->addResourceTemp(-5);
    EXPECT_EQ(gm_->getResourceTemp(), 0);
    EXPECT_FALSE(engine::Store::instance().has("resourceTemp"));
}

// The store has to be filled before build(), because the manager takes its balances and progress
// from there when it is built.
TEST_F(ManagerTest, BalancesAndProgressComeBackFromTheStore) {
    engine::Store& store = engine::Store::instance();
    // Thirty digits do not fit in a 64-bit integer, so this value survives only if it is kept as
    // text and read into a big integer.
    store.setString("money", "123456789012345678901234567890");
    store.setString("resource", "77");
    store.setString("money_max", "not a number");  // read as 0, logged
    store.setInt("tutorial", 5);
    store.setInt("tutorial_etc0", 2);
    store.setInt("powerup", 0);
    store.setBool("item_3", true);
    store.setBool("human_history__7", true);
    build();
    EXPECT_EQ(gm_->getMoney(), cpp_int("123456789012345678901234567890"));
    EXPECT_EQ(gm_->getResource(), 77);
    // Loading does not lift the record to the balance: the unreadable record stays 0 although far
    // more money is held.
    EXPECT_EQ(gm_->getMoneyMax(), 0);
    EXPECT_EQ(gm_->getTutorial(), 5);
    EXPECT_EQ(gm_->getEtcTutorial(0), 2);
    // The stored 0 comes back as 1, the lowest power-up value.
    EXPECT_EQ(gm_->getPowerup(), 1);
    EXPECT_TRUE(gm_->isItem(3));
    EXPECT_FALSE(gm_->isItem(4));
    EXPECT_TRUE(gm_->isHumanHistory(7));
    EXPECT_FALSE(gm_->isHumanHistory(8));
    EXPECT_EQ(gm_->getItemCount(), MasterData::getInstance()->getDataSizeForKey("item"));
}

// Negative balances load as 0, and the tutorial step is held between 0 and 5: 9 becomes 5 and -2
// becomes 0.
TEST_F(ManagerTest, HandEditedValuesOutOfRangeAreBroughtBackIntoIt) {
    engine::Store& store = engine::Store::instance();
    store.setString("money", "-50");
    store.setString("resource_max", "-1");
    store.setString("bonus_add", "-7");
    store.setInt("tutorial", 9);
    // The capture has to be in place before build(), since the warnings are written while the
    // stored values are loaded.
    gametest::LogCapture log;
    build();
    EXPECT_EQ(gm_->getMoney(), 0);
    EXPECT_EQ(gm_->getResourceMax(), 0);
    EXPECT_EQ(gm_->getBonusAdd(), 0);
    EXPECT_EQ(gm_->getTutorial(), 5);
    EXPECT_TRUE(log.contains("stored money is negative"));
    EXPECT_TRUE(log.contains("tutorial step 9"));
    store.setInt("tutorial", -2);
    build();
    EXPECT_EQ(gm_->getTutorial(), 0);
}

TEST_F(ManagerTest, PauseTakesEffectAtTheNextFrameAndRestartOnlyResumesAPause) {
    build();
    engine::Audio& audio = engine::Audio::instance();
    // build() leaves music playing, so it is silenced first; otherwise a restart() that wrongly
    // started the music would go unnoticed.
    audio.stopMusic();
    gm_->restart();  // not stopped: nothing at all, not even the music
    EXPECT_FALSE(gm_->isStop());
    EXPECT_EQ(audio.currentMusic(), "");

    // Music must be running again here, so that the silence checked after the frame can only come
    // from the pause.
    gm_->playNowSound();
    gm_->stop();
    EXPECT_FALSE(gm_->isStop());  // only requested
    frame();
    EXPECT_TRUE(gm_->isStop());
    EXPECT_TRUE(root_->isPaused());
    EXPECT_EQ(audio.currentMusic(), "");
    // Unlike stop(), restart() works at once: the checks below follow without a frame in between.
    gm_->restart();
    EXPECT_FALSE(gm_->isStop());
    EXPECT_FALSE(root_->isPaused());
    EXPECT_EQ(audio.currentMusic(), "sound/daytime.mp3");
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.3f);
}

TEST_F(ManagerTest, BackKeyClosesOnlyTheTopmostPopupAndAsksBeforeQuitting) {
    build();
    auto first = engine::Node::create();
    auto second = engine::Node::create();
    gm_->setPopup(first);
    // The second argument opens the popup without its sound; the newest popup goes to the end of
    // the child list, which is the topmost place.
    gm_->setPopup(second, true);
    ASSERT_EQ(popups_->childCount(), 2u);
    EXPECT_EQ(popups_->children().back(), second);

    // The key is only a flag until the next frame, which handles it and clears it. One press
    // therefore closes one popup and leaves the one below for the next press.
    gm_->setBackKeyReleasedRequest(true);
    frame();
    ASSERT_EQ(popups_->childCount(), 1u);
    EXPECT_EQ(popups_->children().front(), first);
    EXPECT_FALSE(gm_->getBackKeyReleasedRequest());

    first->setTag(255);  // protected: the back key leaves it
    gm_->setBackKeyReleasedRequest(true);
    frame();
    EXPECT_EQ(popups_->childCount(), 1u);
    first->removeFromParent();
    EXPECT_TRUE(gm_->isNoPopup());

    // Empties the recorded alerts, so that the count of one below belongs to this key press alone.
    // The question comes up only now that no popup is open.
    calls("showAlert");
    gm_->setBackKeyReleasedRequest(true);
    frame();
    std::vector<std::string> alerts = calls("showAlert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("\"アプリを終了しますか？\",\"\",\"いいえ\",\"はい\""),
              std::string::npos)
        << alerts[0];
    // "いいえ" (the second button) leaves the game running.
    EXPECT_EQ(platform::desktop::StandIn::instance().pressAlert(1), "");
    // A tick passes before the check, as in the next test, where the program has ended by then;
    // checking at once could miss a quit that was still on its way.
    parktest::tick();
    EXPECT_FALSE(engine::Stage::instance().ended());
}

// The counterpart of the refusal above: button 0 confirms, although the refusing label comes first
// in the recorded alert call.
TEST_F(ManagerTest, TheFirstButtonOfTheQuitQuestionEndsTheProgram) {
    build();
    gm_->setBackKeyReleasedRequest(true);
    frame();
    EXPECT_EQ(platform::desktop::StandIn::instance().pressAlert(0), "");
    parktest::tick();
    EXPECT_TRUE(engine::Stage::instance().ended());
}

TEST_F(ManagerTest, PopupSoundUnlessSilent) {
    build();
    engine::Audio& audio = engine::Audio::instance();
    // Effects played while building would spoil the count, so the record starts empty. The silent
    // popup also has to come first, while the list is still expected to hold nothing.
    audio.clearRecord();
    gm_->setPopup(engine::Node::create(), true);
    EXPECT_TRUE(audio.recentEffects().empty());
    gm_->setPopup(engine::Node::create());
    ASSERT_EQ(audio.recentEffects().size(), 1u);
    EXPECT_EQ(audio.recentEffects()[0].name, "sound/popup.mp3");
    EXPECT_FLOAT_EQ(audio.recentEffects()[0].gain, 0.5f);
}

// The depth is the park's height minus the guest's lower edge, cut to a whole number, so a guest
// lower on the screen gets the larger z and is drawn in front.
TEST_F(ManagerTest, DepthOrderPutsLowerGuestsInFront) {
    build();
    engine::Node* area = root_->child("area");
    // Removes what build() put into the area, so that only the two nodes with known positions and
    // sizes are sorted.
    area->removeAllChildren();
    auto a = engine::Node::create();
    a->setPosition(50, 100);
    a->setContentSize(engine::Size(30, 40));
    auto b = engine::Node::create();
    b->setPosition(50, 400.7f);
    b->setContentSize(engine::Size(30, 41));
    area->addChild(a);
    area->addChild(b);
    root_->setContentSize(engine::Size(640, 1136));
    gm_->zsort();
    EXPECT_EQ(a->z(), 1056);                         // 1136 - (100 - 40 / 2)
    // The exact result is 755.8, so this check tells cutting off from rounding, which would give
    // 756.
    EXPECT_EQ(b->z(), 755);                          // trunc(1136 - (400.7 - 41 / 2))
    root_->setContentSize(engine::Size(640, 1036));  // the park's own height
    gm_->zsort();
    // 1036 - (100 - 40 / 2) = 956: the height is read afresh at every sort, not remembered from an
    // earlier one.
    EXPECT_EQ(a->z(), 956);
}

TEST_F(ManagerTest, DayAndNightPicturesAndLamps) {
    struct Case {
        int hour, minute;
        bool night;
    };
    // The four times sit on both sides of each border: night includes 20:00 and ends just before
    // 7:00.
    const Case cases[] = {{19, 59, false}, {20, 0, true}, {6, 59, true}, {7, 0, false}};
    for (const Case& c : cases) {
        // The clock is set before build(), because the look and the music are already chosen when
        // the park is built.
        setClock(localTime(2026, 6, 1, c.hour, c.minute, 0));
        build();
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        EXPECT_EQ(texture("road"), c.night ? "road_1.png" : "road.png");
        EXPECT_EQ(texture("base"), c.night ? "yuuenchibase_1.png" : "yuuenchibase.png");
        EXPECT_EQ(texture("fence"), c.night ? "fence_1.png" : "fence.png");
        // The candy pictures are the same by day and night, and only their lamps switch. The _1 in
        // candy_1.png is therefore not the night ending that road_1.png has.
        EXPECT_EQ(texture("area/candy_0"), "candy.png");
        EXPECT_EQ(texture("area/candy_1"), "candy_1.png");
        EXPECT_EQ(shown("area/candy_0/light"), c.night);
        EXPECT_EQ(shown("area/candy_1/light"), c.night);
        EXPECT_EQ(shown("gate/light"), c.night);
        EXPECT_EQ(shown("gatesign/light"), c.night);
        EXPECT_EQ(gm_->getNightShown(), c.night);
        EXPECT_EQ(engine::Audio::instance().currentMusic(),
                  c.night ? "sound/nighttime.mp3" : "sound/daytime.mp3");
    }
}

TEST_F(ManagerTest, TheParkTurnsToNightAtEightInTheFrameItHappens) {
    setClock(localTime(2026, 6, 1, 19, 59, 59));
    build();
    EXPECT_EQ(texture("road"), "road.png");
    frame(58);  // 19:59:59 + 58/60 s
    EXPECT_EQ(texture("road"), "road.png");
    // 61 frames in all, which is 61/60 s after 19:59:59 and so just past eight o'clock.
    frame(3);
    EXPECT_EQ(texture("road"), "road_1.png");
    EXPECT_EQ(engine::Audio::instance().currentMusic(), "sound/nighttime.mp3");
}

TEST_F(ManagerTest, ADayNightChangeDuringABoostWaitsForItsEnd) {
    double start = localTime(2026, 6, 1, 19, 58, 0);
    setClock(start);
    // Written before build(), because the manager keeps the end time it has read and does not look
    // at the store again unless told to.
    SaveKeys::setBoost(static_cast<int32_t>(start) + 300);  // ends at 20:03:00
    build();
    EXPECT_TRUE(gm_->isBoost());
    EXPECT_EQ(engine::Audio::instance().currentMusic(), "sound/boost.mp3");
    // Jumps past eight while the boost has one second left, so the hour already asks for night but
    // the change has to wait.
    setClock(localTime(2026, 6, 1, 20, 2, 59));
    frame();
    EXPECT_EQ(texture("road"), "road.png");  // still the day look: the boost runs
    EXPECT_FALSE(gm_->getNightShown());
    // frame() moves the clock on by 1/60 s, so starting that much earlier lands the frame on
    // 20:03:00. The end time itself no longer counts as boost.
    setClock(localTime(2026, 6, 1, 20, 3, 0) - 1.0 / 60);
    frame();  // the boost has just ended
    EXPECT_FALSE(gm_->isBoost());
    EXPECT_EQ(texture("road"), "road_1.png");
    EXPECT_EQ(engine::Audio::instance().currentMusic(), "sound/nighttime.mp3");
}

TEST_F(ManagerTest, ADayNightChangeDuringASmileChangeWaitsForItsEnd) {
    setClock(localTime(2026, 6, 1, 19, 59, 59));
    build();
    // A step other than 0 means that a smile change is running, and it holds back the new look.
    gm_->setResetStep(4);
    // 120 frames are two seconds, so the clock reaches 20:00:01 and the park would have turned to
    // night without the step.
    frame(120);
    EXPECT_EQ(texture("road"), "road.png");
    gm_->setResetStep(0);
    frame();
    EXPECT_EQ(texture("road"), "road_1.png");
}

TEST_F(ManagerTest, BoostClockReadsTheStoreOnlyWhenToldTo) {
    double now = localTime(2026, 6, 1, 12, 0, 0);
    setClock(now);
    build();
    EXPECT_FALSE(gm_->isBoost());
    SaveKeys::setBoost(static_cast<int32_t>(now) + 300);
    EXPECT_FALSE(gm_->isBoost());  // the cached end time
    // The flag makes the next isBoost() read the end time from the store and then clears itself,
    // so one setting causes one read. Code that writes a new boost time must set it, or the
    // manager goes on with the old one.
    GameContext::get().s_dirtyBoost = true;
    EXPECT_TRUE(gm_->isBoost());
    EXPECT_FALSE(GameContext::get().s_dirtyBoost);
    setClock(now + 299);
    EXPECT_TRUE(gm_->isBoost());
    setClock(now + 300);
    // The end is exclusive: at 299 seconds the boost still runs, at exactly 300 it is over.
    EXPECT_FALSE(gm_->isBoost());
}

// Rida at 100 % spawns without an open plot, so the spawning rhythm shows on him.
TEST_F(ManagerTest, GuestsSpawnEverySixtyFramesAndEveryTwentyDuringABoost) {
    // Step 5 is the finished tutorial; before it no guests come at all.
    engine::Store::instance().setInt("tutorial", 5);
    GameData::getInstance()->setDead(100);
    build();
    frame(180);
    using S = RecordingManager::Spawn;
    // Each entry pairs the frame of the spawn with the kind of guest; 36 is Rida's row in the
    // "human" table.
    EXPECT_EQ(gm_->spawned, (std::vector<S>{{60, 36}, {120, 36}, {180, 36}}));

    gm_->spawned.clear();
    // The frame count restarts along with the list, so the boost's spawns are counted from 0 again
    // and come at 20, 40 and 60.
    gm_->frames = 0;
    SaveKeys::setBoost(static_cast<int32_t>(clock_->now()) + 300);
    GameContext::get().s_dirtyBoost = true;
    frame(60);
    EXPECT_EQ(gm_->spawned, (std::vector<S>{{20, 36}, {40, 36}, {60, 36}}));
}

TEST_F(ManagerTest, RidaNeedsAReadyVideoAndIsNeverThereTwice) {
    engine::Store::instance().setInt("tutorial", 5);
    GameData::getInstance()->setDead(100);
    build();
    platform::desktop::StandIn::instance().setReadiness(
        platform::desktop::StandIn::Readiness::Never);
    // 120 frames hold two spawning moments, at 60 and 120, so an empty list means that both were
    // passed over and not that none was due.
    frame(120);
    EXPECT_TRUE(gm_->spawned.empty());  // no video: an ordinary guest, and no plot is open
    platform::desktop::StandIn::instance().setReadiness(
        platform::desktop::StandIn::Readiness::Always);
    auto rida = engine::Node::create();
    // Rida's presence is recognised by the name of a node in the area, so a plain node with the
    // name from the table is enough to stand in for him.
    rida->setName(convertString(MasterData::getInstance()->getDataForKey("human", 36), "name"));
    root_->child("area")->addChild(rida);
    frame(120);
    EXPECT_TRUE(gm_->spawned.empty());  // already in the park
}

TEST_F(ManagerTest, RidaNeverComesAtZeroPercent) {
    engine::Store::instance().setInt("tutorial", 5);
    GameData::getInstance()->setDead(0);
    build();
    // Ten spawning moments go by. Each falls to an ordinary guest, who needs an open plot, so
    // nothing may be recorded.
    frame(600);
    EXPECT_TRUE(gm_->spawned.empty());
}

TEST_F(ManagerTest, NoGuestDuringTheTutorialAndOneAtOnceAfterIt) {
    engine::Store::instance().setInt("tutorial", 4);
    GameData::getInstance()->setDead(100);
    build();
    frame(100);
    EXPECT_TRUE(gm_->spawned.empty());
    gm_->addTutorial();
    EXPECT_EQ(SaveKeys::getTutorial(), 5);
    // The wait goes on counting during the tutorial. After 100 frames a guest is already overdue
    // and comes in frame 101, not at the next multiple of 60.
    frame();
    EXPECT_EQ(gm_->spawned, (std::vector<RecordingManager::Spawn>{{101, 36}}));
}

TEST_F(ManagerTest, TutorialChecksAdvanceOnlyTheExactStep) {
    engine::Store::instance().setInt("tutorial", 2);
    build();
    // The check moves on only if both the step and the sub-step match. Here the step is right but
    // the sub-step is still 0, not 3.
    gm_->tutorialCheck(2, 3, false);  // too early: sub 0
    EXPECT_EQ(gm_->getSubTutorial(), 0);
    for (int i = 0; i < 3; ++i) gm_->addSubTutorial();
    // Now the sub-step matches but the step is 1 instead of 2, so nothing moves.
    gm_->tutorialCheck(1, 3, false);
    EXPECT_EQ(gm_->getSubTutorial(), 3);
    // Both match, and false moves only the sub-step on, from 3 to 4.
    gm_->tutorialCheck(2, 3, false);
    EXPECT_EQ(gm_->getSubTutorial(), 4);
    EXPECT_EQ(SaveKeys::getTutorial(), 2);  // sub-steps are not stored
    // With true the main step moves on instead: it goes from 2 to 3, is stored, and the sub-step
    // starts again at 0.
    gm_->tutorialCheck(2, 4, true);
    EXPECT_EQ(gm_->getTutorial(), 3);
    EXPECT_EQ(gm_->getSubTutorial(), 0);
    EXPECT_EQ(SaveKeys::getTutorial(), 3);
    gm_->addEtcTutorial(0);
    EXPECT_EQ(SaveKeys::getTutorialEtc(0), 1);
}

TEST_F(ManagerTest, SmileValueAndTakingsBonus) {
    build();
    GameData::getInstance()->setGoldBonus(0.01);
    EXPECT_NEAR(gm_->getGoldBonus().convert_to<double>(), 0.01, 1e-12);
    // The bonus is 1 + base x gold bonus, so 1 + 250 x 0.01 = 3.5. With a base of 0 it is exactly
    // 1, which leaves the takings unchanged.
    EXPECT_NEAR(gm_->getBonus(cpp_dec_float_50(250)).convert_to<double>(), 3.5, 1e-9);
    EXPECT_EQ(gm_->getBonus(), 1);  // no smile change yet: bonus base 0

    // Row 21: a type-3 item for every plot worth 0.02 per smile (entering as a float).
    const MasterRow& row = MasterData::getInstance()->getDataForKey("item", 21);
    // These guard the table row the numbers below rest on; if the row changes, the test stops here
    // instead of failing with a puzzling sum.
    ASSERT_EQ(convertInteger(row, "effect_type"), 3);
    ASSERT_EQ(convertInteger(row, "target"), -1);
    gm_->addItem(21);
    EXPECT_TRUE(SaveKeys::getItem(21));
    // The tolerance is wider than the 1e-12 above because 0.02 as a float is off by about 4.5e-10.
    EXPECT_NEAR(gm_->getGoldBonus().convert_to<double>(), 0.03, 1e-7);
    EXPECT_NE(gm_->getGoldBonus(), cpp_dec_float_50(0.03));  // 0.01 + float(0.02)
}

TEST_F(ManagerTest, TheBonusBaseComesFromTheLastSmileChange) {
    // The same 250 as in the test above, but loaded from the store at build() and used by
    // getBonus() when it is given no base.
    engine::Store::instance().setString("bonus_add", "250");
    GameData::getInstance()->setGoldBonus(0.01);
    build();
    EXPECT_NEAR(gm_->getBonus().convert_to<double>(), 3.5, 1e-9);
}

TEST_F(ManagerTest, PowerUpsNeverCountBelowOne) {
    build();
    EXPECT_EQ(gm_->getPowerup(), 1);
    // Counts up from 1 although nothing is stored yet, so the first power-up gives 2, and the new
    // total is stored at once.
    gm_->addPowerup(1);
    EXPECT_EQ(gm_->getPowerup(), 2);
    EXPECT_EQ(SaveKeys::getPowerup(), 2);
    gm_->addPowerup(3);
    EXPECT_EQ(SaveKeys::getPowerup(), 5);
    build();  // a rebuild keeps it
    EXPECT_EQ(gm_->getPowerup(), 5);
}

// Valid indices run from 0 to the item count minus 1. Asking about one outside gives false; adding
// one logs a failed assertion, carries on and stores nothing.
TEST_F(ManagerTest, ItemIndicesOutsideTheTableAreRefused) {
    build();
    gametest::LogCapture log;
    EXPECT_FALSE(gm_->isItem(-1));
    EXPECT_FALSE(gm_->isItem(gm_->getItemCount()));
    gm_->addItem(gm_->getItemCount());
    EXPECT_TRUE(log.contains("Assert failed"));
    EXPECT_FALSE(engine::Store::instance().has(SaveKeys::itemKey(gm_->getItemCount())));
}

TEST_F(ManagerTest, HumanHistoryIgnoresKind37) {
    build();
    gm_->setHumanHistory(5, true);
    EXPECT_TRUE(SaveKeys::getHumanHistory(5));
    // Kind 37 is dropped on the way in, so neither the store nor the manager's own list remembers
    // it.
    gm_->setHumanHistory(37, true);
    EXPECT_FALSE(engine::Store::instance().has(SaveKeys::humanHistoryKey(37)));
    EXPECT_FALSE(gm_->isHumanHistory(37));
}

TEST_F(ManagerTest, ShuffleKeepsEveryElement) {
    build();
    std::vector<int> list = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    gm_->shuffle(list);
    // The order after a shuffle is random, so a sorted copy is compared: it shows that no element
    // was lost or doubled.
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    std::vector<int> empty;
    // An empty list has to pass through untouched, without any element being reached for.
    gm_->shuffle(empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(ManagerTest, TheParkTouchLeavesOneTrail) {
    build();
    // Touches arrive in world coordinates. The root sits 100 above the world's origin, so y = 600
    // becomes 500 in the park while x stays the same.
    engine::Vec2 world(320, 600);
    gm_->touchBegan(world);
    // The second touch must not add another trail; the loop below counts the children with the
    // trail's tag 1000.
    gm_->touchBegan(world);
    int trails = 0;
    for (const engine::NodePtr& c : root_->children()) trails += c->tag() == 1000;
    EXPECT_EQ(trails, 1);
    engine::Node* trail = root_->childByTag(1000);
    EXPECT_EQ(trail->z(), 10000);
    EXPECT_EQ(trail->position(), engine::Vec2(320, 500));  // in root coordinates
    EXPECT_EQ(gm_->getTouchTap(), engine::Vec2(320, 500));
    gm_->touchMoved(engine::Vec2(1000, 600));  // outside the park: the trail stays
    EXPECT_EQ(trail->position(), engine::Vec2(320, 500));
    gm_->touchMoved(engine::Vec2(330, 610));
    EXPECT_EQ(trail->position(), engine::Vec2(330, 510));
}

TEST_F(ManagerTest, StateKeys) {
    engine::Store::instance().setString("money", "1234567890123456789");
    engine::Store::instance().setInt("tutorial", 5);
    build();
    picojson::object s = engine::Automation::instance().state();
    // The balance is passed on as text because a JSON number here is a double, which is exact only
    // up to 2^53, about 9 x 10^15, and would lose the last digits.
    EXPECT_EQ(s["money"].get<std::string>(), "1234567890123456789");
    EXPECT_EQ(s["tutorial"].get<double>(), 5);
    EXPECT_EQ(s["powerup"].get<double>(), 1);
    EXPECT_FALSE(s["stopped"].get<bool>());
    EXPECT_FALSE(s["night"].get<bool>());
    // For these keys only their presence is checked, so that a script reading the state can rely
    // on finding them.
    for (const char* key :
         {"resource", "moneyMax", "resourceMax", "resourceTemp", "bonusnum", "deadBonus",
          "subTutorial", "etcTutorial", "resetStep", "goldSmile", "awaySeconds", "upgradeMode",
          "boost", "houses", "humans", "popups", "items"}) {
        EXPECT_TRUE(s.count(key)) << key;
    }
    gm_->addItem(3);
    gm_->setPopup(engine::Node::create(), true);
    // state() returns a copy of the moment, so it has to be fetched again to show the new item and
    // popup. Items are listed by their row index, popups by their class name.
    s = engine::Automation::instance().state();
    EXPECT_EQ(s["items"].serialize(), "[3]");
    ASSERT_EQ(s["popups"].get<picojson::array>().size(), 1u);
    EXPECT_EQ(s["popups"].get<picojson::array>()[0].get("class").get<std::string>(), "Node");
}

}  // namespace
