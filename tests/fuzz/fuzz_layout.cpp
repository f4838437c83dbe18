// The layout loader: any document either fails (null) or gives a node tree, whose nodes are
// then stepped through a few frames of their timeline and drawn once, as the game would.
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Stage.h"
#include "engine/Timeline.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fuzz::useSourceResources();
    engine::StageOptions o;
    o.headless = true;
    engine::Stage::instance().init(o);
    engine::Stage::instance().runScene(engine::Scene::create());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::NodePtr root = engine::Layout::loadFromString(fuzz::text(data, size), "fuzz.csb");
    if (!root) return 0;
    engine::Stage& stage = engine::Stage::instance();
    auto scene = engine::Scene::create();
    scene->addChild(root);
    stage.runScene(scene);
    if (engine::TimelinePtr tl = engine::Layout::timeline(root.get())) tl->play(0, true);
    for (int i = 0; i < 3; ++i) stage.frame(1.0f / 60);
    stage.render();
    stage.runScene(engine::Scene::create());
    return 0;
}
