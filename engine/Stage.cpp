/*
 * Sets up an SDL output in one of three ways (off-screen surface, window on a software surface,
 * window with an SDL renderer) and drives scenes through it frame by frame. A frame swaps in a
 * pending scene, lets the scheduler run inside one store batch, then draws through the shared
 * Renderer, which init() must have attached first. The software window adds a step: the finished
 * picture is scaled into the window's surface, whole after a change and otherwise by damaged
 * parts. The remembered window surface, shown_, decides between the two, and setting it to null
 * forces a whole repaint.
 */
#include "engine/Stage.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/FrameCache.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Store.h"
#include "engine/Textures.h"

namespace engine {

Stage& Stage::instance() {
    static Stage stage;
    return stage;
}

// An existing renderer means the output is already up, so a second call returns true and ignores
// its options. The renderer is attached last, once the output size and drawing surface are known.
bool Stage::init(const StageOptions& options) {
    if (renderer_) return true;
    options_ = options;
    // Headless asks SDL for no subsystem at all, so it also starts where no video driver exists.
    Uint32 subsystems = options.headless ? 0 : SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
    if (SDL_Init(subsystems) != 0) {
        VLOGE("Stage", "SDL_Init failed: %s", SDL_GetError());
        return false;
    }
    // IMG_Init returns the formats that are ready, so the PNG bit is tested rather than the whole
    // value. Its absence is only a warning and start-up goes on.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        VLOGW("Stage", "PNG support: %s", IMG_GetError());
    if (options.headless) {
        // The software renderer on an off-screen surface of the design size: the same pixels
        // on every machine, and nothing needs a display.
        Size out = options.headlessOutput.width > 0 ? options.headlessOutput : options.design;
        outW_ = static_cast<int>(out.width);
        outH_ = static_cast<int>(out.height);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_) {
            VLOGE("Stage", "cannot create the off-screen surface: %s", SDL_GetError());
            return false;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    } else {
        // The OpenGL probe runs only for Automatic, because an explicit choice short-circuits it.
        // Headless never gets here, so software_ stays false there although it draws on a surface
        // too.
        software_ = options.windowDrawing == WindowDrawing::Software ||
                    (options.windowDrawing == WindowDrawing::Automatic && !hardwareOpenGL());
        // SDL would otherwise show a window surface through a texture of its accelerated
        // renderer, which is the software OpenGL this avoids (an environment setting stands).
        if (software_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window_ =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.windowWidth, options.windowHeight,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            VLOGE("Stage", "cannot open the window: %s", SDL_GetError());
            return false;
        }
    }
    if (software_) {
        // The design area 1:1, drawn as headless runs draw it, by its damage.
        outW_ = static_cast<int>(options.design.width);
        outH_ = static_cast<int>(options.design.height);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_) {
            VLOGE("Stage", "cannot create the window's picture: %s", SDL_GetError());
            shutdown();
            return false;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        VLOGI("Stage", "the window draws on a software surface, by its damage");
    } else if (!options.headless) {
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) {
            VLOGW("Stage", "no accelerated renderer (%s); using the software renderer",
                  SDL_GetError());
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        // The window allows high-density output, so its size in pixels can exceed the size asked
        // for. The renderer is asked for the real one.
        if (renderer_) SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    }
    // Catches a null renderer from any of the branches above. shutdown() copes with the half-built
    // output because it tests each pointer.
    if (!renderer_) {
        VLOGE("Stage", "cannot create a renderer: %s", SDL_GetError());
        shutdown();
        return false;
    }
    // surface_ is null for an accelerated window. Damage drawing is switched on for the software
    // window only, since headless frames are not shown in parts.
    Renderer::instance().attach(renderer_, outW_, outH_, surface_);
    Renderer::instance().setDesignSize(options.design);
    Renderer::instance().setDamageDrawing(software_);
    shown_ = nullptr;
    return true;
}

// Opens a hidden 1×1 OpenGL window, reads the driver's renderer name and looks in it for known
// software rasterizers. A missing window, context or name counts as no hardware; Android is taken
// to have it without a probe.
bool Stage::hardwareOpenGL() {
#ifdef __ANDROID__
    return true;
#else
    // A hidden window of its own, so the game's window never had an OpenGL context.
    SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) {
        VLOGI("Stage", "no OpenGL (%s)", SDL_GetError());
        return false;
    }
    bool hardware = false;
    SDL_GLContext context = SDL_GL_CreateContext(probe);
    if (!context) {
        VLOGI("Stage", "no OpenGL context (%s)", SDL_GetError());
    } else {
        using GetString = const unsigned char* (*)(unsigned int);
        // Looked up at run time, so this code needs no link to an OpenGL library. A failed lookup
        // leaves the name empty, and the answer is then false.
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned int kRendererName = 0x1F01;  // GL_RENDERER
        const unsigned char* raw = getString ? getString(kRendererName) : nullptr;
        const std::string name = raw ? reinterpret_cast<const char*>(raw) : "";
        hardware = !name.empty();
        for (const char* soft :
             {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"}) {
            // A substring match, because drivers add details to the name: "llvmpipe (LLVM 15, 256
            // bits)" still counts as software.
            if (name.find(soft) != std::string::npos) hardware = false;
        }
        VLOGI("Stage", "OpenGL renderer \"%s\": %s", name.c_str(),
              hardware ? "a graphics processor" : "no graphics processor");
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return hardware;
#endif
}

// Tears down in order of dependence: scenes exit while the renderer still exists, textures go
// before the renderer that made them, and the renderer goes before the surface and window it draws
// on. A pending next_ is dropped without exit(), since it was never entered.
void Stage::shutdown() {
    if (scene_) scene_->exit();
    if (overlay_) overlay_->exit();
    scene_.reset();
    next_.reset();
    overlay_.reset();
    Events::instance().reset();
    Scheduler::instance().reset();
    FrameCache::instance().clear();
    Textures::instance().clear();
    Renderer::instance().detach();
    Texture::releaseAll();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    software_ = false;
    shown_ = nullptr;
    paused_ = ended_ = false;
    frames_ = 0;
}

void Stage::setDesignSize(Size design) {
    Renderer::instance().setDesignSize(design);
}

Size Stage::designSize() const {
    return Renderer::instance().designSize();
}

// For an accelerated window, windowChanged() calls this with the new size; for a software window
// this calls windowChanged(). The software_ test in both keeps them from calling each other
// endlessly.
void Stage::setOutputSize(int w, int h) {
    if (software_) {
        // The picture keeps its size; the window shows it anew.
        windowChanged();
        return;
    }
    outW_ = w;
    outH_ = h;
    Renderer::instance().setOutputSize(w, h);
}

void Stage::runScene(const ScenePtr& scene) {
    VCHECK(scene, return );
    if (scene_) {
        replaceScene(scene);
        return;
    }
    // Set before enter(), so scene() already answers with the new scene there, and a runScene()
    // call from inside enter() becomes a replacement for the next frame.
    scene_ = scene;
    scene_->enter();
}

void Stage::replaceScene(const ScenePtr& scene) {
    VCHECK(scene, return );
    // The last request before a frame wins. An earlier pending scene is let go without enter() or
    // exit().
    next_ = scene;
}

void Stage::setOverlay(const ScenePtr& overlay) {
    if (overlay_) overlay_->exit();
    // The scheduler may be inside the old overlay right now.
    if (overlay_ && Scheduler::instance().ticking())
        Scheduler::instance().holdUntilTickEnds(overlay_);
    // This drops the stage's reference to the old overlay. During a tick the scheduler's hold
    // keeps it alive until its own code has returned.
    overlay_ = overlay;
    if (overlay_) overlay_->enter();
}

void Stage::framePaced(uint64_t& lastTick) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - lastTick) / freq;
    lastTick = now;
    // With the default interval, a measured 0.3 s becomes about 0.0167 s, while 0.2 s is passed on
    // in full.
    if (dt > 0.25) dt = interval_;
    frame(static_cast<float>(dt));
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    double rest = interval_ - spent;
    // Sleeps only when more than 2 ms are left. A frame that took 5 ms of 16.7 leaves 11.7, cut to
    // an 11 ms delay; when presenting waits for the display, that wait is part of `spent` and
    // little or nothing is left.
    if (rest > 0.002) SDL_Delay(static_cast<Uint32>(rest * 1000));
}

// The scene swap comes before the store batch opens, so what exit() and enter() write is not part
// of the frame's transaction. The store's retry step comes after the batch has closed, because
// Store::retry() leaves the kept values alone while a batch is open.
void Stage::frame(float dt) {
    if (next_) {
        // The old scene leaves between frames, never inside its own step.
        ScenePtr old = scene_;
        scene_ = next_;
        // Cleared before exit() and enter() run, so a replaceScene() made from either survives as
        // the request for the next frame. `old` keeps the leaving scene alive until its exit() has
        // returned.
        next_.reset();
        Events::instance().reset();
        if (old) old->exit();
        scene_->enter();
    }
    {
        // What one frame writes to the store (the cycles' takings of every plot, the actions
        // of the frame) is one transaction, begun only when the frame writes at all.
        Store::Batch frameWrites{Store::Batch::Deferred{}};
        // Runs even while paused, and before the tick, so the tick sees what posted functions
        // changed.
        Scheduler::instance().runPosted();
        if (!paused_) Scheduler::instance().tick(dt);
    }
    // Writes the store could not take are retried each minute of frames.
    if (!paused_) Store::instance().step(dt);
    ++frames_;
    // drawEveryFrame_ matters only to headless runs; a window draws each frame regardless.
    if (drawEveryFrame_ || !options_.headless) render();
}

void Stage::render() {
    if (!renderer_) return;
    Renderer& r = Renderer::instance();
    r.beginFrame(Color4(0, 0, 0, 255));
    if (scene_) scene_->visit(r, Affine::identity(), 255, Color3::white());
    if (overlay_) overlay_->visit(r, Affine::identity(), 255, Color3::white());
    if (stats_ && !options_.headless) drawStats();
    r.endFrame();
    // A headless frame is complete in surface_ and has nothing to present.
    if (options_.headless) return;
    if (software_)
        show();
    else
        SDL_RenderPresent(renderer_);
}

// A software window keeps its picture size, so forgetting the shown surface is enough to have
// show() repaint it all. Otherwise the size is read again, and an unchanged one costs nothing
// further.
void Stage::windowChanged() {
    if (software_) {
        shown_ = nullptr;
        return;
    }
    if (!renderer_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w != outW_ || h != outH_) setOutputSize(w, h);
}

Vec2 Stage::windowToDesign(int x, int y) const {
    // Window coordinates are points; the output counts pixels (more of them on a high-density
    // display).
    int ww = 0, wh = 0, pw = 0, ph = 0;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    if (software_) {
        SDL_Surface* s = window_ ? SDL_GetWindowSurface(window_) : nullptr;
        pw = s ? s->w : ww;
        ph = s ? s->h : wh;
    } else if (renderer_) {
        SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    }
    // Pixels per window point: a window 400 points wide with 800 output pixels gives 2, so x = 100
    // becomes pixel 200. Without a size the factor is 1.
    const float sx = ww > 0 ? float(pw) / ww : 1, sy = wh > 0 ? float(ph) / wh : 1;
    float px = x * sx, py = y * sy;
    // pixelToDesign() works in pixels of the drawn picture, so a position on the window's surface
    // is first taken back through the scaling that show() set up.
    if (software_) scaler_.toPicture(px, py, px, py);
    return Renderer::instance().pixelToDesign(Vec2(px, py));
}

void Stage::show() {
    // SDL may still be holding queued draw commands; they must reach surface_ before its pixels
    // are read directly below.
    SDL_RenderFlush(renderer_);
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (!window) {
        // Logged once, or a lasting failure would fill the log at every frame.
        if (!warnedSurface_)
            VLOGE("Stage", "the window has no surface to show the frame on: %s", SDL_GetError());
        warnedSurface_ = true;
        return;
    }
    if (window != shown_ || window->w != shownW_ || window->h != shownH_) {
        // A new or resized surface: the picture letter-boxed in it, whole.
        const float scale = std::min(float(window->w) / outW_, float(window->h) / outH_);
        // The smaller ratio fits both sides: a 640×1136 picture in a 1280×1136 window has ratios 2
        // and 1, so it stays 640×1136 with 320 pixels of bar left and right. The minimum of 1
        // keeps the target from being empty in a tiny window.
        const int w = std::max(1, static_cast<int>(std::lround(outW_ * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(outH_ * scale)));
        const SDL_Rect target{(window->w - w) / 2, (window->h - h) / 2, w, h};
        scaler_.setUp(outW_, outH_, target);
        // Paints the bars too. Later partial updates touch only the picture, so the bars have to
        // be right from here on.
        SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
        if (!scaler_.scale(surface_, window, target))
            SDL_BlitScaled(surface_, nullptr, window, const_cast<SDL_Rect*>(&target));
        SDL_UpdateWindowSurface(window_);
        shown_ = window;
        shownW_ = window->w;
        shownH_ = window->h;
        return;
    }
    std::vector<SDL_Rect> parts;
    for (const SDL_Rect& r : Renderer::instance().damage()) {
        // Maps a changed rectangle of the picture to the window pixels it affects; an empty result
        // has nothing to show.
        SDL_Rect part = scaler_.cover(r);
        if (part.w <= 0 || part.h <= 0) continue;
        if (!scaler_.scale(surface_, window, part)) {
            // Not a 32-bit surface: the whole picture, scaled by SDL.
            SDL_Rect target = scaler_.target();
            SDL_BlitScaled(surface_, nullptr, window, &target);
            SDL_UpdateWindowSurface(window_);
            return;
        }
        parts.push_back(part);
    }
    // With no damage the window is left alone and keeps showing the previous frame.
    if (!parts.empty())
        SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size()));
}

namespace {
// 3 × 5 pixel digits for the statistics overlay (bit 2 is the left column).
const uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
}  // namespace

void Stage::drawStats() {
    // Frames per second over the last half second, and the draw calls of the last frame,
    // drawn in the bottom-left corner of the design area.
    double now = SDL_GetTicks() / 1000.0;
    ++statsFrames_;
    if (now - statsTime_ >= 0.5) {
        // Divides by the time really passed, not by a fixed half second: 31 frames in 0.52 s give
        // about 59.6, printed below as 60.
        fps_ = static_cast<float>(statsFrames_ / (now - statsTime_));
        statsFrames_ = 0;
        statsTime_ = now;
    }
    Renderer& r = Renderer::instance();
    char text[32];
    std::snprintf(text, sizeof text, "%d %d", static_cast<int>(fps_ + 0.5f), r.drawCalls());
    const float cell = 4;
    float x = 6, y = 6;
    // The backdrop is 128×28 units, room for eight characters of 16 units each.
    r.drawRect(Affine::identity(), Rect(2, 2, 4 * cell * 8, 7 * cell), Color4(0, 0, 0, 160));
    for (const char* p = text; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            const uint8_t* rows = kDigits[*p - '0'];
            for (int row = 0; row < 5; ++row) {
                for (int col = 0; col < 3; ++col) {
                    // Column 0 tests bit 4, column 1 bit 2 and column 2 bit 1, so a row value of 6
                    // fills the left and middle cells.
                    if (rows[row] & (4 >> col)) {
                        // Design y grows upward while row 0 is the top of a digit, hence 4 - row:
                        // row 0 lands at y = 22 and row 4 at y = 6.
                        r.drawRect(Affine::identity(),
                                   Rect(x + col * cell, y + (4 - row) * cell, cell, cell),
                                   Color4(255, 255, 255, 230));
                    }
                }
            }
        }
        // Three columns and one cell of gap. The space between the two numbers draws nothing and
        // only advances.
        x += 4 * cell;
    }
    r.flush();
}

bool Stage::screenshot(const std::string& path) {
    if (!renderer_) {
        VLOGE("Stage", "screenshot %s: no output", path.c_str());
        return false;
    }
    // Reading just the viewport leaves the letter-box bars out of the picture.
    SDL_Rect vp = Renderer::instance().viewport();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, vp.w, vp.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok =
        SDL_RenderReadPixels(renderer_, &vp, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    if (!ok) VLOGE("Stage", "screenshot %s: cannot read pixels: %s", path.c_str(), SDL_GetError());
    if (ok) {
        // The file is closed here, not inside SDL_image, so that a write that fails only when
        // the buffered data is flushed (a full disk, /dev/full) is seen too.
        SDL_RWops* out = SDL_RWFromFile(path.c_str(), "wb");
        if (!out) {
            VLOGE("Stage", "screenshot %s: cannot open: %s", path.c_str(), SDL_GetError());
            ok = false;
        } else {
            // The 0 tells SDL_image not to close the stream, which leaves that to the checked
            // close below.
            if (IMG_SavePNG_RW(s, out, 0) != 0) {
                VLOGE("Stage", "screenshot %s: cannot write: %s", path.c_str(), IMG_GetError());
                ok = false;
            }
            // The close runs even after a failed write, so the file handle is released; testing
            // `ok` second avoids reporting the same failure twice.
            if (SDL_RWclose(out) != 0 && ok) {
                VLOGE("Stage", "screenshot %s: cannot write: %s", path.c_str(), SDL_GetError());
                ok = false;
            }
        }
    }
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
