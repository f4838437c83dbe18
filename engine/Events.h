// Events: delivers the player's touches and keys to the listeners of the running scene's
// nodes. Touches are single-touch: a touch begins, moves and ends (or is cancelled). At
// `began`, listeners are asked front-most first (the reverse of drawing order: scene-graph
// priority); nodes that are hidden or have a hidden ancestor are skipped; a listener that
// declines `began` gets nothing more of that touch; a swallowing listener that takes it hides
// it from every listener behind it. Keys go to every key listener of the running scene.
//
// Ownership and lifecycle: one process-wide context, `Events::instance()`. Listeners live on
// their nodes; during a touch the dispatcher holds strong references to the nodes and
// listeners that took it, so removing any of them inside a callback is safe (a listener whose
// node left the tree gets a `cancelled` for no touch and nothing more). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/Node.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Events {
  public:
    static Events& instance();

    // A touch event at `location` (world design units) for the running scene.
    void touch(TouchPhase phase, Vec2 location);
    // The mouse wheel at `location` (world design units), `notches` positive away from the
    // user: offered to the wheel listeners of the visible nodes front-most first, until one
    // takes it. Answers whether one did.
    bool wheel(Vec2 location, float notches);
    // A key event; `keyCode` is an SDL key code, or KeyCode::Back for the back key.
    void key(int keyCode, bool pressed);
    // Forgets the current touch (between tests, on scene change).
    void reset();

  private:
    Events() = default;
    struct Claim {
        NodePtr node;
        TouchListenerPtr listener;
    };
    std::vector<Claim> claims_;
    Touch current_;
    bool down_ = false;
};

}  // namespace engine
