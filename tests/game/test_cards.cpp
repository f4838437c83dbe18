// The attraction and guest cards and the item profile card: their texts, pictures and looks
// for each state of the park, the guest card following the history from one frame to the
// next, the close buttons that remove their own card, and the automation's open commands.
#include <gtest/gtest.h>

#include "Menu/PopupHouse.h"
#include "Menu/PopupHuman.h"
#include "Menu/PopupPersonal.h"
#include "System/Data/MasterData.h"
#include "engine/Audio.h"
#include "engine/Automation.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "test_human_support.h"

namespace {

using guesttest::GuestFixture;

class CardsTest : public GuestFixture {
  protected:
    // An absent node gives its path in the result rather than an empty string, so a check for ""
    // proves that the node exists and is empty.
    static std::string text(engine::Node* card, const std::string& path) {
        auto* t = card->findPathAs<engine::Text>(path);
        return t ? t->text() : "<missing " + path + ">";
    }
    // The fallback colour (1, 2, 3) is neither kBlack nor kWhite, so an absent icon fails both the
    // locked and the unlocked comparison.
    static engine::Color3 iconColour(engine::Node* card) {
        engine::Node* icon = card->findPath("popup/icon");
        return icon ? icon->color() : engine::Color3(1, 2, 3);
    }
    static std::string iconFrame(engine::Node* card) {
        auto* icon = card->findPathAs<engine::Sprite>("popup/icon");
        return icon && icon->frame() ? icon->frame()->name() : "";
    }
    // Compares by file name only. Without a slash find_last_of gives npos, and npos + 1 wraps to
    // 0, so the whole name is kept.
    static std::string textureOf(engine::Node* card, const std::string& path) {
        auto* s = card->findPathAs<engine::Sprite>(path);
        if (!s || !s->texture()) return "";
        std::string name = s->texture()->name();
        return name.substr(name.find_last_of('/') + 1);
    }
    // Setting is checked with EXPECT because ASSERT needs a function that returns void. A refused
    // setting is therefore reported, but the card is still opened.
    std::shared_ptr<PopupHouse> openHouse(int plot, int version) {
        auto card = Popup::create<PopupHouse>();
        EXPECT_TRUE(card->Setting(plot, version));
        gm_->setPopup(card, false);
        return card;
    }
    std::shared_ptr<PopupHuman> openHuman(int kind) {
        auto card = Popup::create<PopupHuman>();
        EXPECT_TRUE(card->Setting(kind));
        gm_->setPopup(card, false);
        return card;
    }
    // Returns the command's error text, which is empty on success. What the command writes to out
    // is dropped.
    std::string runOpen(std::vector<std::string> args) {
        std::string out;
        return engine::Automation::instance().runCommand("open", args, out);
    }
};

const engine::Color3 kBlack(0, 0, 0);
const engine::Color3 kWhite(255, 255, 255);

TEST_F(CardsTest, TheAttractionCardShowsReachedVersionsAndWhatTheOthersNeed) {
    openPlot(0, 1);   // version 1
    openPlot(1, 50);  // version 2
    build();
    engine::setAbortOnCheck(false);
    struct Case {
        int plot, version;
        const char* title;
        const char* description;
        // Decides three things at once: isUnlocked(), a white or black icon, and whether the
        // description is the version's own text or the hint. The title is the asked version's in
        // both states.
        bool unlocked;
    };
    const Case cases[] = {
        // An empty plot, any version.
        {4, 2, "タワーフォール", "フリーフォールでオープンでアンロック", false},
        {4, 1, "フリーフォール", "フリーフォールでオープンでアンロック", false},
        // Open at version 2, asking for version 2: its description, in colour.
        {1, 2, "きらきらメリーゴーランド",
         "電飾がきらきら光るようになった!\n夜に乗るのがおすすめ。", true},
        // Open at version 1, asking for version 3, first reached at level 200.
        {0, 3, "ループコースター", "ジェットコースターでlv200でリニューアル", false},
        // Version 1 of an open attraction is always reached.
        {0, 1, "ジェットコースター", "ポプラランドの看板アトラクション。\nまずはここから始めよう!",
         true},
        // A version no level row names: level 0 in the hint, and no title column.
        {1, 7, "", "メリーゴーランドでlv0でリニューアル", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.plot) + "/" + std::to_string(c.version));
        auto card = openHouse(c.plot, c.version);
        EXPECT_EQ(card->getPlot(), c.plot);
        EXPECT_EQ(card->isUnlocked(), c.unlocked);
        EXPECT_EQ(card->layoutFile(), "popup.csb");
        EXPECT_EQ(text(card.get(), "popup/title"), c.title);
        EXPECT_EQ(text(card.get(), "popup/description"), c.description);
        EXPECT_EQ(iconColour(card.get()), c.unlocked ? kWhite : kBlack);
        // The layout has a decide button, which findPath must find even though it is hidden here.
        // Closing is what the card offers.
        EXPECT_FALSE(card->findPath("popup/decide")->isVisible());
        EXPECT_TRUE(card->findPath("popup/close")->isVisible());
        card->close();
    }
    // The picture is the version's first frame of the attraction's sheet.
    auto card = openHouse(3, 2);
    // Plot 3 was never opened, so this also shows that a locked card carries the picture of the
    // version asked for: plot 3, version 2, frame 0.
    EXPECT_EQ(iconFrame(card.get()), "attraction3_2_0.png");
}

// The lower half of the attraction card: the plot as it stands. The shipped configuration's
// plot 1 earns 45 coins per level a cycle of 6 s (docs/economy.md); the milestones double the
// takings at 10 and 75 and make the cycle 0.8 times as long at 25, and versions change at 50,
// 200 and 500.
TEST_F(CardsTest, TheAttractionCardTellsLevelTakingsCycleAndNextRenewal) {
    openPlot(1, 30);
    openPlot(2, 999);
    openPlot(0, 120);
    build();
    struct Case {
        int plot, version;
        const char* details;
    };
    const Case cases[] = {
        // 45 x 30 x 2 = 2,700 coins ("2.7K", as numSeparate writes 1,200 "1.2K") in 6 x 0.8 s;
        // version 2 from level 50.
        {1, 1, "レベル 30\n1回の売上 2.7K\n1周 4.8秒\n次のリニューアル Lv 50"},
        // Asking for another version changes nothing below: it is the plot as it stands.
        {1, 3, "レベル 30\n1回の売上 2.7K\n1周 4.8秒\n次のリニューアル Lv 50"},
        // Plot 0 at 120: 6 x 120 x 2 x 1.5 x 3 x 2 = 12,960 coins in 3 x 0.8 x 0.8 s, version
        // 3 from level 200.
        {0, 2, "レベル 120\n1回の売上 12.9K\n1周 1.9秒\n次のリニューアル Lv 200"},
        // An empty plot tells what opening it costs (plot 4: 4M).
        {4, 1, "オープン価格 4.00M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.plot) + "/" + std::to_string(c.version));
        auto card = openHouse(c.plot, c.version);
        EXPECT_EQ(text(card.get(), "popup/details"), c.details);
        EXPECT_TRUE(card->findPath("popup/details")->isVisible());
        card->close();
    }
    // Past the last version no renewal line follows.
    auto card = openHouse(2, 4);
    const std::string last = text(card.get(), "popup/details");
    EXPECT_EQ(last.rfind("レベル 999\n1回の売上 ", 0), 0u) << last;
    EXPECT_EQ(last.find("リニューアル"), std::string::npos) << last;
    EXPECT_EQ(PopupHouse::details(0, 998, 4, 1234567, 60, 0),
              "レベル 998\n1回の売上 1.23M\n1周 1.0秒");
}

TEST_F(CardsTest, TheGuestCardShowsTheSpeedUpOfAMetKind) {
    build();
    ASSERT_EQ(GameData::getInstance()->getHouseData(2).human_speedup, 90);
    struct Case {
        int kind;  // both belong to the Ferris wheel
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {9, "写真家カメラ子", "キャラに触れると観覧車の時間が1.5秒経過する"},     // level 30
        {10, "星空ウォッチャー", "キャラに触れると観覧車の時間が3.0秒経過する"},  // level 120
    };
    for (const Case& c : cases) {
        gm_->setHumanHistory(c.kind, true);
        auto card = openHuman(c.kind);
        EXPECT_TRUE(card->showsMet());
        EXPECT_EQ(text(card.get(), "popup/title"), c.name);
        EXPECT_EQ(text(card.get(), "popup/description"), c.description);
        EXPECT_TRUE(card->findPath("popup/subdescription")->isVisible());
        EXPECT_EQ(text(card.get(), "popup/subdescription"),
                  convertString(MasterData::getInstance()->getDataForKey("human", c.kind),
                                "description"));
        EXPECT_EQ(iconColour(card.get()), kWhite);
        EXPECT_EQ(iconFrame(card.get()), Human::frameName(c.kind, 4));
        EXPECT_FALSE(card->findPath("popup/decide")->isVisible());
        card->close();
    }
    // Below, what brings the kind to the park.
    auto card = openHuman(10);
    EXPECT_EQ(text(card.get(), "popup/details"), "観覧車のレベルが120以上で来客");
}

TEST_F(CardsTest, AGuestNotMetShowsItsConditionAndTheMetTextsFromTheNextFrame) {
    build();
    auto card = openHuman(9);
    frame(1);
    EXPECT_FALSE(card->showsMet());
    EXPECT_EQ(text(card.get(), "popup/title"), "???");
    EXPECT_EQ(text(card.get(), "popup/description"), "観覧車のレベルが30以上で来客");
    EXPECT_EQ(text(card.get(), "popup/subdescription"), "");
    // What a touch on it will do is told before the meeting too.
    EXPECT_EQ(text(card.get(), "popup/details"), "キャラに触れると観覧車の時間が1.5秒経過する");
    EXPECT_EQ(iconColour(card.get()), kBlack);
    EXPECT_FALSE(card->findPath("popup/decide")->isVisible());

    gm_->setHumanHistory(9, true);  // met in the park while the card is open
    EXPECT_EQ(text(card.get(), "popup/title"), "???");
    frame(1);
    EXPECT_TRUE(card->showsMet());
    EXPECT_EQ(text(card.get(), "popup/title"), "写真家カメラ子");
    EXPECT_EQ(text(card.get(), "popup/description"), "キャラに触れると観覧車の時間が1.5秒経過する");
    EXPECT_NE(text(card.get(), "popup/subdescription"), "");
    EXPECT_EQ(text(card.get(), "popup/details"), "観覧車のレベルが30以上で来客");
    EXPECT_EQ(iconColour(card.get()), kWhite);
}

TEST_F(CardsTest, TheProfileCardShowsTheItemOnItsCurrencysBackground) {
    build();
    struct Case {
        int item;
        const char* background;
        const char* effect;  // as the shop row words it (item.csv "effect")
    };
    const Case cases[] = {
        {0, "rirekisyo.png", "ジェットコースターの稼ぎが2倍"},
        {16, "rirekisyo_1.png", "スマイル1個あたりの稼ぎボーナス+1％"},
        // A power-up tells the power-up in force (none bought: 1).
        {22, "rirekisyo_2.png", "全アトラクションの稼ぎパワーアップ+1(いまは1倍)"}};
    MasterData* md = MasterData::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto card = PopupPersonal::create();
        ASSERT_TRUE(card->Setting("Personal.csb", c.item));
        gm_->setPopup(card, false);
        const MasterRow& row = md->getDataForKey("item", c.item);
        EXPECT_EQ(card->getItem(), c.item);
        EXPECT_EQ(card->root()->name(), "popup");
        EXPECT_EQ(card->contentSize(), card->root()->contentSize());
        EXPECT_EQ(text(card.get(), "popup/name"), convertString(row, "name"));
        EXPECT_EQ(text(card.get(), "popup/effect"), c.effect);
        auto* description = card->findPathAs<engine::Text>("popup/description");
        EXPECT_EQ(description->text(), convertString(row, "description"));
        EXPECT_EQ(description->label().lineHeight(), 40);
        EXPECT_FALSE(description->isAutoSize());
        EXPECT_EQ(textureOf(card.get(), "popup/profile"),
                  "human_" + std::to_string(c.item) + ".png");
        EXPECT_EQ(card->findPath("popup/profile")->rotation(), 0);
        EXPECT_EQ(textureOf(card.get(), "popup/bg"), c.background);
        card->removeFromParent();
    }
    EXPECT_EQ(PopupPersonal::background(3), "");  // another type keeps the layout's picture
}

// Each card's close button removes the card inside the card's own handler, while nothing but
// the container holds it.
TEST_F(CardsTest, CloseButtonsRemoveTheirOwnCardWithTheirSound) {
    openPlot(0, 1);
    build();
    frame(1);
    // Each maker returns its card as a plain NodePtr, so one loop can treat the three types alike.
    // Setting comes before the return, since setPopup receives a finished card.
    std::vector<std::function<engine::NodePtr()>> makers = {
        [] {
            auto c = Popup::create<PopupHouse>();
            c->Setting(0, 1);
            return engine::NodePtr(c);
        },
        [] {
            auto c = Popup::create<PopupHuman>();
            c->Setting(5);
            return engine::NodePtr(c);
        },
        [] {
            auto c = PopupPersonal::create();
            c->Setting("Personal.csb", 5);
            return engine::NodePtr(c);
        },
    };
    for (auto& make : makers) {
        std::weak_ptr<engine::Node> weak;
        {
            // This strong pointer must end with the block. If it lived on, the card would survive
            // its own removal and the test would miss a handler that touches a destroyed card.
            engine::NodePtr card = make();
            weak = card;
            gm_->setPopup(card, true);
        }
        frame(1);
        ASSERT_EQ(popups_->childCount(), 1u);
        // A raw pointer into the card, valid only until the tap below destroys it. The child count
        // asserted above makes sure that weak.lock() still yields a card.
        engine::Node* close = weak.lock()->findPath("popup/close");
        // Cleared after opening, so the record holds only what the tap plays.
        engine::Audio::instance().clearRecord();
        tapNode(close);
        EXPECT_EQ(popups_->childCount(), 0u);
        // No frame runs between the tap and this check: the removal happens during the tap, and
        // nobody keeps a reference afterwards.
        EXPECT_TRUE(weak.expired());
        auto played = engine::Audio::instance().recentEffects();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].name, "sound/pat.mp3");
        EXPECT_FLOAT_EQ(played[0].gain, 0.5f);
        frame(1);
    }
}

TEST_F(CardsTest, TheOpenCommandsOpenTheCardsAsTheListDoes) {
    openPlot(2, 1);
    build();
    engine::Audio::instance().clearRecord();
    EXPECT_EQ(runOpen({"house", "2", "1"}), "");
    EXPECT_EQ(runOpen({"human", "8"}), "");
    EXPECT_EQ(runOpen({"personal", "3"}), "");
    // An ASSERT, because the lines below index the three children. They stand in the order of
    // opening, the latest last.
    ASSERT_EQ(popups_->childCount(), 3u);
    EXPECT_STREQ(popups_->children()[0]->typeName(), "PopupHouse");
    EXPECT_STREQ(popups_->children()[1]->typeName(), "PopupHuman");
    EXPECT_STREQ(popups_->children()[2]->typeName(), "PopupPersonal");
    EXPECT_EQ(text(popups_->children()[0].get(), "popup/title"), "観覧車");
    std::vector<std::string> sounds;
    for (const auto& e : engine::Audio::instance().recentEffects()) sounds.push_back(e.name);
    // Three openings leave four sounds, and the vector comparison checks their order as well as
    // their names.
    EXPECT_EQ(sounds, (std::vector<std::string>{"sound/popup.mp3", "sound/popup.mp3",
                                                "sound/popup.mp3", "sound/kaihatsu.mp3"}));
    // Bad requests are script errors and open nothing.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{},
                                               {"house", "9", "1"},
                                               {"house", "-1", "1"},
                                               {"house", "1"},
                                               {"human", "37"},
                                               {"human", "x"},
                                               {"human", "3abc"},
                                               {"personal", "999"},
                                               {"ride", "1"}}) {
        // A non-empty result is the error. The list covers missing arguments, numbers outside the
        // tables, an unknown card name, and "3abc", where a number is followed by other characters
        // and must not be read as 3.
        EXPECT_NE(runOpen(bad), "") << bad.size();
    }
    EXPECT_EQ(popups_->childCount(), 3u);
    // The back key closes the topmost card only.
    gm_->setBackKeyReleasedRequest(true);
    // The request is only a flag until a frame handles it. The profile card was opened last, so it
    // goes and the guest card becomes the topmost.
    frame(1);
    ASSERT_EQ(popups_->childCount(), 2u);
    EXPECT_STREQ(popups_->children()[1]->typeName(), "PopupHuman");
}

TEST_F(CardsTest, TheOpenCommandNeedsARunningPark) {
    std::string out;
    EXPECT_FALSE(engine::Automation::instance().hasCommand("open"));
    build();
    EXPECT_TRUE(engine::Automation::instance().hasCommand("open"));
    // The command must disappear together with gm_, or the automation could still call into a park
    // that no longer exists.
    gm_.reset();
    EXPECT_FALSE(engine::Automation::instance().hasCommand("open"));
}

}  // namespace
