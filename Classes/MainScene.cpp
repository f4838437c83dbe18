#include "MainScene.h"

#include "engine/Sprite.h"
#include "engine/Stage.h"

engine::ScenePtr MainScene::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

std::shared_ptr<MainScene> MainScene::create() {
    auto layer = std::make_shared<MainScene>();
    engine::Size win = engine::Stage::instance().designSize();
    layer->setContentSize(win);
    auto ground = engine::Sprite::create("yuuenchibase.png");
    ground->setAnchor(engine::Vec2(0, 0));
    ground->setPosition(0, 100);
    layer->addChild(ground);
    return layer;
}
