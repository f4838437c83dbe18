/*
 * Plays key-framed tracks on a node tree. play() sets the start frame and mode, shows that frame
 * and hands the timeline to the root as an action; step() then moves the frame on, ends or wraps
 * it, and passes it to apply(). apply() works out each track's value from the frame alone, so
 * jumps and wraps need no other bookkeeping than the picture name last set on each track.
 */
#include "engine/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/Image.h"

namespace engine {

namespace {
// Float sums of 1/60 s drift; a frame counts as reached within this many frames.
constexpr double kReach = 1e-4;
}  // namespace

Timeline::Timeline(const std::shared_ptr<Node>& root, float lastFrame,
                   std::vector<TimelineTrack> tracks)
    : root_(root), last_(std::max(0.0f, lastFrame)), tracks_(std::move(tracks)) {}

void Timeline::play(float startFrame, bool loop) {
    std::shared_ptr<Node> root = root_.lock();
    if (!root) return;
    start_ = std::clamp(startFrame, 0.0f, last_);
    loop_ = loop;
    frame_ = start_;
    playing_ = true;
    // The game may have changed a picture since: set the timeline's again.
    for (TimelineTrack& track : tracks_) track.applied.clear();
    apply(frame_);
    // When already bound to the root, resetting the fields above is enough to restart.
    // shared_from_this() needs the timeline to be owned by a shared_ptr.
    if (target() != root.get()) root->runAction(shared_from_this());
}

void Timeline::setSpeed(float speed) {
    speed_ = std::max(0.0f, speed);
}

void Timeline::start(Node* target) {
    // Only the binding: play() has set the frame and the mode.
    Action::start(target);
}

void Timeline::step(float dt) {
    if (!playing_) return;
    frame_ += static_cast<double>(dt) * kFramesPerSecond * speed_;
    // The tolerance stops a sum that drifted just short of the end from costing an extra step.
    if (frame_ + kReach >= last_) {
        if (!loop_) {
            frame_ = last_;
            playing_ = false;
        } else if (frame_ > last_ + kReach) {
            // The overshoot carries over, so the loop keeps its pace: with start 20 and last 60,
            // frame 61.5 becomes 21.5. An empty span stays on the start frame, as fmod by zero
            // gives NaN.
            const double span = last_ - start_;
            frame_ = span > 0 ? start_ + std::fmod(frame_ - last_, span) : start_;
        }
    }
    apply(frame_);
}

ActionPtr Timeline::clone() const {
    auto copy = std::make_shared<Timeline>(root_.lock(), last_, tracks_);
    copy->speed_ = speed_;
    return copy;
}

void Timeline::apply(double frame) {
    for (TimelineTrack& track : tracks_) {
        std::shared_ptr<Node> node = track.target.lock();
        if (!node || track.keys.empty() || frame + kReach < track.keys.front().frame) continue;
        // The last key at or before `frame`, and the one after it.
        size_t i = 0;
        while (i + 1 < track.keys.size() && track.keys[i + 1].frame <= frame + kReach) ++i;
        const TimelineKey& k0 = track.keys[i];
        const TimelineKey* k1 = i + 1 < track.keys.size() ? &track.keys[i + 1] : nullptr;
        float t = 0;
        if (k1 && !k0.step && k1->frame > k0.frame) {
            t = static_cast<float>((frame - k0.frame) / (k1->frame - k0.frame));
            // The tolerance can pick a key slightly ahead of `frame`, which would make t negative.
            t = std::clamp(t, 0.0f, 1.0f);
        }
        // With t left at 0, a held key yields its own value; without a next key the second
        // argument is ignored.
        auto lerp = [&](float x0, float x1) { return k1 ? x0 + (x1 - x0) * t : x0; };
        switch (track.property) {
            case TimelineProperty::Position:
                node->setPosition(lerp(k0.a, k1 ? k1->a : 0), lerp(k0.b, k1 ? k1->b : 0));
                break;
            case TimelineProperty::Scale:
                node->setScale(lerp(k0.a, k1 ? k1->a : 0), lerp(k0.b, k1 ? k1->b : 0));
                break;
            case TimelineProperty::Rotation:
                node->setRotation(lerp(k0.a, k1 ? k1->a : 0));
                break;
            case TimelineProperty::Opacity: {
                const float o = std::clamp(lerp(k0.a, k1 ? k1->a : 0), 0.0f, 255.0f);
                node->setOpacity(static_cast<uint8_t>(std::lround(o)));
                break;
            }
            case TimelineProperty::Visible:
                node->setVisible(k0.flag);
                break;
            case TimelineProperty::Frame:
            case TimelineProperty::File: {
                // A name is set again only when it changes or after play() has cleared `applied`.
                if (track.applied == k0.name) break;
                track.applied = k0.name;
                const bool frameName = track.property == TimelineProperty::Frame;
                if (auto* sprite = dynamic_cast<Sprite*>(node.get())) {
                    frameName ? sprite->setFrame(k0.name) : sprite->setTexture(k0.name);
                } else if (auto* image = dynamic_cast<Image*>(node.get())) {
                    image->loadTexture(k0.name, frameName ? TexType::Frame : TexType::File);
                }
                break;
            }
        }
    }
}

}  // namespace engine
