// MainScene: the one scene the game runs in after loading. Until the park is built this is
// a plain layer showing the park's ground, so the start-up can be played and tested end to
// end; the park replaces its body.
//
// Ownership: createScene() makes a scene node holding the layer; the stage holds it for the
// rest of the run. Main thread only.
#pragma once

#include <memory>

#include "engine/Node.h"

class MainScene : public engine::Node {
public:
    static engine::ScenePtr createScene();
    static std::shared_ptr<MainScene> create();
    const char* typeName() const override { return "MainScene"; }
};
