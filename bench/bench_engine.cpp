// Engine benchmarks: drawing 2,000 sprites of one sheet through the scene graph against the
// backend's own limits for the same pictures, and stepping 2,000 nodes that each run an action.
//  - Upright sprites (mixed scale, a third stretched, flips, opacity) against one
//    SDL_RenderCopy per picture with the same source and destination rectangles and tint.
//  - Turned sprites (mixed rotation and scale) against all their quads handed to one
//    SDL_RenderGeometry call, the least a backend can be asked to do for turned pictures.
//
// Everything renders headless with SDL's software renderer into the 640 × 1136 design area;
// each iteration ends with SDL_RenderFlush so that the queued work is really drawn. Argument 1
// moves every sprite out of view, so what is left is the cost of submitting them (the
// rasterizer clips everything away). Every benchmark builds its own stage and scene and takes
// them down again, so order, repetitions and random interleaving do not change the figures.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "engine/Textures.h"

using namespace engine;

namespace {

constexpr int kSprites = 2000;
constexpr int kCell = 48;  // sheet cells, in pixels
constexpr int kCells = 4;  // the sheet is 4 × 4 cells
constexpr double kFrameSeconds = 1.0 / 60;

// A headless stage and a scene of 2,000 sprites of one sheet, upright or turned; taken down by
// the destructor.
class SpriteScene {
  public:
    enum class Kind { Upright, Turned };

    explicit SpriteScene(Kind kind) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setLogLevel(LogLevel::Warn);
        StageOptions o;
        o.headless = true;
        if (!Stage::instance().init(o)) return;
        // A sheet of 16 cells, each a disc of its own colour on a clear ground.
        const int size = kCell * kCells;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                int cx = x % kCell - kCell / 2, cy = y % kCell - kCell / 2;
                int cell = (y / kCell) * kCells + x / kCell;
                bool in = cx * cx + cy * cy < (kCell / 2 - 2) * (kCell / 2 - 2);
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                    SDL_MapRGBA(s->format, static_cast<Uint8>(60 + cell * 12),
                                static_cast<Uint8>(255 - cell * 10), 128, in ? 255 : 0);
            }
        }
        sheet_ = Textures::instance().fromSurface(s, "bench-sheet");
        SDL_FreeSurface(s);
        if (!sheet_) return;

        scene_ = Scene::create();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(0, 640), y(0, 1136), rot(1, 359), scale(0.5f, 1.5f);
        std::uniform_int_distribution<int> opacity(96, 255), cell(0, kCells * kCells - 1);
        for (int i = 0; i < kSprites; ++i) {
            auto sp = Sprite::create();
            sp->setTexture(sheet_);
            int c = cell(rng);
            sp->setTextureRect(Rect(static_cast<float>(c % kCells * kCell),
                                    static_cast<float>(c / kCells * kCell), kCell, kCell));
            sp->setPosition(x(rng), y(rng));
            float sc = scale(rng);
            sp->setScale(sc, i % 3 == 0 ? sc * 0.8f : sc);
            if (kind == Kind::Turned) {
                sp->setRotation(rot(rng));
            } else {
                sp->setFlipX(i % 5 == 0);
                sp->setFlipY(i % 7 == 0);
            }
            sp->setOpacity(static_cast<uint8_t>(opacity(rng)));
            scene_->addChild(sp);
        }
        Stage::instance().runScene(scene_);
        Stage::instance().frame(static_cast<float>(kFrameSeconds));
        ok_ = true;
    }
    ~SpriteScene() {
        scene_.reset();
        sheet_.reset();
        Stage::instance().shutdown();
    }
    SpriteScene(const SpriteScene&) = delete;
    SpriteScene& operator=(const SpriteScene&) = delete;

    bool ok() const { return ok_; }
    SDL_Texture* sheet() const { return sheet_->sdl(); }
    // Argument 1 moves every sprite out of view.
    void place(const benchmark::State& state) {
        scene_->setPosition(state.range(0) ? 5000.0f : 0.0f, 0);
    }

    struct Copy {
        SDL_Rect src, dst;
        int flip;
        Uint8 alpha;
    };
    // The upright sprites as SDL_RenderCopyEx takes them: source cell, destination rectangle
    // in output pixels, flips and opacity.
    std::vector<Copy> copies() const {
        std::vector<Copy> out;
        const Renderer& r = Renderer::instance();
        for (const NodePtr& n : scene_->children()) {
            auto* sp = static_cast<Sprite*>(n.get());
            Affine world = sp->worldTransform();
            Size sz = sp->contentSize();
            Vec2 a = r.designToPixel(world.apply({0, 0}));
            Vec2 b = r.designToPixel(world.apply({sz.width, sz.height}));
            int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) + 0.5f));
            int x1 = static_cast<int>(std::floor(std::max(a.x, b.x) + 0.5f));
            int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) + 0.5f));
            int y1 = static_cast<int>(std::floor(std::max(a.y, b.y) + 0.5f));
            const Rect& rect = sp->frame()->rect();
            SDL_Rect src{static_cast<int>(rect.minX()), static_cast<int>(rect.minY()),
                         static_cast<int>(rect.size.width), static_cast<int>(rect.size.height)};
            int flip =
                (sp->flipX() ? SDL_FLIP_HORIZONTAL : 0) | (sp->flipY() ? SDL_FLIP_VERTICAL : 0);
            out.push_back(
                Copy{src, SDL_Rect{x0, y0, x1 - x0, y1 - y0}, flip, sp->displayedOpacity()});
        }
        return out;
    }
    // The turned sprites' quads in output pixels, as SDL_RenderGeometry takes them.
    std::vector<SDL_Vertex> quads() const {
        std::vector<SDL_Vertex> out;
        const Renderer& r = Renderer::instance();
        float tw = static_cast<float>(sheet_->width()), th = static_cast<float>(sheet_->height());
        for (const NodePtr& n : scene_->children()) {
            auto* sp = static_cast<Sprite*>(n.get());
            Affine world = sp->worldTransform();
            Size sz = sp->contentSize();
            const Rect& rect = sp->frame()->rect();
            Vec2 corners[4] = {world.apply({0, 0}), world.apply({sz.width, 0}),
                               world.apply({sz.width, sz.height}), world.apply({0, sz.height})};
            float u0 = rect.minX() / tw, u1 = rect.maxX() / tw;
            float v0 = rect.minY() / th, v1 = rect.maxY() / th;
            const float us[4] = {u0, u1, u1, u0};
            const float vs[4] = {v1, v1, v0, v0};
            SDL_Color c{255, 255, 255, sp->displayedOpacity()};
            for (int k = 0; k < 4; ++k) {
                Vec2 p = r.designToPixel(corners[k]);
                out.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{us[k], vs[k]}});
            }
        }
        return out;
    }

  private:
    ScenePtr scene_;
    TexturePtr sheet_;
    bool ok_ = false;
};

void sceneGraph(benchmark::State& state, SpriteScene::Kind kind) {
    SpriteScene s(kind);
    if (!s.ok()) {
        state.SkipWithError("no headless stage");
        return;
    }
    s.place(state);
    SDL_Renderer* sdl = Stage::instance().sdlRenderer();
    for (auto _ : state) {
        Stage::instance().render();
        SDL_RenderFlush(sdl);
    }
    state.counters["draw_calls"] = Renderer::instance().drawCalls();
}

// Stage::render(): the scene graph walks the tree, transforms every quad and hands each
// upright one to the backend as a copy.
void BM_SceneGraphUprightSprites(benchmark::State& state) {
    sceneGraph(state, SpriteScene::Kind::Upright);
}
BENCHMARK(BM_SceneGraphUprightSprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The limit for upright pictures: the same copies, precomputed, one SDL_RenderCopy each
// (SDL_RenderCopyEx for the flipped ones).
void BM_DirectRenderCopyPerSprite(benchmark::State& state) {
    SpriteScene s(SpriteScene::Kind::Upright);
    if (!s.ok()) {
        state.SkipWithError("no headless stage");
        return;
    }
    s.place(state);
    SDL_Renderer* sdl = Stage::instance().sdlRenderer();
    std::vector<SpriteScene::Copy> copies = s.copies();
    SDL_SetTextureBlendMode(s.sheet(), SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        Renderer::instance().beginFrame(Color4(0, 0, 0, 255));
        for (const SpriteScene::Copy& c : copies) {
            SDL_SetTextureAlphaMod(s.sheet(), c.alpha);
            if (c.flip == SDL_FLIP_NONE)
                SDL_RenderCopy(sdl, s.sheet(), &c.src, &c.dst);
            else
                SDL_RenderCopyEx(sdl, s.sheet(), &c.src, &c.dst, 0, nullptr,
                                 static_cast<SDL_RendererFlip>(c.flip));
        }
        Renderer::instance().endFrame();
        SDL_RenderFlush(sdl);
    }
    state.counters["draw_calls"] = static_cast<double>(copies.size());
}
BENCHMARK(BM_DirectRenderCopyPerSprite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Stage::render() of turned sprites: transformed quads batched into geometry calls.
void BM_SceneGraphTurnedSprites(benchmark::State& state) {
    sceneGraph(state, SpriteScene::Kind::Turned);
}
BENCHMARK(BM_SceneGraphTurnedSprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The limit for turned pictures: the same quads, precomputed, in one SDL_RenderGeometry call.
void BM_DirectOneGeometryCall(benchmark::State& state) {
    SpriteScene s(SpriteScene::Kind::Turned);
    if (!s.ok()) {
        state.SkipWithError("no headless stage");
        return;
    }
    s.place(state);
    SDL_Renderer* sdl = Stage::instance().sdlRenderer();
    std::vector<SDL_Vertex> v = s.quads();
    std::vector<int> idx;
    for (int q = 0; q < static_cast<int>(v.size()) / 4; ++q) {
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(q * 4 + k);
    }
    SDL_SetTextureBlendMode(s.sheet(), SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        Renderer::instance().beginFrame(Color4(0, 0, 0, 255));
        SDL_RenderGeometry(sdl, s.sheet(), v.data(), static_cast<int>(v.size()), idx.data(),
                           static_cast<int>(idx.size()));
        Renderer::instance().endFrame();
        SDL_RenderFlush(sdl);
    }
    state.counters["draw_calls"] = 1;
}
BENCHMARK(BM_DirectOneGeometryCall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 2,000 nodes, each running an action of its own kind (moves, rotations, scale pulses, fades,
// all repeated forever), stepped by the scheduler for one frame of 1/60 s.
void BM_Step2000NodesWithActions(benchmark::State& state) {
    auto scene = Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        auto n = Node::create();
        n->setPosition(static_cast<float>(i % 640), static_cast<float>(i % 1136));
        ActionPtr a;
        switch (i % 4) {
            case 0:
                a = actions::sequence(
                    {actions::moveBy(0.7f, Vec2(30, 0)), actions::moveBy(0.7f, Vec2(-30, 0))});
                break;
            case 1:
                a = actions::rotateBy(1.3f, 360);
                break;
            case 2:
                a = actions::sequence({actions::scaleTo(0.4f, 1.2f), actions::scaleTo(0.4f, 1.0f)});
                break;
            default:
                a = actions::sequence({actions::fadeOut(0.5f), actions::fadeIn(0.5f)});
                break;
        }
        n->runAction(actions::forever(a));
        scene->addChild(n);
    }
    scene->enter();
    for (auto _ : state) Scheduler::instance().tick(static_cast<float>(kFrameSeconds));
    scene->exit();
    // Seconds per iteration divided by one frame at 60 Hz.
    state.counters["share_of_frame"] = benchmark::Counter(
        kFrameSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Step2000NodesWithActions)->Unit(benchmark::kMicrosecond);

}  // namespace
