// Human: one guest walking through the park. A guest is a sprite of its kind's picture set
// ("human_%03d_%02d.png": frames 0-1 walk left, 2-3 right, 4-5 down, 6-7 up) with a mood
// balloon over its head. Its behaviour is a small state machine (`ai`):
//
//   0 walk from the gate to "move0"        5 wander to a random point of its walking area
//   1 walk on to "move1"                   6 stand still for a moment
//   2-4 walk through the three points      7 jump onto its attraction (after a touch)
//       of its walking area                8, 9 fade out and leave the park
//
// Each state starts its action and chooses its successor (`nextAi`); the action ends by
// entering the successor (changeAi()). After 0..4 the guest alternates between 5 (90 %) and 6
// (10 %). In normal play a wandering guest counts `stayCount` up from 900 to 1500 frames, then
// `leaveCount` up to 60, and then leaves whatever it is doing (unless it already leaves); during
// the tutorial nothing counts, so guests stay. A touch (touch(), decided by GameManager::addTap)
// sends it jumping onto its attraction: the landing advances that attraction's cycle by the
// kind's speed-up frames (House::speedup) and the guest leaves. Every state change also moves
// the mood on (`mental`, changeMental()); a mood may show a one-second balloon text.
//
// The walking area is `serialNumber` mod 3; the path nodes ("move0", "move1", "move_areaK",
// "move_areaK_pointN") are children of the park root, the guest's grandparent (guests are
// children of the root's "area", which lies at the root's origin with its size).
//
// Human is the park's Guest (Park/Guest.h): the game manager steps, taps and sorts guests
// through that base, and the start-up installs enterPark() as its guest factory.
//
// Ownership and lifecycle: GameManager::createHuman builds a guest through enterPark(), which
// adds it to "area" (the area holds the node) and fades it in; the game manager also keeps it
// in its guest list. A guest that has faded out sets `die`, removes its node from the park and
// has the game manager drop it from the list at once (GameManager::dieHuman), so the list holds
// only guests still in the park. The guest owns its four walking animations and its balloon;
// its actions run only while it is in the running scene. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Park/Guest.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "engine/Types.h"

namespace engine {
class Label;
}

class Human : public Guest {
  public:
    // Directions of `direction` and of the walking animations.
    enum Direction { kLeft = 0, kRight = 1, kDown = 2, kUp = 3 };
    // Frames of wandering before a guest starts to leave, and the count that sends it away.
    static constexpr int64_t kStayInitial = 900;
    static constexpr int64_t kStayFull = 1500;
    static constexpr int64_t kLeaveAt = 60;
    // How many states and moods the machine knows (0..9, 0..11).
    static constexpr int kAiStates = 10;
    static constexpr int kMoods = 12;

    Human();
    ~Human() override;
    static std::shared_ptr<Human> create();

    // kRida and nightTint() are the Guest's.
    const char* typeName() const override { return "Human"; }

    // A new guest of `kind` entering the park `root` (the park layout's root): placed at the
    // root's "start", Setting(), scaled 0.7 with anchor (0.5, 0), added to "area" and named
    // after the kind's "name" in the "human" table. It fades in over 1 s; then Rida gets the
    // "$" mood, a kind not `met` before the "new" mood, and the guest starts (changeAi()).
    // Null (logged) when the root has no "area".
    static std::shared_ptr<Human> enterPark(engine::Node* root, int kind, bool met);

    // --- stored properties, in their fixed order
    int getAi() const override { return ai_; }
    virtual void setAi(int v) { ai_ = v; }
    virtual int getNextAi() const { return nextAi_; }
    void setNextAi(int v) override { nextAi_ = v; }
    int getMental() const override { return mental_; }
    virtual void setMental(int v) { mental_ = v; }
    virtual int getNextMental() const { return nextMental_; }
    void setNextMental(int v) override { nextMental_ = v; }
    bool getDie() const override { return die_; }
    int getKind() const override { return kind_; }
    virtual void setKind(int v) { kind_ = v; }

    // The guest's speed factor: always 1. Durations are divided by it, per-frame counts
    // multiplied by it.
    float getBoost() const { return 1.0f; }

    // --- what the game manager, the automation interface and the tests read
    int getDirection() const { return direction_; }
    // 1 for the first guest of the process, then 2, 3, ... (0 before Setting()).
    int getSerialNumber() const { return serialNumber_; }
    // The walking area 0..2 (serialNumber mod 3).
    int getArea() const { return serialNumber_ % 3; }
    int64_t getStayCount() const { return stayCount_; }
    int64_t getLeaveCount() const { return leaveCount_; }
    // For tests that put a guest just before leaving.
    void setStayCount(int64_t v) { stayCount_ = v; }
    void setLeaveCount(int64_t v) { leaveCount_ = v; }
    // The walking animation of a direction (null when none of its frames exists).
    const engine::ActionPtr& walkAnimation(int direction) const;
    // The balloon sprite "balloon" and its label "text" (null before Setting()).
    engine::Sprite* balloon() const { return balloon_.get(); }
    engine::Label* balloonText() const { return balloonText_.get(); }

    // The frames one touch of a guest of `kind` advances its attraction: m x "human_speedup"
    // of the kind's plot, m = "unlock_lv" / 50 (integer division), or 1 when that is 0; in
    // double precision, truncated. 0 for a kind outside the table.
    static int speedupFrames(int kind);
    // The same as seconds for the texts (frames / 60, not truncated).
    static double speedupSeconds(int kind);
    // "キャラに触れると<attraction>の時間が<s>秒経過する" for `kind` (s with one decimal).
    static std::string speedupText(int kind);
    // The sprite frame name "human_%03d_%02d.png" of `kind` and `frame`.
    static std::string frameName(int kind, int frame);

    // --- lifecycle and behaviour
    // First picture, the four walking animations, the balloon, the per-frame step and the
    // serial number.
    void Setting();
    // Enters `nextAi`: stops every action of the guest, starts the state's action, chooses the
    // successor, then changeMental().
    void changeAi() override;
    // The next wandering state: 5 with weight 90, 6 with weight 10.
    void setAiDefault();
    // Walks to `target` (parent coordinates) in `seconds` (0: a random 2.8 to 4.0 s), facing
    // the main direction of the way, then changeAi().
    void walk(engine::Vec2 target, float seconds);
    // Jumps (height 150) to `target` in `seconds` (0: a random 0.6 to 1.2 s), then lands:
    // the attraction is advanced and changeAi() runs.
    void at_jump(engine::Vec2 target, float seconds);
    // Applies `nextMental` (balloon text, or hides the balloon) and chooses the next mood.
    void changeMental();
    // The next mood: each of 0..7 with weight 0.5, 11 (no balloon) with weight 96.
    void setMentalDefault();
    // Shows the balloon with `text` in `colour` for one second (not while entering, ai <= 1).
    void ballon(const std::string& text, engine::Color3 colour);
    // The player touched the guest: it jumps onto its attraction.
    void touch() override;
    // Leaving: the stay and leave counts (normal play only).
    void step(float dt) override;

  private:
    // The path node `name` of the park root (the grandparent), or null (logged).
    engine::Node* pathNode(const std::string& name) const;
    // Where a state's walk goes: the node's position, or the guest's own when it is missing.
    engine::Vec2 pathPoint(const std::string& name) const;
    engine::Vec2 randomAreaPoint() const;
    engine::Vec2 attractionCentre() const;
    // The end of the jump of state 7.
    void land();
    // The end of the fade-out of states 8 and 9.
    void leave();
    void runWalkAnimation();

    int direction_ = kDown;
    int serialNumber_ = 0;
    int64_t stayCount_ = kStayInitial;
    int64_t leaveCount_ = 0;
    std::array<engine::ActionPtr, 4> walkAnimations_;
    int ai_ = 0;
    int nextAi_ = 0;
    int mental_ = 0;
    int nextMental_ = 0;
    bool die_ = false;
    int kind_ = 0;

    engine::SpritePtr balloon_;
    std::shared_ptr<engine::Label> balloonText_;
};
using HumanPtr = std::shared_ptr<Human>;
