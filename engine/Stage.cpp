#include "engine/Stage.h"

#include <SDL_image.h>

#include <cstdio>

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

bool Stage::init(const StageOptions& options) {
    if (renderer_) return true;
    options_ = options;
    Uint32 subsystems = options.headless ? 0 : SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
    if (SDL_Init(subsystems) != 0) {
        VLOGE("Stage", "SDL_Init failed: %s", SDL_GetError());
        return false;
    }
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
        window_ =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.windowWidth, options.windowHeight,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            VLOGE("Stage", "cannot open the window: %s", SDL_GetError());
            return false;
        }
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) {
            VLOGW("Stage", "no accelerated renderer (%s); using the software renderer",
                  SDL_GetError());
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer_) SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    }
    if (!renderer_) {
        VLOGE("Stage", "cannot create a renderer: %s", SDL_GetError());
        shutdown();
        return false;
    }
    Renderer::instance().attach(renderer_, outW_, outH_);
    Renderer::instance().setDesignSize(options.design);
    return true;
}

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
    paused_ = ended_ = false;
    frames_ = 0;
}

void Stage::setDesignSize(Size design) {
    Renderer::instance().setDesignSize(design);
}

Size Stage::designSize() const {
    return Renderer::instance().designSize();
}

void Stage::setOutputSize(int w, int h) {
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
    scene_ = scene;
    scene_->enter();
}

void Stage::replaceScene(const ScenePtr& scene) {
    VCHECK(scene, return );
    next_ = scene;
}

void Stage::setOverlay(const ScenePtr& overlay) {
    if (overlay_) overlay_->exit();
    // The scheduler may be inside the old overlay right now.
    if (overlay_ && Scheduler::instance().ticking())
        Scheduler::instance().holdUntilTickEnds(overlay_);
    overlay_ = overlay;
    if (overlay_) overlay_->enter();
}

void Stage::framePaced(uint64_t& lastTick) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - lastTick) / freq;
    lastTick = now;
    if (dt > 0.25) dt = interval_;
    frame(static_cast<float>(dt));
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    double rest = interval_ - spent;
    if (rest > 0.002) SDL_Delay(static_cast<Uint32>(rest * 1000));
}

void Stage::frame(float dt) {
    dt_ = dt;
    if (next_) {
        // The old scene leaves between frames, never inside its own step.
        ScenePtr old = scene_;
        scene_ = next_;
        next_.reset();
        Events::instance().reset();
        if (old) old->exit();
        scene_->enter();
    }
    {
        // What one frame writes to the store (the cycles' takings of every plot, the actions
        // of the frame) is one transaction, begun only when the frame writes at all.
        Store::Batch frameWrites{Store::Batch::Deferred{}};
        Scheduler::instance().runPosted();
        if (!paused_) Scheduler::instance().tick(dt);
    }
    // Writes the store could not take are retried each minute of frames.
    if (!paused_) Store::instance().step(dt);
    ++frames_;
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
    if (!options_.headless) SDL_RenderPresent(renderer_);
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
        fps_ = static_cast<float>(statsFrames_ / (now - statsTime_));
        statsFrames_ = 0;
        statsTime_ = now;
    }
    Renderer& r = Renderer::instance();
    char text[32];
    std::snprintf(text, sizeof text, "%d %d", static_cast<int>(fps_ + 0.5f), r.drawCalls());
    const float cell = 4;
    float x = 6, y = 6;
    r.drawRect(Affine::identity(), Rect(2, 2, 4 * cell * 8, 7 * cell), Color4(0, 0, 0, 160));
    for (const char* p = text; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            const uint8_t* rows = kDigits[*p - '0'];
            for (int row = 0; row < 5; ++row) {
                for (int col = 0; col < 3; ++col) {
                    if (rows[row] & (4 >> col)) {
                        r.drawRect(Affine::identity(),
                                   Rect(x + col * cell, y + (4 - row) * cell, cell, cell),
                                   Color4(255, 255, 255, 230));
                    }
                }
            }
        }
        x += 4 * cell;
    }
    r.flush();
}

bool Stage::screenshot(const std::string& path) {
    if (!renderer_) {
        VLOGE("Stage", "screenshot %s: no output", path.c_str());
        return false;
    }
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
            if (IMG_SavePNG_RW(s, out, 0) != 0) {
                VLOGE("Stage", "screenshot %s: cannot write: %s", path.c_str(), IMG_GetError());
                ok = false;
            }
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
