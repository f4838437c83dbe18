/*
 * Moves, scales, rotates, fades, tints and animates nodes over time, and combines such effects
 * into larger ones. An interval effect records the node's state in start() and computes each later
 * state from that record and a progress t from 0 to 1, so rounding errors do not add up over the
 * steps. Sequence, Together and Repeat are intervals themselves: they turn their own t into
 * seconds, then into a local progress for their parts. Forever is stepped in seconds instead and
 * restarts its inner action. A null target_ means the action is no longer bound to a node, and the
 * loops test it again after running a part.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace engine {

namespace {
// Slack for rounding. It is added to seconds in Sequence and Together, but to a count of rounds in
// Repeat and of frame steps in Animate.
constexpr float kEpsilon = IntervalAction::kEpsilon;

// Rounds to nearest instead of cutting off: from 0 to 255 at t = 0.5 gives 127.5, so 128. t has to
// stay within 0 to 1, or the result may not fit the byte.
uint8_t lerp8(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
}
}  // namespace

// Overrides call this first, directly or through their base, so that target_ is set before they
// read the node's state.
void Action::start(Node* target) {
    target_ = target;
}

// A negative duration counts as 0, which keeps the start times in a sequence from running
// backwards.
IntervalAction::IntervalAction(float duration) : duration_(std::max(0.0f, duration)) {}

// Resets the progress, so one object can be run again from the beginning, as Repeat and Forever do
// with their inner action.
void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
}

void InstantAction::start(Node* target) {
    Action::start(target);
    done_ = false;
}

// The time passed is ignored: the first step after a start does all the work. done_ is set before
// execute(), so a step made from inside it does nothing, and no member is touched afterwards
// because execute() may free the action.
void InstantAction::step(float) {
    if (done_) return;
    done_ = true;
    execute();
}

namespace {

// Drives a part of a combination to local progress t; instant parts run when t reaches 1.
void drive(Action* a, float t) {
    // Intervals follow every value of t; an instant part waits for 1 and runs once per start.
    if (IntervalAction* iv = a->asInterval()) {
        iv->update(t);
    } else if (InstantAction* in = a->asInstant()) {
        if (t >= 1.0f && !in->isDone()) in->step(0);
    }
}

// With relative_ set, to_ is a distance, not a place. The starting point is read at start, so a
// repeated move by 5 from x = 10 ends at 15, then 20, while a repeated move to a place stays
// there.
class MoveTo : public IntervalAction {
  public:
    MoveTo(float d, Vec2 to, bool relative) : IntervalAction(d), to_(to), relative_(relative) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->position();
        delta_ = relative_ ? to_ : to_ - from_;
    }
    // Writes the whole position, so a change made to it by other code during the move is lost at
    // the next update.
    void update(float t) override {
        if (target_) target_->setPosition(from_ + delta_ * t);
    }
    ActionPtr clone() const override { return std::make_shared<MoveTo>(duration_, to_, relative_); }

  private:
    Vec2 to_, from_, delta_;
    bool relative_;
};

// Moves along a straight line and adds a parabola to y for each jump.
class JumpTo : public IntervalAction {
  public:
    JumpTo(float d, Vec2 to, float h, int jumps, bool relative)
        : IntervalAction(d), to_(to), height_(h), jumps_(std::max(1, jumps)), relative_(relative) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->position();
        delta_ = relative_ ? to_ : to_ - from_;
    }
    void update(float t) override {
        if (!target_) return;
        // The fraction within the current jump. With 2 jumps, t = 0.25 gives 0.5, and 4 * 0.5 *
        // 0.5 = 1, the full height; at fractions 0 and 1 the added height is 0.
        float frac = std::fmod(t * jumps_, 1.0f);
        // Ends exactly on the line, with no height left over from rounding in the product.
        if (t >= 1.0f) frac = 0;
        float y = height_ * 4 * frac * (1 - frac);
        Vec2 p = from_ + delta_ * t;
        target_->setPosition(p.x, p.y + y);
    }
    ActionPtr clone() const override {
        return std::make_shared<JumpTo>(duration_, to_, height_, jumps_, relative_);
    }

  private:
    Vec2 to_, from_, delta_;
    float height_;
    int jumps_;
    bool relative_;
};

class ScaleTo : public IntervalAction {
  public:
    ScaleTo(float d, float sx, float sy) : IntervalAction(d), sx_(sx), sy_(sy) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        fx_ = t->scaleX();
        fy_ = t->scaleY();
    }
    void update(float t) override {
        if (target_) target_->setScale(fx_ + (sx_ - fx_) * t, fy_ + (sy_ - fy_) * t);
    }
    ActionPtr clone() const override { return std::make_shared<ScaleTo>(duration_, sx_, sy_); }

  private:
    float sx_, sy_, fx_ = 1, fy_ = 1;
};

// The angle is added to the rotation found at start and is not wrapped, so 720 makes two full
// turns.
class RotateBy : public IntervalAction {
  public:
    RotateBy(float d, float deg) : IntervalAction(d), deg_(deg) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->rotation();
    }
    void update(float t) override {
        if (target_) target_->setRotation(from_ + deg_ * t);
    }
    ActionPtr clone() const override { return std::make_shared<RotateBy>(duration_, deg_); }

  private:
    float deg_, from_ = 0;
};

class FadeTo : public IntervalAction {
  public:
    FadeTo(float d, uint8_t to) : IntervalAction(d), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->opacity();
    }
    void update(float t) override {
        if (target_) target_->setOpacity(lerp8(from_, to_, t));
    }
    ActionPtr clone() const override { return std::make_shared<FadeTo>(duration_, to_); }

  private:
    uint8_t to_, from_ = 255;
};

// Fades in from transparent (or out to transparent) whatever the opacity was.
class FadeFull : public IntervalAction {
  public:
    // in_ picks the direction; from_ is used by the fade out only.
    FadeFull(float d, bool in) : IntervalAction(d), in_(in) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        // The node turns transparent at the start itself, so it does not show at its old opacity
        // before the first update.
        if (in_)
            t->setOpacity(0);
        else
            from_ = t->opacity();
    }
    void update(float t) override {
        if (!target_) return;
        target_->setOpacity(in_ ? lerp8(0, 255, t) : lerp8(from_, 0, t));
    }
    ActionPtr clone() const override { return std::make_shared<FadeFull>(duration_, in_); }

  private:
    bool in_;
    uint8_t from_ = 255;
};

class TintTo : public IntervalAction {
  public:
    TintTo(float d, Color3 to) : IntervalAction(d), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->color();
    }
    void update(float t) override {
        if (target_) {
            target_->setColor(Color3(lerp8(from_.r, to_.r, t), lerp8(from_.g, to_.g, t),
                                     lerp8(from_.b, to_.b, t)));
        }
    }
    ActionPtr clone() const override { return std::make_shared<TintTo>(duration_, to_); }

  private:
    Color3 to_, from_;
};

// Changes nothing on the node; only its duration counts, as a gap between the parts of a sequence.
class Delay : public IntervalAction {
  public:
    explicit Delay(float d) : IntervalAction(d) {}
    void update(float) override {}
    ActionPtr clone() const override { return std::make_shared<Delay>(duration_); }
};

// Clones deeply, because progress is kept inside the action objects: a shared part would be
// advanced by both combinations. The parts must not be null.
std::vector<ActionPtr> cloneAll(const std::vector<ActionPtr>& parts) {
    std::vector<ActionPtr> out;
    for (const auto& p : parts) out.push_back(p->clone());
    return out;
}

// True for the kinds drive() can handle. An action that is neither would be skipped by it
// silently.
bool combinable(const ActionPtr& a) {
    return a && (a->asInterval() || a->asInstant());
}

class Sequence : public IntervalAction {
  public:
    // Lays the parts end to end: lengths 1, 0 and 2 start at 0, 1 and 1, and the sequence lasts 3.
    // steps_ holds plain pointers into the objects parts_ owns, so parts_ must not change
    // afterwards.
    explicit Sequence(std::vector<ActionPtr> parts) : IntervalAction(0), parts_(std::move(parts)) {
        float t = 0;
        for (const auto& p : parts_) {
            Part part;
            part.action = p.get();
            part.interval = p->asInterval();
            part.instant = p->asInstant();
            part.start = t;
            part.length = p->duration();
            t += part.length;
            steps_.push_back(part);
        }
        duration_ = t;
    }
    void start(Node* t) override {
        IntervalAction::start(t);
        next_ = 0;
        nextStarted_ = false;
    }
    // One update may pass several parts. With lengths 1 and 2 and now = 1.5, the first is driven
    // to its end and stopped, then the second is started and driven to (1.5 - 1) / 2 = 0.25. At t
    // = 1 the time checks are bypassed, so rounding cannot leave a last part unrun.
    void update(float t) override {
        // The parts finish in their order: those before next_ are done, and next_ is the one
        // running (started or not yet).
        float now = t * duration_;
        while (next_ < steps_.size()) {
            if (!target_) return;  // a part removed or stopped the node
            const Part& part = steps_[next_];
            const float begin = part.start, len = part.length;
            if (t < 1.0f && now + kEpsilon < begin) break;
            // A part starts only when its turn comes, so it reads the node as the parts before it
            // left it.
            if (!nextStarted_) {
                nextStarted_ = true;
                part.action->start(target_);
            }
            if (t < 1.0f && now + kEpsilon < begin + len) {
                const float local = len > 0 ? std::min(1.0f, (now - begin) / len) : 1.0f;
                // The slack lets a part begin slightly early, which would make its local progress
                // negative.
                drive(part, std::max(0.0f, local));
                break;
            }
            // Finished before its end runs: a call in it may stop the sequence.
            ++next_;
            nextStarted_ = false;
            drive(part, 1.0f);
            part.action->stop();
        }
    }
    // Only the running part needs a stop: earlier ones were stopped as they finished, and later
    // ones were never started.
    void stop() override {
        if (next_ < parts_.size() && nextStarted_) parts_[next_]->stop();
        IntervalAction::stop();
    }
    // Goes through the constructor, so the new steps_ point at the cloned parts; copied pointers
    // would still lead to the old ones.
    ActionPtr clone() const override { return std::make_shared<Sequence>(cloneAll(parts_)); }

  private:
    // A part as the steps need it, found when the sequence is made (one list, read in order).
    struct Part {
        Action* action;
        IntervalAction* interval;  // the part as an interval action, or null
        InstantAction* instant;    // the part as an instant action, or null
        float start, length;
    };
    // drive() for a part whose kind is known.
    static void drive(const Part& part, float t) {
        if (part.interval) {
            part.interval->update(t);
        } else if (part.instant) {
            if (t >= 1.0f && !part.instant->isDone()) part.instant->step(0);
        }
    }

    std::vector<ActionPtr> parts_;
    std::vector<Part> steps_;
    size_t next_ = 0;
    bool nextStarted_ = false;
};

// Runs its parts side by side and lasts as long as the longest. With lengths 1 and 2, t = 0.5 is 1
// second: the first part ends and the second is at 0.5.
class Together : public IntervalAction {
  public:
    explicit Together(std::vector<ActionPtr> parts) : IntervalAction(0), parts_(std::move(parts)) {
        for (const auto& p : parts_) duration_ = std::max(duration_, p->duration());
    }
    void start(Node* t) override {
        IntervalAction::start(t);
        finished_.assign(parts_.size(), false);
        for (auto& p : parts_) p->start(t);
    }
    void update(float t) override {
        float now = t * duration_;
        for (size_t i = 0; i < parts_.size(); ++i) {
            if (!target_) return;
            if (finished_[i]) continue;
            float len = parts_[i]->duration();
            bool end = t >= 1.0f || now + kEpsilon >= len;
            if (end) {
                // Marked before the part's end runs, so that a call in it which stops this action
                // does not stop the part a second time through stop().
                finished_[i] = true;
                drive(parts_[i].get(), 1.0f);
                parts_[i]->stop();
            } else {
                drive(parts_[i].get(), len > 0 ? now / len : 1.0f);
            }
        }
    }
    void stop() override {
        for (size_t i = 0; i < parts_.size(); ++i) {
            // finished_ is empty until the first start, so a stop before that touches no part.
            if (finished_.size() > i && !finished_[i]) parts_[i]->stop();
        }
        IntervalAction::stop();
    }
    ActionPtr clone() const override { return std::make_shared<Together>(cloneAll(parts_)); }

  private:
    std::vector<ActionPtr> parts_;
    std::vector<bool> finished_;
};

class Repeat : public IntervalAction {
  public:
    // The base class is initialized before inner_, so the duration is read while inner still holds
    // the action. Fewer than one time counts as one.
    Repeat(ActionPtr inner, int times)
        : IntervalAction(inner->duration() * std::max(1, times)),
          inner_(std::move(inner)),
          times_(std::max(1, times)) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        done_count_ = 0;
        inner_->start(t);
    }
    // With an inner length of 2 and 3 times, t = 0.5 is 3 seconds, or 1.5 rounds: one round is
    // finished, and the next is started and driven to 0.5. An inner action of length 0 runs all
    // its rounds in the first update.
    void update(float t) override {
        float len = inner_->duration();
        // Run every repetition that the progress has passed, then drive the current one.
        int reached =
            len > 0 ? static_cast<int>(std::floor(t * duration_ / len + kEpsilon)) : times_;
        if (t >= 1.0f) reached = times_;
        reached = std::min(reached, times_);
        while (done_count_ < reached && target_) {
            drive(inner_.get(), 1.0f);
            inner_->stop();
            ++done_count_;
            // There is no start after the last round, which is why stop() leaves the inner action
            // alone once all are done.
            if (done_count_ < times_ && target_) inner_->start(target_);
        }
        if (done_count_ < times_ && target_ && len > 0) {
            drive(inner_.get(), std::max(0.0f, t * duration_ / len - done_count_));
        }
    }
    void stop() override {
        if (done_count_ < times_) inner_->stop();
        IntervalAction::stop();
    }
    ActionPtr clone() const override { return std::make_shared<Repeat>(inner_->clone(), times_); }

  private:
    ActionPtr inner_;
    int times_;
    int done_count_ = 0;
};

class Forever final : public Action {
  public:
    explicit Forever(ActionPtr inner) : inner_(std::move(inner)), iv_(inner_->asInterval()) {}
    void start(Node* t) override {
        Action::start(t);
        inner_->start(t);
    }
    // A round ends when the inner action is done; until then the step is only passed on. An
    // instant inner action is done after one step, so it runs once per step.
    void step(float dt) override {
        if (!target_) return;
        if (iv_) {
            iv_->step(dt);
            if (!iv_->isDone() || !target_) return;
        } else {
            inner_->step(dt);
            if (!inner_->isDone() || !target_) return;
        }
        // Carry the time past the end into the next round, so the loop keeps its period.
        float len = iv_ ? iv_->duration() : inner_->duration();
        // Read before the restart, which sets the elapsed time back to 0.
        float over = iv_ ? iv_->elapsed() - len : 0;
        inner_->restart(target_);
        // With a length of 1 and 2.5 seconds over, the new round begins at 0.5. The two whole
        // rounds between are dropped, so calls inside them do not run.
        if (len > 0 && over > kEpsilon) inner_->step(std::fmod(over, len));
    }
    bool isDone() const override { return false; }
    // The answer is known beforehand, so no member is read after the step.
    bool stepAndCheck(float dt) override {
        step(dt);
        return false;
    }
    void stop() override {
        inner_->stop();
        Action::stop();
    }
    float duration() const override { return 1e30f; }
    ActionPtr clone() const override { return std::make_shared<Forever>(inner_->clone()); }

  private:
    ActionPtr inner_;
    IntervalAction* iv_;  // inner_ as an interval action, or null
};

class Call : public InstantAction {
  public:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
    void execute() override {
        if (fn_) {
            // Keep a copy: the call may stop this action and free it.
            auto fn = fn_;
            fn();
        }
    }
    ActionPtr clone() const override { return std::make_shared<Call>(fn_); }

  private:
    std::function<void()> fn_;
};

class RemoveSelf : public InstantAction {
  public:
    void execute() override {
        // Inside a sequence, parts placed after this one do not run if the removal clears target_.
        if (target_) target_->removeFromParent(true);
    }
    ActionPtr clone() const override { return std::make_shared<RemoveSelf>(); }
};

class Animate : public IntervalAction {
  public:
    // The duration is computed before frames is moved into its member: 4 frames of 0.1 s with 2
    // loops last 0.8 s.
    Animate(std::vector<SpriteFramePtr> frames, float delay, bool restore, int loops)
        : IntervalAction(frames.size() * delay * std::max(1, loops)),
          frames_(std::move(frames)),
          delay_(delay),
          restore_(restore),
          loops_(std::max(1, loops)) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        sprite_ = dynamic_cast<Sprite*>(t);
        shown_ = kNone;
        // On a node that is not a sprite, sprite_ stays null and the updates do nothing.
        VCHECK(sprite_, return );
        original_ = sprite_->frame();
    }
    void restart(Node* t) override {
        // Again on the sprite it ran on (a loop's next round): no need to look for it.
        Sprite* s = sprite_;
        if (t != target_ || !s) {
            IntervalAction::restart(t);
            return;
        }
        stop();
        IntervalAction::start(t);
        sprite_ = s;
        shown_ = kNone;
        // After a finished round this is the restored frame if restore_ is set, otherwise the last
        // frame of the animation.
        original_ = s->frame();
    }
    void update(float t) override {
        // The sprite found at the start, while the action is still bound to it.
        Sprite* s = target_ ? sprite_ : nullptr;
        if (!s || frames_.empty()) return;
        // The end is handled apart from the steps, since it may show a frame that is not in the
        // list.
        if (t >= 1.0f) {
            if (restore_ && original_)
                s->setFrame(original_);
            else
                s->setFrame(frames_.back());
            return;
        }
        // Steps are counted across all loops. With 4 frames and 2 loops there are 8; t = 0.6 gives
        // 4.8, so step 4, which is frame 0 of the second loop.
        const size_t total = frames_.size() * static_cast<size_t>(loops_);
        // t * total + kEpsilon is not negative: a signed conversion (one instruction) gives the
        // same step as an unsigned one.
        size_t idx = static_cast<size_t>(static_cast<int64_t>(t * total + kEpsilon));
        // The slack can carry a t just below 1 past the last step.
        if (idx >= total) idx = total - 1;
        // The frame is set when the animation moves on to it, not on every step between.
        if (idx == shown_) return;
        shown_ = idx;
        s->setFrame(frames_[idx % frames_.size()]);
    }
    ActionPtr clone() const override {
        return std::make_shared<Animate>(frames_, delay_, restore_, loops_);
    }

  private:
    std::vector<SpriteFramePtr> frames_;
    float delay_;
    bool restore_;
    int loops_;
    SpriteFramePtr original_;
    Sprite* sprite_ = nullptr;
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t shown_ = kNone;  // the step of the frame last set
};

}  // namespace

namespace actions {

ActionPtr moveTo(float d, Vec2 to) {
    return std::make_shared<MoveTo>(d, to, false);
}
ActionPtr moveBy(float d, Vec2 delta) {
    return std::make_shared<MoveTo>(d, delta, true);
}
ActionPtr jumpTo(float d, Vec2 to, float h, int jumps) {
    return std::make_shared<JumpTo>(d, to, h, jumps, false);
}
ActionPtr jumpBy(float d, Vec2 delta, float h, int jumps) {
    return std::make_shared<JumpTo>(d, delta, h, jumps, true);
}
ActionPtr scaleTo(float d, float s) {
    return std::make_shared<ScaleTo>(d, s, s);
}
ActionPtr scaleTo(float d, float sx, float sy) {
    return std::make_shared<ScaleTo>(d, sx, sy);
}
ActionPtr rotateBy(float d, float deg) {
    return std::make_shared<RotateBy>(d, deg);
}
ActionPtr fadeIn(float d) {
    return std::make_shared<FadeFull>(d, true);
}
ActionPtr fadeOut(float d) {
    return std::make_shared<FadeFull>(d, false);
}
ActionPtr fadeTo(float d, uint8_t o) {
    return std::make_shared<FadeTo>(d, o);
}
ActionPtr tintTo(float d, Color3 c) {
    return std::make_shared<TintTo>(d, c);
}
ActionPtr delay(float d) {
    return std::make_shared<Delay>(d);
}

// Combinations drive interval and instant parts only; anything else (a null, a forever) is a
// programmer error and is left out.
static std::vector<ActionPtr> combinableParts(std::vector<ActionPtr> parts) {
    // The remaining parts keep their order, which a sequence depends on.
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [](const ActionPtr& a) {
                                   bool ok = combinable(a);
                                   VCHECK(ok);
                                   return !ok;
                               }),
                parts.end());
    return parts;
}

// The parts are used as given, not cloned, so they should not be run elsewhere at the same time.
// An empty list gives a sequence of length 0 that does nothing.
ActionPtr sequence(std::vector<ActionPtr> parts) {
    return std::make_shared<Sequence>(combinableParts(std::move(parts)));
}

ActionPtr together(std::vector<ActionPtr> parts) {
    return std::make_shared<Together>(combinableParts(std::move(parts)));
}

ActionPtr repeat(const ActionPtr& inner, int times) {
    // On a bad argument the caller still gets a usable action, one that ends at once, instead of a
    // null.
    VCHECK(combinable(inner), return delay(0));
    return std::make_shared<Repeat>(inner, times);
}

ActionPtr forever(const ActionPtr& inner) {
    // Accepts any action that is not null, since Forever steps its inner action instead of driving
    // it by progress.
    VCHECK(inner, return delay(0));
    return std::make_shared<Forever>(inner);
}

ActionPtr call(std::function<void()> fn) {
    return std::make_shared<Call>(std::move(fn));
}
ActionPtr removeSelf() {
    return std::make_shared<RemoveSelf>();
}

ActionPtr animate(std::vector<SpriteFramePtr> frames, float delayPerFrame, bool restoreOriginal,
                  int loops) {
    // Removed before the duration is computed, so a missing frame shortens the animation instead
    // of leaving a pause: 5 frames with one null at 0.1 s last 0.4 s.
    frames.erase(std::remove(frames.begin(), frames.end(), nullptr), frames.end());
    // Zero or fewer loops means endless: a single round inside a Forever, so restoreOriginal takes
    // effect at the end of each round.
    if (loops <= 0)
        return forever(
            std::make_shared<Animate>(std::move(frames), delayPerFrame, restoreOriginal, 1));
    return std::make_shared<Animate>(std::move(frames), delayPerFrame, restoreOriginal, loops);
}

}  // namespace actions
}  // namespace engine
