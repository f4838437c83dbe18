// Actions: timed changes of a node (move, jump, scale, rotate, fade, tint, frame animation)
// and their combinations (sequence, together, repeat, forever), plus instant ones (call-back,
// remove self). An action runs on one node (Node::runAction) and is stepped by the scheduler
// once per frame while the node is running and unpaused.
//
// Timing: an action of duration d ends on the frame at which its elapsed time reaches d
// (within 1e-6 s), so a 0.5 s move ends on the 30th frame of 1/60 s. Combinations drive their
// parts from their own elapsed time, so a sequence of two 0.5 s moves ends on frame 60, and an
// instant action inside a sequence runs in the frame at which the sequence reaches it.
//
// Ownership: the node holds its running actions (shared pointers); an action holds a plain
// pointer to its node while it runs. An action object runs on one node at a time: to run the
// same description twice, clone() it. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

namespace engine {

class SpriteFrame;
class IntervalAction;
class InstantAction;
using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

class Action {
  public:
    virtual ~Action() = default;
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Binds the action to its node and resets its time.
    virtual void start(Node* target);
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // step(dt), then isDone(): the node's walk over its actions asks both, in one call.
    virtual bool stepAndCheck(float dt) {
        step(dt);
        return isDone();
    }
    // Called when the action is stopped before or after it is done.
    virtual void stop() { target_ = nullptr; }
    virtual ActionPtr clone() const = 0;
    Node* target() const { return target_; }
    // Duration in seconds (0 for instant actions; a huge value for forever).
    virtual float duration() const = 0;
    // The action as an interval or an instant action, or null: combinations ask every frame,
    // where a dynamic_cast per part would cost more than the part's step.
    virtual IntervalAction* asInterval() { return nullptr; }
    virtual InstantAction* asInstant() { return nullptr; }
    // Starts again on `target`, the node it has just run on (a loop's next round): what stop()
    // and start(target) do, which a kind may do for less.
    virtual void restart(Node* target) {
        stop();
        start(target);
    }

  protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action over a duration; update(t) receives the progress t in [0, 1].
class IntervalAction : public Action {
  public:
    explicit IntervalAction(float duration);
    void start(Node* target) override;
    // Final, as is the duration (fixed when the action is made): combinations holding their
    // parts as interval actions call these without a virtual call.
    void step(float dt) final {
        if (done_) return;
        elapsed_ += dt;
        if (elapsed_ + kEpsilon >= duration_) {
            done_ = true;
            update(1.0f);
        } else {
            update(elapsed_ / duration_);
        }
    }
    bool isDone() const final { return done_; }
    bool stepAndCheck(float dt) final {
        step(dt);
        return done_;
    }
    float duration() const final { return duration_; }
    float elapsed() const { return elapsed_; }
    // Sets progress directly (used by combinations).
    virtual void update(float t) = 0;
    IntervalAction* asInterval() override { return this; }
    // An action ends on the frame at which its elapsed time reaches its duration; float sums
    // of 1/60 drift, so "reaches" allows this much.
    static constexpr float kEpsilon = 1e-6f;

  protected:
    float duration_;
    float elapsed_ = 0;
    bool done_ = false;
};

// An action that happens at once, on its first step.
class InstantAction : public Action {
  public:
    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return 0; }
    virtual void execute() = 0;
    InstantAction* asInstant() override { return this; }

  protected:
    bool done_ = false;
};

// Factories: each returns a new action ready for Node::runAction.
namespace actions {

ActionPtr moveTo(float duration, Vec2 to);
ActionPtr moveBy(float duration, Vec2 delta);
// Moves along `jumps` arcs of `height` units, ending at `to` / shifted by `delta`.
ActionPtr jumpTo(float duration, Vec2 to, float height, int jumps);
ActionPtr jumpBy(float duration, Vec2 delta, float height, int jumps);
ActionPtr scaleTo(float duration, float scale);
ActionPtr scaleTo(float duration, float sx, float sy);
ActionPtr rotateBy(float duration, float degrees);
ActionPtr fadeIn(float duration);
ActionPtr fadeOut(float duration);
ActionPtr fadeTo(float duration, uint8_t opacity);
ActionPtr tintTo(float duration, Color3 color);
ActionPtr delay(float duration);
ActionPtr sequence(std::vector<ActionPtr> parts);
// Runs its parts in parallel; it lasts as long as the longest.
ActionPtr together(std::vector<ActionPtr> parts);
// Runs `inner` `times` times in a row.
ActionPtr repeat(const ActionPtr& inner, int times);
ActionPtr forever(const ActionPtr& inner);
ActionPtr call(std::function<void()> fn);
ActionPtr removeSelf();
// Shows `frames` one after another on the target Sprite, `delayPerFrame` seconds each,
// `loops` times (loops <= 0: forever); restores the sprite's frame from before the start when
// `restoreOriginal` and the animation ends.
ActionPtr animate(std::vector<SpriteFramePtr> frames, float delayPerFrame, bool restoreOriginal,
                  int loops = 1);

}  // namespace actions
}  // namespace engine
