// The main scene (its children, the rebuild, the fade overlay, the back key), the two web-view
// advertisements and the social bridges.
#include <gtest/gtest.h>

#include "Bridges/AdIconWebView.h"
#include "Bridges/AdWebView.h"
#include "Bridges/Lobi.h"
#include "Bridges/LocalNotification.h"
#include "Bridges/ShareUtils.h"
#include "Config/SaveKeys.h"
#include "Menu/GUIMenu.h"
#include "Park/House.h"
#include "Startup/MainScene.h"
#include "engine/Config.h"
#include "engine/Label.h"
#include "engine/ui/Text.h"
#include "test_park_support.h"

namespace {

// Holds a running scene together with its MainScene. Nothing is started in SetUp: a test first
// stores the values and flags it needs and then calls start(), because the children are chosen
// while the scene is created. Tests of the advertisements and bridges that need no scene leave
// both pointers null.
class SceneTest : public parktest::ParkFixture {
  protected:
    void SetUp() override {
        ParkFixture::SetUp();
        // The page addresses expected below are this host followed by a path, so it has to be set
        // before a web view is created.
        engine::Config::instance().host = "https://host.example/";
    }
    void TearDown() override {
        // The order matters. An empty scene takes the place of the tested one and a frame runs,
        // then the two references are dropped, so the scene is let go while the stage and the
        // store are still open. The base TearDown shuts both. A test that never called start() has
        // no scene to replace.
        if (scene_) engine::Stage::instance().runScene(engine::Scene::create());
        engine::Stage::instance().frame(1.0f / 60);
        scene_.reset();
        main_.reset();
        ParkFixture::TearDown();
    }
    // A failed ASSERT here leaves only this helper, not the test that called it. The main scene is
    // expected as the first child; any other type there would make main_ null. One full frame has
    // run when the helper returns.
    void start() {
        scene_ = MainScene::createScene();
        ASSERT_NE(scene_, nullptr);
        main_ = std::dynamic_pointer_cast<MainScene>(scene_->children().front());
        engine::Stage::instance().runScene(scene_);
        engine::Stage::instance().frame(1.0f / 60);
    }
    // Counts direct children only. A lookup by name yields a single node and could not reveal a
    // second one of the same name; each comparison adds 0 or 1.
    int childrenNamed(const std::string& name) {
        int n = 0;
        for (const engine::NodePtr& c : main_->children()) n += c->name() == name;
        return n;
    }
    // Runs the steps, actions and timers for n frames of 1/60 s without drawing. Nothing here
    // moves the fake clock.
    void frames(int n) {
        for (int i = 0; i < n; ++i) parktest::tick();
    }

    engine::ScenePtr scene_;
    std::shared_ptr<MainScene> main_;
};

TEST_F(SceneTest, ChildrenNamesAndOrder) {
    // Must precede start(): whether the icon child exists is settled when the scene is built.
    GameData::getInstance()->setIcon(true);
    start();
    EXPECT_EQ(GameManager::getInstance(), &main_->gameManager());
    engine::Node* park = main_->child("MainScene");
    engine::Node* menu = main_->child("menu");
    engine::Node* overlay = main_->child("splash");
    ASSERT_TRUE(park && menu && overlay);
    EXPECT_EQ(park->z(), 0);
    EXPECT_EQ(park->position(), engine::Vec2(0, 100));
    EXPECT_EQ(menu->z(), 4);
    EXPECT_EQ(menu->position(), engine::Vec2(0, 100));
    EXPECT_EQ(overlay->z(), 5);
    EXPECT_EQ(overlay->position(), engine::Vec2(0, 0));
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_NE(dynamic_cast<GUIMenu*>(menu), nullptr);
    EXPECT_NE(main_->childAs<AdIconWebView>("icon"), nullptr);
    // The banner is recognised by its type, so that a second one would be counted whatever its
    // name.
    int banners = 0;
    for (const engine::NodePtr& c : main_->children())
        banners += dynamic_cast<AdWebView*>(c.get()) != nullptr;
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(main_->gameManager().getPopupLayer(), menu->child("popupmenu"));
}

TEST_F(SceneTest, SettingTwiceLeavesOneParkAndOneMenu) {
    start();
    // Kept as an address to compare with. The node may be freed by the first Setting(), so it must
    // not be dereferenced afterwards.
    engine::Node* oldPark = main_->child("MainScene");
    main_->Setting();
    main_->Setting();
    EXPECT_EQ(childrenNamed("MainScene"), 1);
    EXPECT_EQ(childrenNamed("menu"), 1);
    EXPECT_NE(main_->child("MainScene"), oldPark);
    EXPECT_EQ(childrenNamed("splash"), 1);
    EXPECT_EQ(main_->gameManager().getMainscene(), main_->child("MainScene"));
    // Setting() has to replace the list of houses. If it appended nine more at each rebuild, the
    // count would be above 9 here.
    EXPECT_EQ(main_->gameManager().getHouseCount(), 9);
}

TEST_F(SceneTest, WithoutTheIconThereIsNoIconAndTheFadesWork) {
    GameData::getInstance()->setIcon(false);
    start();
    EXPECT_EQ(main_->child("icon"), nullptr);
    // Both fades must work with no icon child to hide or show. Twenty frames are 0.33 s, a little
    // longer than the 0.3 s fade.
    main_->FadeIn();
    frames(20);
    EXPECT_TRUE(main_->child("splash")->isVisible());
    EXPECT_EQ(main_->child("splash")->opacity(), 255);
    main_->FadeOut();
    frames(20);
    EXPECT_FALSE(main_->child("splash")->isVisible());
}

TEST_F(SceneTest, TheIconHidesAtOnceAndComesBackWhenTheFadeOutEnds) {
    GameData::getInstance()->setIcon(true);
    start();
    engine::Node* icon = main_->child("icon");
    engine::Node* overlay = main_->child("splash");
    ASSERT_TRUE(icon->isVisible());
    main_->FadeIn();
    EXPECT_FALSE(icon->isVisible());
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->opacity(), 0);
    frames(18);  // 0.3 s
    EXPECT_EQ(overlay->opacity(), 255);
    main_->FadeOut();
    // The end of the fade is fenced in: 17 frames are 0.283 s, just short of 0.3 s, and the two
    // that follow make 19 frames or 0.317 s. The icon returns only after the overlay is gone.
    frames(17);
    EXPECT_FALSE(icon->isVisible());
    EXPECT_TRUE(overlay->isVisible());
    frames(2);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(SceneTest, TheIconFollowsThePopups) {
    GameData::getInstance()->setIcon(true);
    start();
    engine::Node* icon = main_->child("icon");
    // The manager's update() is called directly, without a frame, so the icon's visibility is seen
    // to follow the popup layer alone. The popup is a plain node: its presence in the layer is
    // enough.
    main_->gameManager().setPopup(engine::Node::create(), true);
    main_->gameManager().update();
    EXPECT_FALSE(icon->isVisible());
    main_->gameManager().getPopupLayer()->removeAllChildren();
    main_->gameManager().update();
    EXPECT_TRUE(icon->isVisible());
    // The list popup (when the menu has it) hides the icon while it is open.
    if (engine::Node* list = main_->child("menu")->findPath("menu_ui/etc_menu")) {
        list->setVisible(true);
        main_->gameManager().update();
        EXPECT_FALSE(icon->isVisible());
    }
}

// The key handler only sets a flag, and the manager's next step acts on it. With no popup open,
// that step asks the Java side for an alert and clears the flag.
TEST_F(SceneTest, TheBackKeyOnlyRaisesTheRequest) {
    start();
    GameManager& gm = main_->gameManager();
    main_->onKeyReleased('a');
    EXPECT_FALSE(gm.getBackKeyReleasedRequest());
    main_->onKeyReleased(static_cast<int>(engine::KeyCode::Back));
    EXPECT_TRUE(gm.getBackKeyReleasedRequest());
    EXPECT_TRUE(gm.isNoPopup());
    // Reading the calls also empties the record, so the single alert expected at the end must come
    // from the frame in between.
    calls("showAlert");
    engine::Stage::instance().frame(1.0f / 60);  // the game manager's step handles it
    EXPECT_FALSE(gm.getBackKeyReleasedRequest());
    EXPECT_EQ(calls("showAlert").size(), 1u);
}

TEST_F(SceneTest, ATimeSkipRebuildsTheParkBehindTheOverlay) {
    engine::Store::instance().setInt("tutorial", 5);
    start();
    GameManager& gm = main_->gameManager();
    ASSERT_TRUE(gm.getHouse(0)->open());
    engine::Node* oldPark = main_->child("MainScene");
    // The stored value lies 300 seconds ahead of the fake clock, and the dirty flag is raised
    // after it is written.
    SaveKeys::setBoost(static_cast<int32_t>(clock_->now()) + 300);
    GameContext::get().s_dirtyBoost = true;
    gm.timeskip(4);
    EXPECT_FALSE(gm.isBoost());  // more than three hours end a boost
    EXPECT_TRUE(main_->child("splash")->isVisible());
    frames(1);
    EXPECT_TRUE(gm.isStop());
    // With the frame before, this makes 119 frames, one short of two seconds, so the old park must
    // still stand. The next two bring the total to 121 and pass the limit.
    frames(118);
    EXPECT_EQ(main_->child("MainScene"), oldPark);
    frames(2);  // two seconds: the new park, the pause cleared by its start-up
    EXPECT_NE(main_->child("MainScene"), oldPark);
    EXPECT_FALSE(gm.isStop());
    EXPECT_EQ(gm.getHouse(0)->getType(), 0);
    // Four hours of plot 0's cycles, every one credited and kept by the reload. The boost
    // ends only after the credit, so its rates apply: 1.5-second cycles of 3 x 6 coins.
    EXPECT_EQ(gm.getHouse(0)->getResource(), 18 * 9600);
}

// The counterpart of the four-hour skip: two hours leave the boost on, four end it. The limit
// itself is not tried.
TEST_F(SceneTest, ATimeSkipOfUpToThreeHoursKeepsTheBoost) {
    start();
    SaveKeys::setBoost(static_cast<int32_t>(clock_->now()) + 300);
    GameContext::get().s_dirtyBoost = true;
    main_->gameManager().timeskip(2);
    EXPECT_TRUE(main_->gameManager().isBoost());
}

// One row of the banner table. Each row gives its whole weight to one entry, so the random choice
// has a certain result and can be compared exactly.
struct BannerCase {
    AdBannerData weights;
    int index;
    std::string url;
};

// Every text node's renders: Labels, and the labels inside Text widgets.
uint64_t textRenders(const engine::Node* node, int& texts) {
    // The walk adds to `texts` as it descends, so the caller sets it to 0 before each walk. Render
    // counts are running totals, so a single walk says little; the difference between two shows
    // what was rendered in between.
    uint64_t n = 0;
    if (auto* label = dynamic_cast<const engine::Label*>(node)) {
        n += label->renderCount();
        ++texts;
    } else if (auto* text = dynamic_cast<const engine::Text*>(node)) {
        n += text->label().renderCount();
        ++texts;
    }
    for (const engine::NodePtr& c : node->children()) n += textRenders(c.get(), texts);
    return n;
}

// A park where nothing changes (every attraction full and waiting, the counters settled): once
// a frame has drawn its texts, the next 60 drawn frames render none of them again.
TEST_F(SceneTest, IdleFramesRenderNoTextAgain) {
    GameData::getInstance()->setDead(0);
    SaveKeys::setTutorial(5);
    SaveKeys::setMoney(cpp_int("123456789012"));
    // Plots 0 to 2 get types 0 to 2 at levels 40 to 42. They are saved before start(), because the
    // park is built from the saved values.
    for (int plot = 0; plot < 3; ++plot) {
        SaveKeys::setHouseType(plot, plot);
        SaveKeys::setHouseLevel(plot, 40 + plot);
    }
    start();
    frames(60 * 60);  // a minute: every cycle full, every counter at its value
    engine::Stage& stage = engine::Stage::instance();
    // The minute above was not drawn. This frame draws the settled park once, so the total taken
    // next already includes the texts on show.
    stage.frame(1.0f / 60);
    int texts = 0;
    const uint64_t first = textRenders(scene_.get(), texts);
    EXPECT_GT(texts, 30);
    EXPECT_GT(first, 20u) << "the first drawn frame renders the texts it shows";
    for (int i = 0; i < 60; ++i) stage.frame(1.0f / 60);
    texts = 0;
    // The sum over the whole tree must be unchanged: one text rendered again in any of the 60
    // frames would raise it.
    EXPECT_EQ(textRenders(scene_.get(), texts), first);
}

TEST_F(SceneTest, BannerChoiceByWeights) {
    const BannerCase cases[] = {
        {{0, 0, 0, 1}, 3, ""},
        {{0, 1, 0, 0}, 1, "https://host.example/vorn/android/main1.html"},
        {{1, 0, 0, 0}, 0, "https://host.example/vorn/android/main.html"},
        {{0, 0, 5, 0}, 2, "https://host.example/vorn/android/main2.html"},
    };
    for (const BannerCase& c : cases) {
        GameData::getInstance()->setAdBannerData(c.weights);
        calls("createBanner");
        // Repeated draws, since a faulty choice among random ones could be right once by luck.
        for (int i = 0; i < 5; ++i) {
            auto banner = AdWebView::create();
            ASSERT_NE(banner, nullptr);
            EXPECT_EQ(banner->bannerIndex(), c.index);
            EXPECT_EQ(banner->url(), c.url);
            // Entry 3 has no page: the view has no width and asks the Java side for a banner
            // instead, once per creation, hence five calls after five rounds. The other entries
            // make no such call.
            if (c.index == 3) {
                EXPECT_EQ(banner->contentSize().width, 0);
            } else {
                EXPECT_EQ(banner->contentSize().width, 640);
                EXPECT_EQ(banner->contentSize().height, 100);
                EXPECT_EQ(banner->position(), engine::Vec2(0, 0));
                // The desktop strip names the page it stands for, as a text of the tree.
                engine::Node* page = banner->child("page");
                ASSERT_NE(page, nullptr);
                std::string text;
                ASSERT_TRUE(page->textForTree(text));
                // The expected text is the part after the last slash, for example main1.html.
                EXPECT_EQ(text, c.url.substr(c.url.rfind('/') + 1));
                EXPECT_TRUE(page->isVisible());
            }
        }
        EXPECT_EQ(calls("createBanner").size(), c.index == 3 ? 5u : 0u);
    }
}

TEST_F(SceneTest, IconAdvertisement) {
    auto icon = AdIconWebView::create();
    EXPECT_EQ(icon->name(), "icon");
    EXPECT_EQ(icon->url(), "https://host.example/vorn/icon.html");
    EXPECT_EQ(icon->contentSize().width, 152);
    EXPECT_EQ(icon->contentSize().height, 114);
    EXPECT_EQ(icon->position(), engine::Vec2(0, 800));
    EXPECT_FALSE(icon->swallowTouches());
    EXPECT_TRUE(icon->scalesPageToFit());
    icon->setIcon(false);
    EXPECT_FALSE(icon->isVisible());
}

TEST_F(SceneTest, BridgesCallTheJavaSideWithTheirSignatures) {
    // Drops what was recorded earlier, so the indices below start at the first bridge call.
    platform::JavaBridge::takeCalls();
    Lobi::startRanking();
    Lobi::sendMoneyRanking(5);
    // 2^40 does not fit in 32 bits, and its low 32 bits are zero; a value cut to an int on the way
    // would arrive as 0.
    Lobi::sendSmileRanking(int64_t(1) << 40);
    LocalNotification::cancel(1);
    LocalNotification::show("お金が貯まったよ! 売上を回収しよう!", 28800, 1);
    ShareUtils::share(0, "text", "https://l.example/", "sns.png", 0);
    std::vector<platform::CallRecord> got = platform::JavaBridge::takeCalls();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].method + got[0].signature, "presentRanking()V");
    EXPECT_EQ(got[1].method + got[1].signature, "sendRanking(Ljava/lang/String;J)V");
    EXPECT_EQ(got[1].args[0].text(), "money");
    EXPECT_EQ(got[2].method, "sendSmileRanking");
    EXPECT_EQ(got[2].args[1].number(), int64_t(1) << 40);
    EXPECT_EQ(got[3].method + got[3].signature, "cancelLocalNotification(I)V");
    EXPECT_EQ(got[4].method + got[4].signature, "showLocalNotification(Ljava/lang/String;II)V");
    EXPECT_EQ(got[4].args[1].number(), 28800);
    EXPECT_EQ(got[5].signature, "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V");
    // The picture goes as its full path in the resource tree.
    EXPECT_NE(got[5].args[3].text().find("sns.png"), std::string::npos);
    EXPECT_EQ(got[5].args[3].text().front(), '/');
}

TEST_F(SceneTest, AShareWithoutTheBoostBonusRewardsNothing) {
    start();
    GameManager& gm = main_->gameManager();
    // A tick follows each delivery, so that work the callback posts has run before the boost is
    // checked. The second delivery carries no argument, and the handler must not read one.
    platform::JavaBridge::deliver(platform::JavaBridge::kShareCallback, {1});
    frames(1);
    EXPECT_FALSE(gm.isBoost());
    platform::JavaBridge::deliver(platform::JavaBridge::kShareCallback, {});  // broken: ignored
    frames(1);
    EXPECT_FALSE(gm.isBoost());
}

}  // namespace
