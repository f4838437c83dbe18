// ParkScene: what the park asks of the scene that holds it: the fade overlay and the rebuild of
// the park after a time skip or a smile change. The main scene implements it and hands itself
// to the game manager with every init(); a park without a scene (as in some tests) is handed
// none, and then nothing fades and nothing is rebuilt.
//
// The scene outlives the game manager's use of it (it holds the game manager). Main thread only.
#pragma once

#include <functional>

class ParkScene {
  public:
    // Fade duration of the overlay, each way, in seconds.
    static constexpr float kFadeSeconds = 0.3f;

    virtual ~ParkScene() = default;
    // Covers the screen with the overlay.
    virtual void FadeIn() = 0;
    // `seconds` after now (timed on the scene, which the park's pause does not stop): the
    // overlay fades out and the park and the menu are built again.
    virtual void rebuildAfter(float seconds) = 0;
    // Runs `fn` once, `seconds` after now, timed on the scene.
    virtual void runAfter(std::function<void()> fn, float seconds) = 0;
};
