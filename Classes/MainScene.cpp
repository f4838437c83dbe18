/*
 * Builds the running scene and drives the game manager from it. createScene() wraps the layer in a
 * scene; create() runs init(), which registers the key listener, schedules the step and builds the
 * park through Setting(). After that step() updates the manager, and a released back key only
 * leaves a request with it.
 */
#include "MainScene.h"

#include "GameLog.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"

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

MainScene::MainScene() = default;
MainScene::~MainScene() = default;

bool MainScene::init() {
    setContentSize(engine::Stage::instance().designSize());
    auto keys = std::make_shared<engine::KeyListener>();
    keys->released = [this](int code) { onKeyReleased(code); };
    addKeyListener(keys);
    scheduleStep();
    Setting();
    return true;
}

void MainScene::Setting() {
    // Removing both nodes first lets Setting() run again without stacking a second park on the old
    // one.
    removeChildByName("menu");
    removeChildByName("MainScene");
    // Until the layout loader exists the park is its ground picture on a plain root.
    auto root = engine::Node::create();
    root->setContentSize(engine::Size(640, 1036));
    auto ground = engine::Sprite::create("yuuenchibase.png");
    ground->setAnchor(engine::Vec2(0, 0));
    root->addChild(ground);
    root->setName("MainScene");
    root->setPosition(0, 100);
    // The manager receives the root before it joins the layer; its own Setting() runs once the
    // root is attached.
    gameManager_.init(root);
    addChild(root, 0);
    gameManager_.Setting();
}

void MainScene::FadeIn() {}
void MainScene::FadeOut() {}

void MainScene::onKeyReleased(int keyCode) {
    VLOGD("MainScene", "MainScene::onKeyReleased");
    if (keyCode == static_cast<int>(engine::KeyCode::Back)) {
        if (GameManager* gm = GameManager::getInstance()) gm->setBackKeyReleasedRequest(true);
    }
}

void MainScene::step(float /*dt*/) {
    gameManager_.update();
}
