// The smile change in a running park and menu: the free-change clock and its cache, Rida's
// offer and when he makes it, the offer's two forms and its video, the touching step with empty
// plots done, the result popup's texts and its protection from the back key, the reset's store
// writes and what it keeps, the back key and a pause in the middle of the change.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Guests/Human.h"
#include "Menu/Popup.h"
#include "Menu/PopupChange.h"
#include "Menu/PopupGet.h"
#include "Park/House.h"
#include "Park/SmileChange.h"
#include "Startup/SplashScene.h"
#include "engine/ui/Text.h"
#include "test_menu_harness.h"

namespace {

using menutest::MenuHarness;
using platform::desktop::StandIn;

constexpr long kJst = 9 * 3600;

// Seconds since 1970 of a local time at UTC+9.
double jst(int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 5;  // June
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return static_cast<double>(timegm(&tm)) - kJst;
}

class SmileChangeTest : public MenuHarness {
  protected:
    void SetUp() override {
        MenuHarness::SetUp();
        SplashScene::loadSheets();
        setClock(jst(1, 12, 0));
        GameContext::get().s_smileChange = true;
        SaveKeys::setTutorial(5);
        SaveKeys::setTutorialEtc(0, 4);  // the smile change's hints seen
        StandIn::instance().setReadiness(StandIn::Readiness::Never);
    }

    void setClock(double t) { clock_->set(t, kJst); }

    // The configuration as shipped, with "gold_bonus" replaced.
    static void setGoldBonus(const std::string& value) {
        std::string text =
            menutest::readAll(std::string(VORN_TEST_HOST) + "/vorn/android/init.json");
        const std::string key = "\"gold_bonus\": 0.02";
        ASSERT_NE(text.find(key), std::string::npos);
        text.replace(text.find(key), key.size(), "\"gold_bonus\": " + value);
        ASSERT_TRUE(GameData::getInstance()->loadJsonText(text));
    }

    // A stored open plot at `level`.
    static void storePlot(int plot, int level) {
        SaveKeys::setHouseType(plot, plot);
        SaveKeys::setHouseLevel(plot, level);
    }
    // The park of scores 60 (plot 8 at 750), 30 (plot 0 at 750) and 15 (plot 1 at 375).
    static void storeScore105() {
        storePlot(8, 750);
        storePlot(0, 750);
        storePlot(1, 375);
    }

    House* house(int i) { return gm_->getHouse(i); }
    void touchHouse(int i) {
        tap(house(i)->board()->child("house"));
        frame();
    }
    void touchHouse(int i, int times) {
        for (int k = 0; k < times; ++k) touchHouse(i);
    }
    engine::Node* topPopup() const {
        return popups()->childCount() ? popups()->children().back().get() : nullptr;
    }
    template <class T>
    T* top() const {
        return dynamic_cast<T*>(topPopup());
    }
    void backKey() {
        gm_->setBackKeyReleasedRequest(true);
        frame();
    }
    engine::Node* dead() const { return root_->child("dead"); }
    // Opens the offer by touching Rida and takes the free change.
    void takeFreeChange() {
        tap(dead());
        frame();
        auto* offer = top<PopupChange>();
        ASSERT_NE(offer, nullptr);
        tap(offer->root()->child("decide"));
        frame();
    }
    static std::string text(engine::Node* popup, const std::string& path) {
        auto* t = dynamic_cast<engine::Text*>(popup->findPath("popup/" + path));
        return t ? t->text() : "(no text " + path + ")";
    }
};

TEST(SmileChangeRules, TheResultShowsTheValueOfOneSmileAndTheWholeBonus) {
    EXPECT_EQ(SmileChange::smileValueText(0.01), "0.01%");
    EXPECT_EQ(SmileChange::smileValueText(0.02), "0.02%");
    EXPECT_EQ(SmileChange::smileValueText(1.5), "1.50%");
    EXPECT_EQ(SmileChange::resultBonusText(cpp_int(2)), "2.00%");
    EXPECT_EQ(SmileChange::resultBonusText(cpp_int(1234)), "1.23K%");
}

// The rebuilt park's message: the multiplier to two decimals (cut) below 1000, through
// numSeparate from 1000 on.
TEST(SmileChangeRules, TheNewMultiplierMessageShowsTwoDecimalsBelowAThousand) {
    struct Case {
        const char* bonus;
        const char* text;
    };
    const Case cases[] = {
        {"1", "稼ぎが1.00倍になった！"},     {"3.82", "稼ぎが3.82倍になった！"},
        {"3.829", "稼ぎが3.82倍になった！"}, {"23.1", "稼ぎが23.10倍になった！"},
        {"1.05", "稼ぎが1.05倍になった！"},  {"999.999", "稼ぎが999.99倍になった！"},
        {"1000", "稼ぎが1.00K倍になった！"}, {"1234567.89", "稼ぎが1.23M倍になった！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bonus);
        EXPECT_EQ(SmileChange::multiplierText(cpp_dec_float_50(c.bonus)), c.text);
    }
}

TEST_F(SmileChangeTest, AChangeAtTenIsFreeAgainAtTenTheNextDayAndNotAMinuteBefore) {
    start();
    // A fresh install offers the free change at once.
    EXPECT_TRUE(gm_->isSmileChange());
    EXPECT_LE(gm_->nowSmileChangeTime(), 0);

    setClock(jst(1, 10, 0));
    gm_->setSmileChange();
    EXPECT_EQ(engine::Store::instance().getInt("reset_time", 0), static_cast<int>(jst(1, 10, 0)));
    setClock(jst(2, 9, 59));
    EXPECT_EQ(gm_->nowSmileChangeTime(), 60);
    EXPECT_FALSE(gm_->isSmileChange());
    setClock(jst(2, 10, 0));
    EXPECT_EQ(gm_->nowSmileChangeTime(), 0);
    EXPECT_TRUE(gm_->isSmileChange());

    // The clock set back before the stored change: the change counts as made at the clock's
    // time, never more than a day away, and the wait runs from there.
    struct Back {
        double clock;
        int wait;
    };
    for (const Back& b : {Back{jst(1, 9, 0), 86400}, Back{jst(1, 3, 0), 86400},
                          Back{jst(1, 9, 59), 86400 - (6 * 3600 + 59 * 60)}}) {
        setClock(b.clock);
        EXPECT_EQ(gm_->nowSmileChangeTime(), b.wait);
        EXPECT_FALSE(gm_->isSmileChange());
    }
}

TEST_F(SmileChangeTest, TheClockReadsTheStoreOnlyWhenToldTo) {
    start();
    setClock(jst(3, 12, 0));
    EXPECT_TRUE(gm_->isSmileChange());  // loads "reset_time" (none yet)
    SaveKeys::setResetTime(static_cast<int32_t>(jst(3, 11, 0)));
    EXPECT_TRUE(gm_->isSmileChange());  // the cached value
    GameContext::get().s_smileChange = true;
    EXPECT_EQ(gm_->nowSmileChangeTime(), 86400 - 3600);
    EXPECT_FALSE(GameContext::get().s_smileChange);
    gm_->setSmileChange();  // stores now and tells the cache
    EXPECT_TRUE(GameContext::get().s_smileChange);
    EXPECT_EQ(gm_->nowSmileChangeTime(), 86400);
}

TEST_F(SmileChangeTest, RidaOffersTheChangeFromAScoreOfOneHundredOutsideTheUpgradeMode) {
    storePlot(8, 875);  // score 70
    storePlot(0, 725);  // score 29
    start();
    struct Case {
        int plot0Level;
        bool upgradeMode;
        int resetStep;
        bool shown;
    } cases[] = {
        {725, false, 0, false},  // 99
        {750, false, 0, true},   // 100
        {750, true, 0, false},  {750, false, 1, false},
        {750, false, 4, false}, {999, false, 0, true},  // 109
        {0, false, 0, false},                           // 70
    };
    for (const Case& c : cases) {
        house(0)->setLevel(c.plot0Level);
        gm_->setUpgradeMode(c.upgradeMode);
        gm_->setResetStep(c.resetStep);
        frame();
        EXPECT_EQ(gm_->isReset(), c.plot0Level >= 750) << c.plot0Level;
        EXPECT_EQ(dead()->isVisible(), c.shown) << "plot 0 at " << c.plot0Level << ", upgrade mode "
                                                << c.upgradeMode << ", step " << c.resetStep;
    }

    // Touched, he offers the score as smiles.
    house(0)->setLevel(750);
    gm_->setUpgradeMode(false);
    gm_->setResetStep(0);
    frame();
    tap(dead());
    frame();
    auto* offer = top<PopupChange>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->layoutFile(), "ChangePopup.csb");
    EXPECT_EQ(text(offer, "description"), "100");
    EXPECT_EQ(gm_->getResetStep(), 0);  // only an offer
}

TEST_F(SmileChangeTest, TheOfferShowsTheFreeButtonOrTheVideoButtonWithItsCountdown) {
    storeScore105();
    start();
    tap(dead());
    frame();
    auto* offer = top<PopupChange>();
    ASSERT_NE(offer, nullptr);
    engine::Node* popup = offer->root();
    auto* decide = popup->childAs<engine::Widget>("decide");
    auto* movie = popup->childAs<engine::Widget>("movie");
    ASSERT_TRUE(decide && movie);

    // The texts' styles.
    const engine::Color4 grey(110, 110, 110, 255);
    const auto& description = popup->childAs<engine::Text>("description")->label();
    const auto& nokori = movie->childAs<engine::Text>("nokori")->label();
    const auto& time = movie->childAs<engine::Text>("time")->label();
    for (const engine::Label* l : {&description, &nokori, &time}) {
        EXPECT_TRUE(l->hasShadow());
        EXPECT_EQ(l->shadowColor(), grey);
        EXPECT_EQ(l->shadowOffset(), engine::Vec2(2, -2));
    }
    EXPECT_EQ(nokori.outlineColor(), grey);
    EXPECT_FLOAT_EQ(nokori.outlineWidth(), 1);
    EXPECT_EQ(time.outlineColor(), engine::Color4(106, 48, 40, 255));
    EXPECT_FLOAT_EQ(time.outlineWidth(), 1);

    // Free (a fresh install): the decide button only.
    EXPECT_TRUE(decide->isVisible());
    EXPECT_FALSE(movie->isVisible());

    // The last change 23 h 59 min ago: the video button, counting down, touchable only while a
    // video is ready.
    SaveKeys::setResetTime(static_cast<int32_t>(jst(1, 12, 1) - 86400));
    GameContext::get().s_smileChange = true;
    frame();
    EXPECT_FALSE(decide->isVisible());
    EXPECT_TRUE(movie->isVisible());
    EXPECT_FALSE(movie->isTouchEnabled());
    EXPECT_EQ(movie->childAs<engine::Text>("time")->text(), "00:01:00");
    StandIn::instance().setReadiness(StandIn::Readiness::Always);
    frame();
    EXPECT_TRUE(movie->isTouchEnabled());
    StandIn::instance().setReadiness(StandIn::Readiness::Never);
    frame();
    EXPECT_FALSE(movie->isTouchEnabled());
    // Touching the video button that takes no touch starts nothing.
    tap(movie);
    frame();
    EXPECT_EQ(gm_->getResetStep(), 0);
    EXPECT_EQ(topPopup(), offer);

    // A minute later the free change is due again, in the open popup.
    seconds(60);
    EXPECT_TRUE(decide->isVisible());
    EXPECT_FALSE(movie->isVisible());
    tap(decide);
    EXPECT_EQ(gm_->getResetStep(), 1);
    EXPECT_EQ(popups()->childCount(), 0u);  // closed
    frame();
    EXPECT_EQ(gm_->getResetStep(), 2);
}

// The last change an hour ago: the change costs a video, and only a video watched to its end
// starts it.
TEST_F(SmileChangeTest, TheVideoStartsTheChangeOnlyWhenWatchedToItsEnd) {
    storeScore105();
    SaveKeys::setResetTime(static_cast<int32_t>(jst(1, 11, 0)));
    StandIn::instance().setReadiness(StandIn::Readiness::Always);
    start();
    auto pressVideo = [&] {
        tap(dead());
        frame();
        auto* offer = top<PopupChange>();
        ASSERT_NE(offer, nullptr);
        ASSERT_FALSE(offer->root()->child("decide")->isVisible());
        platform::JavaBridge::takeCalls();
        tap(offer->root()->child("movie"));
        EXPECT_EQ(popups()->childCount(), 0u);
        EXPECT_EQ(gm_->getMovieKind(), 3);
        int shown = 0;
        for (const platform::CallRecord& c : platform::JavaBridge::takeCalls())
            shown += c.method == "showMovie";
        EXPECT_EQ(shown, 1);
        frame();
        EXPECT_TRUE(gm_->isStop());  // the video plays
        EXPECT_EQ(gm_->getResetStep(), 0);
    };

    // Closed before its end: nothing starts and the park runs on.
    pressVideo();
    ASSERT_EQ(StandIn::instance().closeVideo(), "");
    frames(2);
    EXPECT_FALSE(gm_->isStop());
    EXPECT_EQ(gm_->getResetStep(), 0);
    EXPECT_TRUE(dead()->isVisible());
    EXPECT_EQ(gm_->getResourceTemp(), 0);

    // Watched: the change starts, and the clock of the free change is not touched.
    pressVideo();
    ASSERT_EQ(StandIn::instance().finishVideo(), "");
    frame();  // the reward: step 1, the park resumed
    EXPECT_FALSE(gm_->isStop());
    frame();
    EXPECT_EQ(gm_->getResetStep(), 2);
    EXPECT_EQ(engine::Audio::instance().currentMusic(), "sound/reset.mp3");
    EXPECT_EQ(engine::Store::instance().getInt("reset_time", 0), static_cast<int>(jst(1, 11, 0)));
}

TEST_F(SmileChangeTest, TheBackKeyDeclinesTheOffer) {
    storeScore105();
    start();
    tap(dead());
    frame();
    ASSERT_NE(top<PopupChange>(), nullptr);
    backKey();
    EXPECT_EQ(popups()->childCount(), 0u);
    EXPECT_EQ(gm_->getResetStep(), 0);
    EXPECT_TRUE(dead()->isVisible());  // offered again
    // The close button declines it too.
    tap(dead());
    frame();
    ASSERT_NE(top<PopupChange>(), nullptr);
    tap(top<PopupChange>()->root()->child("close"));
    frame();
    EXPECT_EQ(popups()->childCount(), 0u);
    EXPECT_EQ(gm_->getResetStep(), 0);
}

TEST_F(SmileChangeTest, EachOpenAttractionTakesFiveTouchesAndEmptyPlotsAreDone) {
    start();
    struct Case {
        std::vector<int> open;  // plots opened, each at level 250 (its score 10 to 20)
    } cases[] = {{{}}, {{0}}, {{0, 4, 8}}};
    for (const Case& c : cases) {
        for (int i = 0; i < 9; ++i) {
            house(i)->setType(-1);
            house(i)->setLevel(0);
            house(i)->setResetTouchCount(0);
        }
        cpp_int score = 0;
        for (int p : c.open) {
            house(p)->setLevel(250);
            house(p)->setType(p);
            score += house(p)->getScore();
        }
        gm_->setResetStep(1);
        frame();
        ASSERT_EQ(gm_->getResetStep(), 2);
        int touches = 0;
        for (int p : c.open) {
            for (int k = 0; k < 5; ++k) {
                EXPECT_EQ(gm_->getResetStep(), 2) << "after " << touches << " touches";
                touchHouse(p);
                ++touches;
            }
            EXPECT_TRUE(house(p)->isResetOK());
            // A sixth touch counts nothing.
            cpp_int temp = gm_->getResourceTemp();
            EXPECT_FALSE(house(p)->resetTouch());
            EXPECT_EQ(gm_->getResourceTemp(), temp);
        }
        EXPECT_EQ(touches, 5 * static_cast<int>(c.open.size()));
        if (c.open.empty()) {
            frame();  // nothing to touch: done at the first step that looks
            EXPECT_EQ(gm_->getResetStep(), 3);
        }
        frame();
        EXPECT_EQ(gm_->getResetStep(), 4) << c.open.size() << " open";
        EXPECT_EQ(gm_->getResourceTemp(), score);  // no smiles held before
        // Out of the result, for the next case.
        popups()->removeAllChildren();
        gm_->setResetStep(0);
    }
}

TEST_F(SmileChangeTest, TheResultShowsTheConfiguredSmileValueAndTheBonusWithItsItems) {
    storeScore105();
    start();
    struct Case {
        const char* goldBonus;
        int ownItem;  // a row to own first, or -1
        const char* smile;
        const char* allsmile;
    } cases[] = {
        {"0.01", -1, "0.01%", "2.00%"},
        {"0.02", -1, "0.02%", "3.00%"},
        {"0.01", 0, "0.01%", "2.00%"},   // a takings item: no smile value
        {"0.01", 16, "0.01%", "3.00%"},  // +0.01 a smile (every plot): 1 + 105 x 0.02
    };
    for (const Case& c : cases) {
        setGoldBonus(c.goldBonus);
        if (c.ownItem >= 0) gm_->addItem(c.ownItem);
        gm_->setResetStep(3);
        frame();
        auto* result = top<PopupGet>();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->layoutFile(), "GetPopup.csb");
        EXPECT_EQ(text(result, "description"), "105");
        EXPECT_EQ(text(result, "smile"), c.smile) << c.goldBonus << ", item " << c.ownItem;
        EXPECT_EQ(text(result, "allsmile"), c.allsmile) << c.goldBonus << ", item " << c.ownItem;
        EXPECT_EQ(gm_->getResetStep(), 4);
        popups()->removeAllChildren();
    }
}

// Plot scores 60, 30 and 15 with 1,000 smiles: the whole change, from Rida's offer to the
// park the rebuild reads back.
TEST_F(SmileChangeTest, TheWholeChangeCreditsTheScoreAndEmptiesThePark) {
    setGoldBonus("0.01");
    storeScore105();
    SaveKeys::setResource(1000);
    SaveKeys::setResourceMax(1000);
    SaveKeys::setMoney(cpp_int("123456789"));
    SaveKeys::setItem(0, true);
    SaveKeys::setItem(20, true);
    SaveKeys::setPowerup(5);
    SaveKeys::setHumanHistory(3, true);
    SaveKeys::setGoldSmile(7);
    context_->adUtils.reset();  // the bridge reads the balance from the store at its next use
    start();
    gm_->createHuman(0);
    gm_->createHuman(1);
    ASSERT_EQ(gm_->getHumans().size(), 2u);

    engine::Audio& audio = engine::Audio::instance();
    takeFreeChange();
    // Step 1 ran: guests gone, the change's music, the running total, Rida's words.
    EXPECT_EQ(gm_->getResetStep(), 2);
    EXPECT_TRUE(gm_->getHumans().empty());
    EXPECT_EQ(audio.currentMusic(), "sound/reset.mp3");
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.5f);
    EXPECT_EQ(gm_->getResourceTemp(), 1000);
    EXPECT_EQ(dynamic_cast<engine::Text*>(ui("dead/description"))->text(),
              "アトラクションをいっぱい触ってくれ！俺が魔法でスマイルに変えるゼ！");
    EXPECT_TRUE(ui("dead")->isVisible());
    EXPECT_FALSE(dead()->isVisible());

    touchHouse(8, 5);
    EXPECT_EQ(gm_->getResourceTemp(), 1060);
    touchHouse(0, 5);
    EXPECT_EQ(gm_->getResourceTemp(), 1090);
    audio.clearRecord();
    touchHouse(1, 4);
    EXPECT_EQ(gm_->getResetStep(), 2);
    touchHouse(1);  // step 3 in this frame
    EXPECT_EQ(gm_->getResourceTemp(), 1105);
    frame();  // the result
    EXPECT_EQ(gm_->getResetStep(), 4);
    auto* result = top<PopupGet>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->tag(), Popup::kBackKeyProof);
    EXPECT_EQ(text(result, "description"), "105");
    EXPECT_EQ(text(result, "smile"), "0.01%");
    EXPECT_EQ(text(result, "allsmile"), "2.00%");
    float gain = 0;
    EXPECT_EQ(played("sound/get.mp3", &gain), 1);
    EXPECT_FLOAT_EQ(gain, 1.0f);
    EXPECT_EQ(audio.currentMusic(), "");
    EXPECT_FALSE(ui("dead")->isVisible());
    EXPECT_EQ(gm_->getResource(), 1000);  // nothing credited before the button

    // The back key leaves the result: only its button leads on.
    backKey();
    EXPECT_EQ(topPopup(), result);
    EXPECT_EQ(gm_->getResetStep(), 4);

    audio.clearRecord();
    setClock(jst(1, 12, 30));
    tap(result->root()->child("decide"));
    engine::Store& store = engine::Store::instance();
    EXPECT_EQ(store.getInt("around", -1), 1);
    EXPECT_EQ(store.getString("money", ""), "0");
    EXPECT_EQ(store.getString("resource", ""), "1105");
    EXPECT_EQ(store.getString("resource_max", ""), "1105");
    EXPECT_EQ(store.getString("bonus_add", ""), "1105");
    EXPECT_EQ(store.getString("money_max", "absent"), "absent");
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(store.getInt(SaveKeys::houseTypeKey(i), 99), -1) << i;
        EXPECT_EQ(store.getInt(SaveKeys::houseLevelKey(i), 99), 0) << i;
        EXPECT_EQ(store.getString(SaveKeys::houseResourceKey(i), ""), "0") << i;
    }
    const int rows = MasterData::getInstance()->getDataSizeForKey("item");
    for (int i = 0; i < rows; ++i) EXPECT_FALSE(store.getBool(SaveKeys::itemKey(i), true)) << i;
    EXPECT_EQ(store.getInt("reset_time", 0), static_cast<int>(jst(1, 12, 30)));
    // What stays.
    EXPECT_EQ(store.getInt("powerup", 0), 5);
    EXPECT_EQ(store.getInt("tutorial", 0), 5);
    EXPECT_EQ(store.getInt("tutorial_etc0", 0), 4);
    EXPECT_TRUE(store.getBool(SaveKeys::humanHistoryKey(3), false));
    EXPECT_EQ(store.getInt("gold_smile", 0), 7);
    EXPECT_EQ(played("sound/sceneswitch.mp3", &gain), 1);
    EXPECT_FLOAT_EQ(gain, 0.3f);
    // Until the rebuild the flags in memory read as before; the park pauses.
    EXPECT_TRUE(gm_->isItem(0));
    EXPECT_EQ(gm_->getScore(), 0);
    frame();
    EXPECT_TRUE(gm_->isStop());
    EXPECT_FALSE(gm_->isSmileChange());

    // A second press resets nothing more.
    tap(result->root()->child("decide"));
    frame();
    EXPECT_EQ(store.getInt("around", -1), 1);
    EXPECT_EQ(store.getString("resource", ""), "1105");

    // The rebuilt park.
    root_ = engine::Layout::load("MainScene.csb");
    root_->setName("MainScene");
    gm_->init(root_);
    EXPECT_EQ(gm_->getResetStep(), 0);
    EXPECT_FALSE(gm_->isStop());
    EXPECT_EQ(gm_->getMoney(), 0);
    EXPECT_EQ(gm_->getResource(), 1105);
    EXPECT_EQ(gm_->getBonusAdd(), 1105);
    for (int i = 0; i < rows; ++i) EXPECT_FALSE(gm_->isItem(i)) << i;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(house(i)->getType(), -1);
        EXPECT_EQ(house(i)->getLevel(), 0);
    }
    EXPECT_EQ(gm_->getPowerup(), 5);
    EXPECT_TRUE(gm_->isHumanHistory(3));
    EXPECT_EQ(AdUtils::getItemNum(), 7);
    EXPECT_EQ(gm_->getAround(), 1);
}

TEST_F(SmileChangeTest, AResultLayoutThatCannotBeLoadedStillCompletesTheChange) {
    // A broken "GetPopup.csb" found before the game's own.
    gametest::TempDir broken;
    broken.write("GetPopup.csb", "{ not a layout");
    std::vector<std::string> paths = engine::Files::instance().searchPaths();
    paths.insert(paths.begin(), broken.path());
    engine::Files::instance().setSearchPaths(paths);
    storeScore105();
    SaveKeys::setResource(1000);
    start();
    gametest::LogCapture log;
    gm_->setResetStep(3);
    frame();
    EXPECT_EQ(popups()->childCount(), 0u);
    EXPECT_TRUE(log.contains("GetPopup.csb"));
    // Credited and emptied as the button would have done it.
    EXPECT_EQ(engine::Store::instance().getString("resource", ""), "1105");
    EXPECT_EQ(engine::Store::instance().getInt("around", 0), 1);
    EXPECT_EQ(engine::Store::instance().getInt(SaveKeys::houseTypeKey(8), 0), -1);
    frame();
    EXPECT_TRUE(gm_->isStop());
}

TEST_F(SmileChangeTest, TheBackKeyWhileTouchingAsksToQuitAndNoKeepsTheTouches) {
    storeScore105();
    start();
    takeFreeChange();
    touchHouse(0, 3);
    platform::JavaBridge::takeCalls();
    backKey();
    bool asked = false;
    for (const platform::CallRecord& c : platform::JavaBridge::takeCalls())
        asked = asked || c.method == "showAlert";
    EXPECT_TRUE(asked);
    EXPECT_EQ(StandIn::instance().pressAlert(1), "");  // "いいえ"
    frame();
    EXPECT_FALSE(engine::Stage::instance().ended());
    EXPECT_EQ(gm_->getResetStep(), 2);
    EXPECT_EQ(house(0)->getResetTouchCount(), 3);
    touchHouse(0, 2);  // the three before still count
    EXPECT_TRUE(house(0)->isResetOK());
    EXPECT_EQ(gm_->getResourceTemp(), 30);
}

TEST_F(SmileChangeTest, ThePauseOfTheBackgroundBringsTheChangesMusicBack) {
    storeScore105();
    start();
    takeFreeChange();
    engine::Audio& audio = engine::Audio::instance();
    gm_->pause();
    EXPECT_EQ(audio.currentMusic(), "");
    gm_->resume();
    EXPECT_EQ(audio.currentMusic(), "sound/reset.mp3");
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.5f);
    // Outside the change the park's own music.
    gm_->setResetStep(0);
    gm_->pause();
    gm_->resume();
    EXPECT_NE(audio.currentMusic(), "sound/reset.mp3");
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.3f);
}

}  // namespace
