// Timeline: the key-framed animation of a layout (docs/layout-format.md, "Timelines"). Each
// track animates one property (position, scale, rotation, opacity, visibility, sprite frame,
// picture file) of one node of the layout's tree through keys placed on frames of 1/60 s.
// Numbers are interpolated linearly between keys unless the earlier key holds ("step");
// visibility, frames and files always hold. Before a track's first key the node keeps the value
// the tree gave it; after the last key it keeps the last key's value.
//
// Playing: play(startFrame, loop) shows `startFrame` at once and then advances
// 60 × speed timeline frames per second of game time (speed 0.27: 0.27 frames per game frame of
// 1/60 s). Played once, it stops on the frame at which it reaches `lastFrame()` and shows that
// frame; looped, it wraps from lastFrame() back to startFrame and runs until play() again or
// until the root's actions are stopped.
//
// The timeline is an engine Action that runs on the layout's root, so it advances only while
// the root is running and unpaused, and stops with the root's actions.
//
// Ownership and lifecycle: the layout loader makes the timeline and keeps it for as long as its
// root lives (Layout::timeline(root)); while playing, the root holds it too, as its action. It
// holds the root and the animated nodes weakly: a node that is gone is skipped. Main thread
// only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Visible, Frame, File };

struct TimelineKey {
    float frame = 0;
    float a = 0, b = 0;  // numbers: position x/y, scale x/y, rotation or opacity in `a`
    bool flag = false;   // visible
    std::string name;    // frame or file
    bool step = false;   // hold this key's value until the next key
};

struct TimelineTrack {
    std::weak_ptr<Node> target;
    std::string targetPath;  // as written in the layout, for messages
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKey> keys;  // ascending frames
    std::string applied;            // the frame or file last set, so it is not set every frame
};

class Timeline : public Action, public std::enable_shared_from_this<Timeline> {
  public:
    static constexpr float kFramesPerSecond = 60;

    // A timeline of `tracks` on the tree of `root`, `lastFrame` frames long.
    Timeline(const std::shared_ptr<Node>& root, float lastFrame, std::vector<TimelineTrack> tracks);

    // Shows `startFrame` (clamped to 0..lastFrame) now and plays from there: once up to
    // lastFrame(), or looped back to startFrame. Runs the timeline on its root (once: a second
    // play() restarts it). Does nothing when the root is gone.
    void play(float startFrame, bool loop);
    // Timeline frames per game frame of 1/60 s; negative speeds are taken as 0.
    void setSpeed(float speed);
    // Whether it is playing on its root.
    bool isPlaying() const { return playing_ && target() != nullptr; }
    bool isLooping() const { return loop_; }
    float currentFrame() const { return static_cast<float>(frame_); }
    float lastFrame() const { return last_; }
    const std::vector<TimelineTrack>& tracks() const { return tracks_; }

    // --- Action (the root's action runner calls these)
    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return !playing_; }
    ActionPtr clone() const override;
    // lastFrame() at speed 1, in seconds.
    float duration() const override { return last_ / kFramesPerSecond; }

  private:
    void apply(double frame);

    std::weak_ptr<Node> root_;
    float last_ = 0;
    std::vector<TimelineTrack> tracks_;
    float speed_ = 1;
    float start_ = 0;
    double frame_ = 0;
    bool loop_ = false;
    bool playing_ = false;
};
using TimelinePtr = std::shared_ptr<Timeline>;

}  // namespace engine
