// The list popup in a running park and menu: the one hidden list the menu makes, the tabs, the
// shop rows (the five-unowned rule, the owned view, prices and currency marks), buy buttons that
// react exactly while affordable, the badges, the purchases in the three currencies with their
// message, sound and slide, the 32-bit price rule, the collection grid and its share, the
// portrait and cell taps that tolerate a shaky finger but not a scroll, the smile values, the
// ranking button and the notification switch.
#include <gtest/gtest.h>

#include <fstream>

#include "Menu/GUIMenu.h"
#include "Menu/Popup.h"
#include "Menu/PopupHouse.h"
#include "Menu/PopupHuman.h"
#include "Menu/PopupList.h"
#include "Park/House.h"
#include "Park/ItemShop.h"
#include "Startup/SplashScene.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "test_menu_harness.h"

namespace {

using menutest::MenuHarness;

// Item rows of the committed table used here: coins 0..15 (0 costs 2,000, 9 costs 20T, 10 costs
// 200T), smiles 16..21 (16 costs 30), gold smiles 22..28 (22: +1 power-up for 10, 25: a one-hour
// time skip for 5).
constexpr int kCoinItem = 0;
constexpr int kSmileItem = 16;
constexpr int kPowerupItem = 22;
constexpr int kTimeSkipItem = 25;

// Fixture for a real park driven by touches. A test writes its starting values with SaveKeys
// first, calls startPark() to build the park from them, then acts through the touch helpers and
// reads nodes, sounds, logs and saved values back.
class List : public MenuHarness {
  protected:
    void SetUp() override {
        MenuHarness::SetUp();
        SplashScene::loadSheets();
        logs_.clear();
        // The sink holds a pointer to this fixture, so it must not outlive it; TearDown takes it
        // out again.
        engine::setLogSink([this](engine::LogLevel, const std::string& tag,
                                  const std::string& text) { logs_.push_back(tag + ": " + text); });
    }
    void TearDown() override {
        // Goes before the base class's teardown, so that lines logged while the park is taken down
        // no longer reach logs_.
        engine::setLogSink(nullptr);
        MenuHarness::TearDown();
    }

    // Plot 0 open at `level`, the tutorial done, the list on the screen.
    void startPark(int level = 1) {
        // These saves must be written before start(), which builds the park from them. The helper
        // returns void because gtest's ASSERT_ macros return from the function they stand in.
        SaveKeys::setHouseType(0, 0);
        SaveKeys::setHouseLevel(0, level);
        SaveKeys::setTutorial(5);
        start();
        ASSERT_NE(list(), nullptr);
        frame();
        tap(ui("OtherButtons/ItemButton"));
        frame();
        ASSERT_TRUE(list()->isVisible());
    }

    // Looked up anew on each call and null when the menu has no such node or it is of another
    // type. A hidden list is found too.
    PopupList* list() const { return dynamic_cast<PopupList*>(ui("etc_menu")); }
    // Paths are relative to the list's root node, "popup", so "tab_0/..." here is
    // "etc_menu/popup/tab_0/..." seen from the menu.
    engine::Node* node(const std::string& path) const { return list()->root()->findPath(path); }
    template <class T>
    T* nodeAs(const std::string& path) const {
        return dynamic_cast<T*>(node(path));
    }
    // A touch that only begins (tabs and switches act on it), then ends.
    static void press(engine::Node* n) {
        // Both phases fall on the node's centre with no frame between them, so what a caller
        // checks next comes from the touch handlers and not from a frame step.
        ASSERT_NE(n, nullptr);
        engine::Rect r = n->worldBoundingBox();
        engine::Vec2 c(r.midX(), r.midY());
        engine::Events::instance().touch(engine::TouchPhase::Began, c);
        engine::Events::instance().touch(engine::TouchPhase::Ended, c);
    }
    void showTab(int t) { press(node("tab_button/button_" + std::to_string(t))); }
    // The switch of page t (shown first: hidden pages take no touch).
    void switchView(int t, int mode) {
        // Pressing the tab is skipped when its page is already open, so the view switch is then
        // the only touch sent.
        if (list()->getCurrentTab() != t) showTab(t);
        press(node("tab_" + std::to_string(t) + "/button_" + std::to_string(mode)));
    }

    // The items of the rows of shop tab t, in order.
    std::vector<int> rows(int t) const {
        // Each list entry is a holder whose "note" child carries the item's row number in the
        // table as its tag. That number, not the position in the list, is what the tests compare.
        std::vector<int> out;
        for (const engine::NodePtr& holder : list()->listOf(t)->items())
            out.push_back(holder->child("note")->tag());
        return out;
    }
    // The index is the position in the view now shown, so the same item can have another index
    // after a purchase or a switch. A null holder gives null.
    engine::Node* note(int t, size_t index) const {
        engine::Node* holder = list()->listOf(t)->item(index);
        return holder ? holder->child("note") : nullptr;
    }
    engine::Button* buy(int t, size_t index) const {
        engine::Node* n = note(t, index);
        return n ? n->childAs<engine::Button>("buybutton") : nullptr;
    }
    // A null node or one that is not a text gives "(no text)", so a wrong path fails the
    // comparison with a readable value instead of crashing.
    std::string text(engine::Node* n) const {
        auto* t = dynamic_cast<engine::Text*>(n);
        return t ? t->text() : "(no text)";
    }
    // The picture a sprite or button shows: its sprite frame's name, or its file's name.
    static std::string picture(const engine::SpriteFramePtr& f) {
        // A frame without a name of its own falls back to its texture's name. The directory is
        // then cut off, so a name like "a/b/note_0.png" compares as "note_0.png", and one without
        // a slash is returned whole.
        if (!f) return "";
        std::string name = f->name();
        if (name.empty() && f->texture()) name = f->texture()->name();
        size_t slash = name.find_last_of('/');
        return slash == std::string::npos ? name : name.substr(slash + 1);
    }
    static std::string picture(engine::Node* n) {
        // A button answers with the frame it shows at this moment, so the result follows its
        // state.
        if (auto* b = dynamic_cast<engine::Button*>(n)) return picture(b->currentFrame());
        if (auto* s = dynamic_cast<engine::Sprite*>(n)) return picture(s->frame());
        return "(no picture)";
    }
    // The short message on top of the popup container, or "".
    std::string message() const {
        // An empty container gives "", while a top popup that has no "BonusText" child gives "(no
        // text)"; the two cases stay apart in a failure.
        if (popups()->childCount() == 0) return "";
        engine::Node* top = popups()->children().back().get();
        return text(top->child("BonusText"));
    }
    // Searches for a part of the stored "tag: text" lines, so callers can match the tag and the
    // start of the message together.
    bool logged(const std::string& part) const {
        for (const std::string& l : logs_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // What was logged since the end of SetUp, one "tag: text" entry per line, filled by the sink.
    std::vector<std::string> logs_;
};

TEST_F(List, TheMenuMakesOneHiddenListThatTheItemButtonShowsAndItsCloseButtonHides) {
    SaveKeys::setHouseType(0, 0);
    SaveKeys::setHouseLevel(0, 1);
    SaveKeys::setTutorial(5);
    start();
    PopupList* l = list();
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->isVisible());
    EXPECT_EQ(l->parent(), menu_->getMenuUi());
    EXPECT_EQ(l->root()->name(), "popup");
    EXPECT_EQ(popups()->childCount(), 0u) << "not in the popup container";
    EXPECT_EQ(l->getCurrentTab(), 0);
    frame();
    engine::Audio::instance().clearRecord();
    tap(ui("OtherButtons/ItemButton"));
    EXPECT_TRUE(l->isVisible());
    auto askedToQuit = [] {
        bool asked = false;
        for (const auto& c : platform::JavaBridge::takeCalls())
            asked = asked || c.method == "showAlert";
        return asked;
    };
    // The list is the topmost layer the player sees: the back key closes it, with the close
    // sound, and asks nothing; only with nothing open does it ask whether to quit.
    platform::JavaBridge::takeCalls();
    engine::Audio::instance().clearRecord();
    gm_->setBackKeyReleasedRequest(true);
    frame();
    EXPECT_FALSE(l->isVisible());
    float backGain = 0;
    EXPECT_EQ(played("sound/pat.mp3", &backGain), 1);
    EXPECT_FLOAT_EQ(backGain, 0.5f);
    EXPECT_FALSE(askedToQuit());
    gm_->setBackKeyReleasedRequest(true);
    frame();
    EXPECT_TRUE(askedToQuit());
    // A card opened from the list lies above it: the back key closes the card first.
    tap(ui("OtherButtons/ItemButton"));
    ASSERT_TRUE(l->isVisible());
    auto card = Popup::create();
    ASSERT_TRUE(card->SettingF("NewPopup.csb", "", "", "human_003_04.png", "", nullptr));
    gm_->setPopup(card, true);
    gm_->setBackKeyReleasedRequest(true);
    frame();
    EXPECT_EQ(popups()->childCount(), 0u);
    EXPECT_TRUE(l->isVisible());
    gm_->setBackKeyReleasedRequest(true);
    frame();
    EXPECT_FALSE(l->isVisible());
    EXPECT_FALSE(askedToQuit());
    tap(ui("OtherButtons/ItemButton"));
    EXPECT_TRUE(l->isVisible());
    engine::Audio::instance().clearRecord();
    showTab(3);
    engine::Audio::instance().clearRecord();
    tap(node("close"));
    EXPECT_FALSE(l->isVisible());
    float gain = 0;
    EXPECT_EQ(played("sound/pat.mp3", &gain), 1);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    // The same list comes back, on the tab it was left on.
    tap(ui("OtherButtons/ItemButton"));
    EXPECT_EQ(list(), l);
    EXPECT_EQ(l->getCurrentTab(), 3);
}

TEST_F(List, ATabButtonShowsItsPageAndRaisesItsButtonAsSoonAsTheTouchBegins) {
    startPark();
    // The list opens on tab 0, so this order makes every step a real change, tab 0 included, and
    // visits each tab once.
    for (int t : {2, 4, 0, 3, 1}) {
        engine::Audio::instance().clearRecord();
        engine::Node* button = node("tab_button/button_" + std::to_string(t));
        engine::Rect r = button->worldBoundingBox();
        engine::Events::instance().touch(engine::TouchPhase::Began,
                                         engine::Vec2(r.midX(), r.midY()));
        EXPECT_EQ(list()->getCurrentTab(), t);
        // All pages are checked after each touch, not just the new one, so a page left visible or
        // a button left enlarged from the round before is caught.
        for (int i = 0; i < PopupList::kTabs; ++i) {
            const std::string n = std::to_string(i);
            const bool current = i == t;
            EXPECT_EQ(node("tab_" + n)->isVisible(), current) << t << " page " << i;
            EXPECT_FLOAT_EQ(node("tab_button/button_" + n)->scale(), current ? 1.2f : 1.0f);
            EXPECT_FLOAT_EQ(node("tab_button/icon_" + n)->scale(), current ? 1.2f : 1.0f);
            EXPECT_EQ(node("tab_button/badge_" + n)->z(), current ? 2 : 0);
        }
        EXPECT_EQ(node("tab_button")->z(), 2);
        float gain = 0;
        EXPECT_EQ(played("sound/tab.mp3", &gain), 1);
        EXPECT_FLOAT_EQ(gain, 0.7f);
        // The checks above ran while the finger was still down. The touch is ended here so that
        // the next round starts with none open.
        engine::Events::instance().touch(engine::TouchPhase::Ended,
                                         engine::Vec2(r.midX(), r.midY()));
    }
}

TEST_F(List, ShopTabsOfferTheNextFiveUnownedItemsAndTheOwnedViewShowsTheRest) {
    // With coin items 0 to 8 owned, 9 to 15 remain, and the coin tab stops after five of them: 9
    // to 13. With 17 owned, the smile tab has exactly five left and skips over the gap.
    for (int i = 0; i <= 8; ++i) SaveKeys::setItem(i, true);
    SaveKeys::setItem(17, true);
    startPark();
    EXPECT_EQ(rows(0), (std::vector<int>{9, 10, 11, 12, 13}));
    EXPECT_EQ(rows(1), (std::vector<int>{16, 18, 19, 20, 21}));
    // The limit of five does not hold for this tab: all seven rows are listed.
    EXPECT_EQ(rows(2), (std::vector<int>{22, 23, 24, 25, 26, 27, 28})) << "all gold-smile items";

    // A for-sale row: its card, portrait, texts, currency mark and price.
    engine::Node* row = note(0, 0);
    EXPECT_EQ(row->name(), "note");
    EXPECT_EQ(picture(row->child("bg")), "note_0.png");
    EXPECT_EQ(picture(row->child("profile")), "human_9.png");
    EXPECT_FLOAT_EQ(row->child("profile")->rotation(), -4.25f);
    EXPECT_EQ(text(row->child("name")), "タワーの技師");
    EXPECT_EQ(text(row->child("description")), "フリーフォールが自動で回収");
    EXPECT_EQ(picture(row->findPath("buybutton/coin")), "coinmini_0.png");
    EXPECT_EQ(text(row->findPath("buybutton/price")), "20.0T");
    EXPECT_EQ(picture(note(1, 0)->findPath("buybutton/coin")), "smilebudge.png");
    // Smile prices go through the big-number format, so 30 reads "30.0", while the gold-smile
    // price two lines down is printed without a decimal.
    EXPECT_EQ(text(note(1, 0)->findPath("buybutton/price")), "30.0");
    EXPECT_EQ(picture(note(2, 2)->findPath("buybutton/coin")), "goldsmile.png");
    EXPECT_EQ(text(note(2, 2)->findPath("buybutton/price")), "70") << "a plain integer";
    EXPECT_EQ(picture(note(2, 2)->child("bg")), "note_2.png");

    // The owned views; gold smiles are never owned.
    switchView(0, 1);
    EXPECT_EQ(list()->getListMode(0), 1);
    EXPECT_EQ(rows(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // An owned row keeps its button and currency mark as nodes and only hides them, so the test
    // asks for visibility and not for null.
    EXPECT_FALSE(buy(0, 0)->isVisible());
    EXPECT_FALSE(note(0, 0)->findPath("buybutton/coin")->isVisible());
    switchView(1, 1);
    EXPECT_EQ(rows(1), (std::vector<int>{17}));
    switchView(2, 1);
    EXPECT_TRUE(rows(2).empty());
    EXPECT_TRUE(node("tab_2/bg_1")->isVisible());
    EXPECT_FALSE(node("tab_2/bg_0")->isVisible());
    switchView(2, 0);
    // Going back refills the list, which shows that the empty owned view did not lose the items
    // for sale.
    EXPECT_EQ(rows(2).size(), 7u);
    EXPECT_TRUE(node("tab_2/bg_0")->isVisible());
}

TEST_F(List, TheOwnedViewWithNothingOwnedIsEmpty) {
    startPark();
    for (int t = 0; t < PopupList::kShopTabs; ++t) {
        switchView(t, 1);
        EXPECT_TRUE(rows(t).empty()) << "tab " << t;
        // Counts the list's own entries as well, so a placeholder row for "nothing owned" would
        // fail here.
        EXPECT_EQ(list()->listOf(t)->itemCount(), 0u);
    }
}

TEST_F(List, ABuyButtonReactsExactlyInTheFramesWhoseBalanceCoversThePrice) {
    // Both balances start just short of the first price and cross it inside the ten rounds: 1995
    // coins reach 2000 in the fifth, 27 smiles reach 30 in the third. Each button is thus seen
    // both off and on.
    SaveKeys::setMoney(1995);
    SaveKeys::setResource(27);
    startPark();
    // Coins and smiles arrive one a frame; each frame's buttons follow that frame's balance.
    for (int i = 0; i < 10; ++i) {
        gm_->addMoney(1);
        gm_->addResource(1);
        frame();
        EXPECT_EQ(buy(0, 0)->isEnabled(), gm_->getMoney() >= 2000)
            << to_string_big(gm_->getMoney());
        // The look and the reaction to touch are separate flags and must change together.
        EXPECT_EQ(buy(0, 0)->isTouchEnabled(), gm_->getMoney() >= 2000);
        EXPECT_EQ(buy(1, 0)->isEnabled(), gm_->getResource() >= 30);
    }
    // Gold-smile buttons always react (the purchase checks the balance).
    EXPECT_TRUE(buy(2, 0)->isEnabled());

    // A button that does not react buys nothing.
    gm_->addMoney(-gm_->getMoney() + 1999);
    // Buttons are brought up to date by the list's step, so the new balance of 1999, one coin
    // short, shows on the button only after a frame.
    frame();
    ASSERT_FALSE(buy(0, 0)->isEnabled());
    tap(buy(0, 0));
    EXPECT_FALSE(gm_->isItem(kCoinItem));
    EXPECT_EQ(gm_->getMoney(), 1999);
}

TEST_F(List, TheBadgesLightForAnAffordableUnownedItemOfTheirCurrency) {
    struct Case {
        const char* money;
        int resource;
        int gold;
        bool ownFirstCoinItem;
        bool coins, smiles, goldSmiles;
    };
    // The cases share one park and run in order. Once the third has added item 0 it stays owned,
    // so the two cases that need it unowned must come first.
    const Case cases[] = {
        {"1999", 29, 4, false, false, false, false},
        {"2000", 30, 5, false, true, true, true},   // the price exactly
        {"2000", 0, 0, true, false, false, false},  // the affordable one is owned already
        {"20000", 0, 0, true, true, false, false},  // the next one costs 20,000
    };
    startPark();
    for (const Case& c : cases) {
        // addMoney() adds to the balance, so the difference is passed to land on the case's value:
        // from 2000 to 1999 it adds -1. The next two lines do the same for smiles and gold smiles.
        gm_->addMoney(cpp_int(c.money) - gm_->getMoney());
        gm_->addResource(c.resource - gm_->getResource());
        AdUtils::addItemNum(c.gold - AdUtils::getItemNum());
        if (c.ownFirstCoinItem) gm_->addItem(kCoinItem);
        // The badges are set in the frame step, so they are read only after one has run with the
        // new balances.
        frame();
        EXPECT_EQ(node("tab_button/badge_0")->isVisible(), c.coins) << c.money;
        EXPECT_EQ(node("tab_button/badge_1")->isVisible(), c.smiles) << c.resource;
        EXPECT_EQ(node("tab_button/badge_2")->isVisible(), c.goldSmiles) << c.gold;
        // The collection and settings tabs sell nothing, so their badges stay dark in every case.
        EXPECT_FALSE(node("tab_button/badge_3")->isVisible());
        EXPECT_FALSE(node("tab_button/badge_4")->isVisible());
        // The menu's badge ignores gold smiles.
        EXPECT_EQ(ui("OtherButtons/badge")->isVisible(), c.coins || c.smiles);
    }
}

TEST_F(List, EachCurrencyBuysWithItsMessageAndSoundAndTheRowSlidesOutBeforeTheRebuild) {
    SaveKeys::setMoney(5000);
    SaveKeys::setResource(100);
    SaveKeys::setGoldSmile(30);
    context_->adUtils.reset();  // the bridge reads the balance from the store at its next use
    startPark();
    struct Case {
        int tab;
        int item;
        const char* sound;
        const char* message;
    };
    const Case cases[] = {
        {0, kCoinItem, "sound/koyou.mp3", "ジェットコースターの稼ぎが2倍"},
        {1, kSmileItem, "sound/goods.mp3", "スマイル1個あたりの稼ぎボーナス+1％"},
        {2, kPowerupItem, "sound/hotel.mp3", "全アトラクションの稼ぎパワーアップ+1(いまは1倍)"},
    };
    for (const Case& c : cases) {
        showTab(c.tab);
        frame();
        engine::Audio::instance().clearRecord();
        ASSERT_EQ(rows(c.tab)[0], c.item);
        engine::Node* row = note(c.tab, 0);
        const float x0 = row->x();
        tap(buy(c.tab, 0));
        float gain = 0;
        EXPECT_EQ(played(c.sound, &gain), 1) << c.sound;
        EXPECT_FLOAT_EQ(gain, 0.5f);
        EXPECT_EQ(played("sound/level.mp3"), 0) << "the message comes without its level sound";
        EXPECT_EQ(message(), c.message);
        EXPECT_TRUE(list()->isRowSliding());
        // 640 units to the right in 0.2 s: halfway after 6 frames.
        frames(6);
        EXPECT_NEAR(row->x() - x0, 320, 1);
        EXPECT_EQ(note(c.tab, 0), row) << "not rebuilt yet";
        frames(6);
        EXPECT_FALSE(list()->isRowSliding());
        EXPECT_NE(note(c.tab, 0), row) << "rebuilt";
    }
    EXPECT_EQ(gm_->getMoney(), 3000);
    EXPECT_EQ(gm_->getResource(), 70);
    EXPECT_EQ(AdUtils::getItemNum(), 20);
    EXPECT_EQ(gm_->getPowerup(), 2);
    EXPECT_TRUE(gm_->isItem(kCoinItem));
    EXPECT_TRUE(gm_->isItem(kSmileItem));
    EXPECT_FALSE(gm_->isItem(kPowerupItem)) << "gold-smile items are spent, not owned";
    // Stored as bought.
    EXPECT_TRUE(SaveKeys::getItem(kCoinItem));
    EXPECT_TRUE(SaveKeys::getItem(kSmileItem));
    EXPECT_EQ(SaveKeys::getMoney(), 3000);
    EXPECT_EQ(SaveKeys::getResource(), 70);
    EXPECT_EQ(SaveKeys::getPowerup(), 2);
    EXPECT_EQ(SaveKeys::getGoldSmile(), 20);
    // The next items moved up; the power-up row is listed again, with the new count.
    EXPECT_EQ(rows(0)[0], 1);
    EXPECT_EQ(rows(1)[0], 17);
    EXPECT_EQ(rows(2)[0], kPowerupItem);
    EXPECT_EQ(text(note(2, 0)->child("description")),
              "全アトラクションの稼ぎパワーアップ+1(いまは2倍)");
}

TEST_F(List, ATabRebuiltAfterAPurchaseStaysScrolledWhereThePlayerWas) {
    SaveKeys::setMoney(cpp_int("100000000000"));
    startPark();
    engine::ListView* shop = list()->listOf(0);
    // The fifth row's buy button can be hit only when it is inside the window, and the offset at
    // the bottom is one a rebuild from the top would lose.
    shop->scrollToBottom();
    const float bottom = shop->scrollOffset();
    ASSERT_GT(bottom, 0);
    tap(buy(0, 4));  // the last row shown, item 4
    // The slide takes 12 frames; the thirteenth makes sure the rebuild is done.
    frames(13);
    // Item 5 fills the gap left by item 4, so the list keeps five rows and its old bottom offset
    // is still a valid one.
    EXPECT_EQ(rows(0), (std::vector<int>{0, 1, 2, 3, 5}));
    EXPECT_FLOAT_EQ(shop->scrollOffset(), bottom);
    // A switch shows its other view from the top.
    switchView(0, 1);
    EXPECT_FLOAT_EQ(shop->scrollOffset(), 0);
}

TEST_F(List, TooFewGoldSmilesBuyNothingAndATimeSkipEndsWithoutASlide) {
    SaveKeys::setGoldSmile(4);
    context_->adUtils.reset();  // the bridge reads the balance from the store at its next use
    startPark(10);
    showTab(2);
    frame();
    const size_t at = 3;
    ASSERT_EQ(rows(2)[at], kTimeSkipItem);  // 5 gold smiles
    engine::Audio::instance().clearRecord();
    tap(buy(2, at));
    EXPECT_EQ(AdUtils::getItemNum(), 4);
    EXPECT_FALSE(list()->isRowSliding());
    EXPECT_EQ(played("sound/hotel.mp3"), 0);
    EXPECT_EQ(popups()->childCount(), 0u);
    tap(buy(2, 0));  // a power-up for 10
    EXPECT_EQ(gm_->getPowerup(), 1);

    AdUtils::addItemNum(1);
    const cpp_int before = gm_->getHouse(0)->getResource();
    tap(buy(2, at));
    EXPECT_EQ(AdUtils::getItemNum(), 0);
    EXPECT_EQ(played("sound/hotel.mp3"), 1);
    EXPECT_GT(gm_->getHouse(0)->getResource(), before) << "an hour's takings";
    EXPECT_FALSE(list()->isRowSliding()) << "the park is rebuilt instead";
    EXPECT_EQ(popups()->childCount(), 0u) << "no message";
    frame();
    EXPECT_TRUE(gm_->isStop());
}

TEST_F(List, ARowWhosePriceDoesNotFitThirtyTwoBitsIsListedWithoutABuyButtonAndNeverSold) {
    // Row 1's smile price 3 x 1000^3 is three thousand million; row 3 costs gold smiles beyond
    // 32 bits; row 2 is owned and must stay so.
    std::ofstream(data_.file("shop_items.csv"))
        << "name,description,effect,effect_type,effect_value,target,item_type,price,price_sub\n"
           "a,d,e0,1,2,0,0,1,0\n"
           "b,d,e1,1,2,-1,1,3,3\n"
           "c,d,e2,1,2,-1,1,10,0\n"
           "d,d,e3,1,1,-1,2,5,4\n"
           "e,d,e4,1,1,-1,2,5,0\n";
    MasterData* md = MasterData::getInstance();
    md->clear();
    md->load("house", "house.csv");
    md->load("item", "shop_items.csv");
    md->load("level", "level.csv");
    md->load("human", "human.csv");
    SaveKeys::setItem(2, true);
    SaveKeys::setResource(cpp_int("100000000000"));
    SaveKeys::setGoldSmile(INT32_MAX);
    context_->adUtils.reset();  // the bridge reads the balance from the store at its next use
    startPark();
    EXPECT_EQ(rows(1), (std::vector<int>{1}));
    EXPECT_FALSE(buy(1, 0)->isVisible());
    EXPECT_TRUE(logged("item.csv: row 1"));
    EXPECT_TRUE(logged("item.csv: row 3"));
    frame();
    EXPECT_FALSE(node("tab_button/badge_1")->isVisible()) << "nothing it could sell";
    EXPECT_FALSE(ui("OtherButtons/badge")->isVisible());
    EXPECT_EQ(rows(2), (std::vector<int>{3, 4}));
    EXPECT_FALSE(buy(2, 0)->isVisible());
    EXPECT_TRUE(buy(2, 1)->isVisible());
    // Never sold, whatever is pressed.
    EXPECT_EQ(ItemShop::buy(*gm_, 1).outcome, ItemShop::Outcome::NotBought);
    EXPECT_EQ(ItemShop::buy(*gm_, 3).outcome, ItemShop::Outcome::NotBought);
    EXPECT_EQ(gm_->getResource(), cpp_int("100000000000"));
    EXPECT_EQ(AdUtils::getItemNum(), INT32_MAX);
    // The rows after it keep their own flags.
    switchView(1, 1);
    EXPECT_EQ(rows(1), (std::vector<int>{2}));
    EXPECT_FALSE(SaveKeys::getItem(1));
    EXPECT_TRUE(SaveKeys::getItem(2));
}

TEST_F(List, ThePortraitOpensTheProfileOnATapButNotAfterADragOrWhileARowSlides) {
    SaveKeys::setMoney(5000);
    startPark();
    // The second row's portrait is used so that the first row can be bought later while this node
    // stays in the list.
    engine::Node* portrait = note(0, 1)->child("profile_button");
    engine::Rect r = portrait->worldBoundingBox();
    const engine::Vec2 c(r.midX(), r.midY());
    auto& ev = engine::Events::instance();
    // Dragged 8 units: a scroll.
    ev.touch(engine::TouchPhase::Began, c);
    frame();
    ev.touch(engine::TouchPhase::Moved, c + engine::Vec2(0, 8));
    frame();
    ev.touch(engine::TouchPhase::Ended, c + engine::Vec2(0, 8));
    frames(60);  // any glide ends
    EXPECT_EQ(popups()->childCount(), 0u);
    // A tap that wobbles 3 units is still a tap.
    list()->listOf(0)->scrollToTop();
    // The drag and the scroll back to the top may have moved the row, so its box is measured again
    // before the tap.
    r = portrait->worldBoundingBox();
    const engine::Vec2 c2(r.midX(), r.midY());
    engine::Audio::instance().clearRecord();
    ev.touch(engine::TouchPhase::Began, c2);
    // Three units stay under the distance that turns a touch into a scroll, while the eight units
    // above exceed it.
    ev.touch(engine::TouchPhase::Moved, c2 + engine::Vec2(3, 0));
    ev.touch(engine::TouchPhase::Ended, c2 + engine::Vec2(3, 0));
    ASSERT_EQ(popups()->childCount(), 1u);
    EXPECT_EQ(GUIMenu::popupLayoutOf(popups()->children().back().get()), "Personal.csb");
    EXPECT_STREQ(popups()->children().back()->typeName(), "PopupPersonal");
    float gain = 0;
    EXPECT_EQ(played("sound/kaihatsu.mp3", &gain), 1);
    EXPECT_FLOAT_EQ(gain, 0.1f);
    // Empties the container, so that the counts that follow start from zero.
    popups()->removeAllChildren();
    // While a bought row slides out, the portraits open nothing.
    tap(buy(0, 0));
    ASSERT_TRUE(list()->isRowSliding());
    // Without this the purchase's own message would be counted as a popup opened by the portrait.
    // The portrait node is still valid here, since the rows are rebuilt only when the slide ends.
    popups()->removeAllChildren();  // the purchase's message
    tap(portrait);
    EXPECT_EQ(popups()->childCount(), 0u);
}

struct ShareCase {
    int level;      // plot 0's level
    int guestsMet;  // kinds 0..n-1 met
    int mode;       // 0 attractions, 1 guests
    const char* shown;
};

// Deriving from List gives each parameter set its own fresh park with the same helpers.
class CollectionShare : public List, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(CollectionShare, TheCollectionShowsTheShareOfVersionsReachedOrGuestsMet) {
    const ShareCase& c = GetParam();
    // Marks kinds 0 to guestsMet - 1 in the save before the park starts; with 0 nothing is marked.
    for (int k = 0; k < c.guestsMet; ++k) SaveKeys::setHumanHistory(k, true);
    startPark(c.level);
    showTab(3);
    if (c.mode == 1) switchView(3, 1);
    frame();
    EXPECT_EQ(text(node("tab_3/collection_percent")), c.shown);
    EXPECT_EQ(text(node("tab_3/title")),
              c.mode == 0 ? "アトラクションコレクション率" : "来客コレクション率");
    EXPECT_EQ(picture(node("tab_3/base")),
              c.mode == 0 ? "collection2_base.png" : "collection_base.png");
}

// Both shares are out of 36, nine lines of four cells, and are cut down to whole percents, not
// rounded: 1 / 36 is 2.77 and shows "2%", 10 / 36 is 27.7 and shows "27%". The 36 and 0 guest
// cases pin the two ends.
INSTANTIATE_TEST_SUITE_P(Shares, CollectionShare,
                         ::testing::Values(ShareCase{200, 0, 0, "8%"},  // version 3: 8.33
                                           ShareCase{1, 0, 0, "2%"},    // version 1: 2.77
                                           ShareCase{200, 36, 1, "100%"},
                                           ShareCase{200, 0, 1, "0%"},
                                           ShareCase{1, 10, 1, "27%"}));  // 27.7

TEST_F(List, TheGridShowsReachedPicturesWhiteAndLockedOnesBlackFromTheNextFrame) {
    SaveKeys::setHumanHistory(0, true);
    SaveKeys::setHumanHistory(5, true);
    startPark(200);  // plot 0 at version 3
    showTab(3);
    frame();
    engine::ListView* grid = list()->listOf(3);
    ASSERT_EQ(grid->itemCount(), 9u);
    // Cells are named by their column within the line, so every line has the same names and the
    // line has to be picked first.
    auto cell = [&](int line, int column) {
        char name[16];
        std::snprintf(name, sizeof(name), "bg_guest%02d", column);
        return grid->item(line)->child("humanlist")->childAs<engine::Sprite>(name);
    };
    const engine::Color3 white(255, 255, 255), black(0, 0, 0);
    struct Expect {
        int line, column;
        const char* attraction;
        bool attractionReached;
        const char* guest;
        bool met;
    };
    const Expect expects[] = {
        {0, 0, "attraction0_1_0.png", true, "human_000_04.png", true},
        {0, 2, "attraction0_3_0.png", true, "human_002_04.png", false},
        {0, 3, "attraction0_4_0.png", false, "human_003_04.png", false},
        {1, 1, "attraction1_2_0.png", false, "human_005_04.png", true},
        {8, 3, "attraction8_4_0.png", false, "human_035_04.png", false},
    };
    for (const Expect& e : expects) {
        engine::Sprite* s = cell(e.line, e.column);
        EXPECT_EQ(picture(s), e.attraction);
        EXPECT_EQ(s->color(), e.attractionReached ? white : black) << e.attraction;
        EXPECT_FLOAT_EQ(s->scale(), 0.4f);
    }
    switchView(3, 1);
    // The switch changes the view, but the white or black colour is set in the frame step, so one
    // frame must pass before the colours are read.
    frame();
    for (const Expect& e : expects) {
        // Each cell is fetched again by name, so the check does not depend on whether the switch
        // kept the nodes or made new ones.
        engine::Sprite* s = cell(e.line, e.column);
        EXPECT_EQ(picture(s), e.guest);
        EXPECT_EQ(s->color(), e.met ? white : black) << e.guest;
        EXPECT_FLOAT_EQ(s->scale(), 1.0f);
    }
}

TEST_F(List, ABlackCellStillOpensItsCardWithTheUnlockCondition) {
    startPark(1);
    showTab(3);
    frame();
    engine::ListView* grid = list()->listOf(3);
    // The widget "guestNN" takes the tap; the picture inspected in the grid test is its neighbour
    // "bg_guestNN".
    auto cellWidget = [&](int line, int column) {
        char name[16];
        std::snprintf(name, sizeof(name), "guest%02d", column);
        return grid->item(line)->child("humanlist")->child(name);
    };
    // Plot 1 has no attraction: its version 1 is black and tells how to unlock it.
    tap(cellWidget(1, 0));
    ASSERT_EQ(popups()->childCount(), 1u);
    // The cast also checks the kind of card: an attraction cell must open a PopupHouse, a guest
    // cell a PopupHuman.
    auto* house = dynamic_cast<PopupHouse*>(popups()->children().back().get());
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(text(house->findPath("popup/description")), "メリーゴーランドでオープンでアンロック");
    popups()->removeAllChildren();
    // Guest kind 2, never met: "???".
    switchView(3, 1);
    frame();
    tap(cellWidget(0, 2));
    ASSERT_EQ(popups()->childCount(), 1u);
    auto* human = dynamic_cast<PopupHuman*>(popups()->children().back().get());
    ASSERT_NE(human, nullptr);
    EXPECT_EQ(text(human->findPath("popup/title")), "???");
}

TEST_F(List, ACellWhoseCentreIsScrolledOutOfTheListOpensNothing) {
    startPark(1);
    showTab(3);
    frame();
    engine::ListView* grid = list()->listOf(3);
    engine::Node* cell = grid->item(4)->child("humanlist")->child("guest00");
    const engine::Rect window = grid->worldBoundingBox();
    // Scroll so that the cell's centre lies 10 units below the list's bottom edge.
    const float centre = cell->worldBoundingBox().midY();
    // A larger offset moves the content up by the same amount, so the wanted centre minus the
    // present one is added. With the window's edge at 100 and the centre at 300, say, the offset
    // changes by 90 - 300 = -210 and the cell comes down to 90.
    grid->setScrollOffset(grid->scrollOffset() + (window.minY() - 10) - centre);
    engine::Rect box = cell->worldBoundingBox();
    ASSERT_LT(box.midY(), window.minY());
    // Checks the set-up: the cell must still reach more than 20 units into the window, or the
    // touch 15 units above the edge would miss it and the test would pass for the wrong reason.
    ASSERT_GT(box.maxY(), window.minY() + 20);
    const engine::Vec2 visible(box.midX(), window.minY() + 15);
    engine::Events::instance().touch(engine::TouchPhase::Began, visible);
    engine::Events::instance().touch(engine::TouchPhase::Ended, visible);
    // The touch was inside both the window and the cell, so only the position of the cell's centre
    // can have kept the card closed.
    EXPECT_EQ(popups()->childCount(), 0u);
    // Scrolled back into the window, the same cell opens.
    grid->setScrollOffset(grid->scrollOffset() + 100);
    // The offset grew by 100, so the centre went from 10 units below the edge to 90 above it.
    tap(cell);
    EXPECT_EQ(popups()->childCount(), 1u);
}

TEST_F(List, TheSettingsPageShowsTheSmileValuesTheRankingAndTheNotificationSwitch) {
    SaveKeys::setBonusAdd(250);
    startPark();
    showTab(4);
    frame();
    // "gold_bonus" 0.02: one smile is worth 0.02; 1 + 250 x 0.02 = 6.
    EXPECT_EQ(text(node("tab_4/smile")), "0.02%");
    EXPECT_EQ(text(node("tab_4/allsmile")), "6.00%");
    // "push" never stored reads as on.
    EXPECT_EQ(picture(node("tab_4/pushbutton00")), "NotificationON_0.png");
    // The choice in force shows its "_0" picture and the other its "_1" picture, so the two
    // buttons always change as a pair.
    EXPECT_EQ(picture(node("tab_4/pushbutton01")), "NotificationOFF_1.png");

    engine::Audio::instance().clearRecord();
    tap(node("tab_4/pushbutton01"));
    EXPECT_FALSE(SaveKeys::getPush());
    float gain = 0;
    EXPECT_EQ(played("sound/tab.mp3", &gain), 1);
    EXPECT_FLOAT_EQ(gain, 0.7f);
    // The tap stores the choice at once, as just checked, but the pictures follow in the next
    // frame.
    frame();
    EXPECT_EQ(picture(node("tab_4/pushbutton00")), "NotificationON_1.png");
    EXPECT_EQ(picture(node("tab_4/pushbutton01")), "NotificationOFF_0.png");
    tap(node("tab_4/pushbutton00"));
    EXPECT_TRUE(SaveKeys::getPush());
    frame();
    EXPECT_EQ(picture(node("tab_4/pushbutton00")), "NotificationON_0.png");

    platform::JavaBridge::takeCalls();
    engine::Audio::instance().clearRecord();
    tap(node("tab_4/ranking_button"));
    bool ranking = false;
    for (const auto& call : platform::JavaBridge::takeCalls())
        ranking = ranking || (call.method == "presentRanking" && call.signature == "()V");
    // The signature was compared as well: "()V" is the Java form for a method with no arguments
    // and no result.
    EXPECT_TRUE(ranking);
    EXPECT_EQ(played("sound/pat.mp3", &gain), 1);
    EXPECT_FLOAT_EQ(gain, 0.8f);
}

TEST_F(List, AHiddenListLeavesItsButtonsAsTheyWere) {
    // One coin below the first item's price, so that a single coin added later decides the
    // button's state.
    SaveKeys::setMoney(1999);
    startPark();
    ASSERT_FALSE(buy(0, 0)->isEnabled());
    tap(node("close"));
    // The balance reaches the price of 2000 while the list is closed. A list that still stepped
    // would enable the button in the next frame.
    gm_->addMoney(1);
    frame();
    EXPECT_FALSE(buy(0, 0)->isEnabled()) << "the step does nothing while the list is hidden";
    tap(ui("OtherButtons/ItemButton"));
    // Showing the list is followed by one frame, whose step catches up with the balance that
    // changed in the meantime.
    frame();
    EXPECT_TRUE(buy(0, 0)->isEnabled());
}

// The one-line message while the list is shown lies clear of what the list shows: on the shop
// tabs no row (nor its price) and on the collection tab not the collection rate; on the
// settings tab none of its values. A tab switch or closing the list ends it.
TEST_F(List, AMessageOverTheListCoversNoRowPriceOrRateAndEndsWithTheTab) {
    startPark();
    gm_->addMoney(cpp_int("1000000000000"));
    gm_->addResource(100000);
    frame();
    auto plate = [this]() -> engine::Node* {
        if (popups()->childCount() == 0) return nullptr;
        return popups()->children().back()->child("plate");
    };
    auto apart = [](const engine::Rect& a, const engine::Rect& b) {
        return a.maxX() <= b.minX() || b.maxX() <= a.minX() || a.maxY() <= b.minY() ||
               b.maxY() <= a.minY();
    };
    auto clearOf = [&](engine::Node* covered, const std::string& what) {
        ASSERT_NE(covered, nullptr) << what;
        ASSERT_NE(plate(), nullptr) << what;
        const engine::Rect r = plate()->worldBoundingBox();
        EXPECT_TRUE(apart(r, covered->worldBoundingBox()))
            << "the message covers " << what << " (" << r.minY() << ".." << r.maxY() << " over "
            << covered->worldBoundingBox().minY() << ".." << covered->worldBoundingBox().maxY()
            << ")";
    };
    for (int t : {0, 1}) {
        SCOPED_TRACE(t);
        showTab(t);
        ASSERT_NE(buy(t, 0), nullptr);
        ASSERT_TRUE(buy(t, 0)->isEnabled());
        tap(buy(t, 0));
        ASSERT_NE(message(), "");
        frames(40);  // fully shown; the bought row has slid out and the tab was rebuilt
        for (size_t i = 0; i < list()->listOf(t)->items().size(); ++i) {
            clearOf(note(t, i), "row " + std::to_string(i));
            clearOf(buy(t, i)->child("price"), "the price of row " + std::to_string(i));
        }
        showTab(t == 0 ? 1 : 0);
        EXPECT_EQ(popups()->childCount(), 0u) << "a tab switch ends the message";
    }
    showTab(PopupList::kCollectionTab);
    menu_->StartLevelupBonusInfo("コレクション", false);
    frames(40);
    clearOf(node("tab_3/collection_percent"), "the collection rate");
    clearOf(node("tab_3/title"), "the rate's title");
    clearOf(list()->listOf(PopupList::kCollectionTab), "the collection grid");
    tap(node("close"));
    EXPECT_EQ(popups()->childCount(), 0u) << "closing the list ends the message";

    tap(ui("OtherButtons/ItemButton"));
    showTab(PopupList::kSettingsTab);
    menu_->StartLevelupBonusInfo("設定", false);
    frames(40);
    for (const engine::NodePtr& c : node("tab_4")->children()) {
        if (c->isVisible() && dynamic_cast<engine::Widget*>(c.get())) clearOf(c.get(), c->name());
    }
}

}  // namespace
