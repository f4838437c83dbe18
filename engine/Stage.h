// Stage: runs the game's scenes and its frames. It owns the output (a window, or an
// off-screen software surface when headless), the design resolution with the show-all view,
// the running scene and the frame loop: each frame it swaps in a scene asked for by
// replaceScene(), runs the main-thread queue, advances steps, timers and actions (unless
// paused), and draws the scene. Screenshots are written from the drawn frame as PNG.
//
// A window draws with SDL's accelerated renderer when the machine has a graphics processor.
// Where OpenGL is only a software rasterizer (or missing), pushing every pixel of every frame
// through it costs more than the whole game: the window then draws the design area 1:1 on a
// software surface, as headless runs do, redraws only what changed in each frame (the
// renderer's damage drawing), scales those parts into the window's own surface and hands only
// them to the display.
//
// Ownership and lifecycle: one process-wide context, `Stage::instance()`. init() creates the
// output, shutdown() destroys it (and the texture caches). The stage holds the running scene;
// a replaced scene is released at the next frame boundary. Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/FrameScaler.h"
#include "engine/Node.h"
#include "engine/Types.h"

namespace engine {

// How a window draws (see above): Automatic chooses by the machine's OpenGL.
enum class WindowDrawing { Automatic, Software, Accelerated };

struct StageOptions {
    bool headless = false;
    WindowDrawing windowDrawing = WindowDrawing::Automatic;
    // Window size in pixels (window mode). Headless output is the design size unless
    // `headlessOutput` says otherwise (tests of the letter-box view).
    int windowWidth = 405;
    int windowHeight = 720;
    Size headlessOutput{0, 0};
    std::string title = "vorn";
    Size design{640, 1136};
};

class Stage {
  public:
    static Stage& instance();

    // Creates the output. False (logged) when SDL or the renderer cannot be started.
    bool init(const StageOptions& options);
    void shutdown();
    bool headless() const { return options_.headless; }

    // The design resolution shown whole (letter-boxed) in the output.
    void setDesignSize(Size design);
    Size designSize() const;
    // The output's size in pixels (window mode: follows resizes). The output of a software
    // window is the design area at 1:1, whatever the window's size.
    void setOutputSize(int w, int h);
    Size outputSize() const { return Size(float(outW_), float(outH_)); }
    // Whether the window draws on a software surface (see above).
    bool softwareWindow() const { return software_; }
    // The window changed its size or was uncovered: the next frame is shown whole.
    void windowChanged();
    // A point of the window (window coordinates, as SDL's mouse events give them) in design
    // units.
    Vec2 windowToDesign(int x, int y) const;

    // Runs `scene` as the first scene at once.
    void runScene(const ScenePtr& scene);
    // Replaces the running scene at the start of the next frame.
    void replaceScene(const ScenePtr& scene);
    Scene* scene() const { return scene_.get(); }

    // Paused: frames run the main-thread queue but no steps, timers or actions (the app in
    // the background).
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }

    // Asks the program to end; the main loop stops after the current frame.
    void end() { ended_ = true; }
    bool ended() const { return ended_; }

    // One frame of `dt` seconds, then draw it (unless drawing every frame is off). What the
    // frame's posted functions, steps, timers and actions write to the store is one
    // transaction (a deferred Store batch: a frame that writes nothing costs the store nothing).
    void frame(float dt);
    // Headless runs draw only when a picture is asked for (render(), screenshot()); the
    // software renderer would otherwise spend most of each frame on pixels nobody sees.
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    // Draws the running scene into the output (and presents it in window mode).
    void render();
    uint64_t frameCount() const { return frames_; }
    // Nominal frame interval in seconds (1/60 by default).
    void setFrameInterval(float seconds) { interval_ = seconds; }
    float frameInterval() const { return interval_; }
    // One frame of a display loop (window or phone): the step is the real time since
    // `lastTick` (SDL performance-counter ticks, updated to now); a stall longer than 0.25 s
    // counts as one interval, so a slow resume or a debugger does not jump the game ahead; then
    // it sleeps what is left of the interval when the display does not pace. Main thread.
    void framePaced(uint64_t& lastTick);

    // The statistics overlay (frames per second, draw calls), drawn in window mode only.
    void setStatsOverlay(bool on) { stats_ = on; }
    bool statsOverlay() const { return stats_; }
    // Called after the scene is drawn and before present (the desktop Java stand-in draws its
    // overlay layer through this; the stats overlay comes last).
    // The overlay is a scene of its own that runs (steps, actions, touches first) beside the
    // game's scene and is drawn above it; null removes it.
    void setOverlay(const ScenePtr& overlay);
    Scene* overlay() const { return overlay_.get(); }

    // Writes the last drawn frame (design area only, at output resolution) as PNG. False
    // (logged) on failure.
    bool screenshot(const std::string& path);

    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }

  private:
    Stage() = default;
    void drawStats();
    // Whether OpenGL here runs on a graphics processor (false for a software rasterizer, and
    // when there is no OpenGL).
    static bool hardwareOpenGL();
    // Shows the software window's frame: what it drew again, scaled into the window surface.
    void show();
    StageOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    int outW_ = 0, outH_ = 0;
    bool software_ = false;
    FrameScaler scaler_;
    // The window surface the last frame was shown on, and its size; null to show the next
    // frame whole.
    SDL_Surface* shown_ = nullptr;
    int shownW_ = 0, shownH_ = 0;
    bool warnedSurface_ = false;
    ScenePtr scene_;
    ScenePtr next_;
    ScenePtr overlay_;
    bool paused_ = false;
    bool ended_ = false;
    bool stats_ = false;
    bool drawEveryFrame_ = true;
    float interval_ = 1.0f / 60;
    uint64_t frames_ = 0;
    double statsTime_ = 0;
    int statsFrames_ = 0;
    float fps_ = 0;
};

}  // namespace engine
