/*
 * Builds the park's layer and replaces its two rebuildable children, the park layout and the menu.
 * The constructor installs the game's parts, init() adds the children that outlast a rebuild and
 * then calls Setting() for the first park. Later rebuilds go through rebuildAfter(), which starts
 * the uncovering fade and calls Setting() again in one callback. Children are found by name, so
 * the names given here must match the lookups in the fades and in Setting().
 */
#include "Startup/MainScene.h"

#include <utility>

#include "Bridges/AdIconWebView.h"
#include "Bridges/AdWebView.h"
#include "Common/GameLog.h"
#include "Config/GameData.h"
#include "Menu/GUIMenu.h"
#include "Startup/GameParts.h"
#include "engine/Action.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Stage.h"
#include "engine/ui/Widget.h"

namespace {
// The park and the menu start above the banner.
const engine::Vec2 kParkOrigin(0, 100);
}  // namespace

engine::ScenePtr MainScene::createScene() {
    auto layer = create();
    if (!layer) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

std::shared_ptr<MainScene> MainScene::create() {
    auto layer = std::make_shared<MainScene>();
    if (!layer->init()) return nullptr;
    return layer;
}

MainScene::MainScene() {
    // The parts go in before init() can run, because init() ends in Setting(), which already uses
    // the game manager.
    GameParts::install(gameManager_);
}
MainScene::~MainScene() = default;

bool MainScene::init() {
    setContentSize(engine::Stage::instance().designSize());

    auto keys = std::make_shared<engine::KeyListener>();
    keys->released = [this](int code) { onKeyReleased(code); };
    addKeyListener(keys);

    if (auto banner = AdWebView::create()) addChild(banner, 0);
    if (GameData::getInstance()->getIcon()) {
        if (auto icon = AdIconWebView::create()) addChild(icon, 0);
    }

    // The overlay's z of 5 puts it over the menu at 4 and the park at 0. It stays hidden until
    // FadeIn().
    if (engine::NodePtr overlay = engine::Layout::load("splash.csb")) {
        overlay->setName("splash");
        overlay->setPosition(0, 0);
        overlay->setVisible(false);
        if (auto* panel = overlay->childAs<engine::Widget>("splash")) panel->setGrey(false);
        addChild(overlay, 5);
    } else {
        VLOGW("MainScene", "splash.csb: no fade overlay, rebuilds of the park show at once");
    }

    scheduleStep();
    Setting();
    return true;
}

void MainScene::Setting() {
    // The old nodes go first because the new ones take the same names; on the first call there is
    // nothing to remove.
    removeChildByName("menu");
    removeChildByName("MainScene");

    engine::NodePtr root = engine::Layout::load("MainScene.csb");
    if (!root) {
        // The loader logged why; an empty park keeps the game manager and the menu working.
        root = engine::Node::create();
        root->setContentSize(engine::Size(640, 1036));
    }
    root->setPosition(kParkOrigin);
    root->setName("MainScene");
    gameManager_.init(root, this);

    auto menu = GUIMenu::create();
    menu->setName("menu");
    menu->setPosition(kParkOrigin);
    menu->Setting();
    addChild(menu, 4);

    addChild(root, 0);
    // This comes last, when the menu and the park are both children of this layer and can be found
    // by name.
    gameManager_.Setting();
}

void MainScene::FadeIn() {
    engine::Node* overlay = child("splash");
    if (auto* icon = childAs<AdIconWebView>("icon")) icon->setIcon(false);
    if (!overlay) return;
    overlay->setVisible(true);
    overlay->setOpacity(0);
    // Stopping a running FadeOut() also drops its closing callback, which would otherwise hide the
    // overlay and show the icon in the middle of this fade.
    overlay->stopAllActions();
    overlay->runAction(engine::actions::sequence(
        {engine::actions::fadeIn(kFadeSeconds), engine::actions::call([] {})}));
}

void MainScene::FadeOut() {
    engine::Node* overlay = child("splash");
    // Runs when the fade has ended, or at once without an overlay. It looks both children up again
    // at that moment instead of keeping pointers across the fade.
    auto reveal = [this] {
        if (auto* icon = childAs<AdIconWebView>("icon")) icon->setIcon(true);
        if (engine::Node* o = child("splash")) o->setVisible(false);
    };
    if (!overlay) {
        reveal();
        return;
    }
    overlay->stopAllActions();
    overlay->runAction(engine::actions::sequence(
        {engine::actions::fadeOut(kFadeSeconds), engine::actions::call(reveal)}));
}

void MainScene::rebuildAfter(float seconds) {
    scheduleOnce(
        [this] {
            // FadeOut() just starts the fade, so Setting() runs in the same callback while the
            // overlay still covers the park.
            FadeOut();
            Setting();
        },
        seconds);
}

void MainScene::runAfter(std::function<void()> fn, float seconds) {
    scheduleOnce(std::move(fn), seconds);
}

void MainScene::onKeyReleased(int keyCode) {
    VLOGD("MainScene", "MainScene::onKeyReleased");
    if (keyCode != static_cast<int>(engine::KeyCode::Back)) return;
    if (GameManager* gm = GameManager::getInstance()) gm->setBackKeyReleasedRequest(true);
}

void MainScene::step(float /*dt*/) {
    gameManager_.update();
}
