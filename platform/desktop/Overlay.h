// Overlay: how the desktop's Java side looks. A scene of its own that the stage runs and draws
// above the game (never inside the game's popup container), built from StandIn's state and
// rebuilt whenever that state changes. From the bottom up:
//   "banner"  the native banner strip, the bottom 100 units (once "createBanner" was called);
//   "ranking" the ranking list with its close button;
//   "share"   the share sheet: text, link, picture, "share" and "cancel" buttons;
//   "video"   the rewarded-video stand-in: full screen, a countdown, a "close" button;
//   "alerts"  the native dialogs, one "alert" node each (the last is the topmost) with
//             "title", "message" and one button per shown button: "b1", "b2", "b3";
//   "toasts"  notifications that fell due.
// Modal parts (alerts, video, share sheet, ranking) take every touch while shown, so nothing
// reaches the game below them, and keep the back key from the game; the back key cancels the
// share sheet and closes the ranking but leaves alerts and the video alone. Touches inside the
// banner strip stay in the banner.
//
// Ownership and lifecycle: create() makes the scene; the stage holds it (setOverlay). It
// refers to the StandIn (never freed) and registers itself as its change listener; the
// overlay's per-frame step drives StandIn::step. Main thread only.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Node.h"

namespace platform {
namespace desktop {

class StandIn;

class Overlay : public engine::Scene {
  public:
    static std::shared_ptr<Overlay> create(StandIn& standIn);
    explicit Overlay(StandIn& standIn);
    const char* typeName() const override { return "JavaSideOverlay"; }

    void step(float dt) override;
    // Builds the children again from the stand-in's state.
    void rebuild();

    static constexpr float kBannerHeight = 100;

  private:
    void buildBanner();
    void buildRanking();
    void buildShare();
    void buildVideo();
    void buildAlerts();
    void buildToasts();
    void onKey(int keyCode);
    void updateKeys();
    StandIn& standIn_;
    engine::KeyListenerPtr keys_;
    engine::Label* countdown_ = nullptr;  // the video's countdown text while it shows
    int shownSeconds_ = -1;
    bool holdKeys_ = false;  // a key that began on a modal part is kept from the game
};

}  // namespace desktop
}  // namespace platform
