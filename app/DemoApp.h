// DemoApp: the application object of the engine demo: a small scene with sprites drawn from
// generated textures, a Japanese label with an outline and running actions, so the whole
// pipeline (stage, scene graph, actions, text, touches) can be seen before the game's own
// scenes exist.
//
// Ownership: created by main(); its scene is held by the stage. Main thread only.
#pragma once

#include "engine/Application.h"

namespace vorn {

class DemoApp : public engine::Application {
  public:
    bool start() override;
    void enterBackground() override;
    void enterForeground() override;
};

}  // namespace vorn
