// Engine benchmarks: drawing 2,000 sprites of one sheet through the scene graph against the
// same quads handed to SDL_RenderGeometry directly (one call per quad, and one call for all:
// the limit of this backend), and stepping 2,000 nodes that each run an action.
//
// Everything renders headless with SDL's software renderer into the 640 × 1136 design area;
// each iteration ends with SDL_RenderFlush so that the queued geometry is really drawn.
#include <SDL.h>
#include <benchmark/benchmark.h>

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

// The headless stage and a scene of 2,000 sprites of one sheet, made once per process.
struct SpriteScene {
    ScenePtr scene;
    TexturePtr sheet;
    bool ok = false;

    SpriteScene() {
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
        sheet = Textures::instance().fromSurface(s, "bench-sheet");
        SDL_FreeSurface(s);
        if (!sheet) return;

        scene = Scene::create();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(0, 640), y(0, 1136), rot(0, 360), scale(0.5f, 1.5f);
        std::uniform_int_distribution<int> opacity(96, 255), cell(0, kCells * kCells - 1);
        for (int i = 0; i < kSprites; ++i) {
            auto sp = Sprite::create();
            sp->setTexture(sheet);
            int c = cell(rng);
            sp->setTextureRect(Rect(static_cast<float>(c % kCells * kCell),
                                    static_cast<float>(c / kCells * kCell), kCell, kCell));
            sp->setAnchor(Vec2(0.5f, 0.5f));
            sp->setPosition(x(rng), y(rng));
            sp->setRotation(rot(rng));
            float sc = scale(rng);
            sp->setScale(sc, i % 3 == 0 ? sc * 0.8f : sc);
            sp->setOpacity(static_cast<uint8_t>(opacity(rng)));
            scene->addChild(sp);
        }
        Stage::instance().runScene(scene);
        ok = true;
    }

    // The quads the scene graph draws, in output pixels, as SDL_RenderGeometry takes them.
    std::vector<SDL_Vertex> quads() const {
        std::vector<SDL_Vertex> out;
        const Renderer& r = Renderer::instance();
        float tw = static_cast<float>(sheet->width()), th = static_cast<float>(sheet->height());
        for (const NodePtr& n : scene->children()) {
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
};

SpriteScene& sprites() {
    static SpriteScene s;
    return s;
}

// Argument 0 draws the sprites in view; 1 moves them all out of view, so that what is left is
// the cost of submitting them (the rasterizer clips everything away).
void place(SpriteScene& s, const benchmark::State& state) {
    s.scene->setPosition(state.range(0) ? 5000.0f : 0.0f, 0);
}

void BM_SceneGraph2000Sprites(benchmark::State& state) {
    SpriteScene& s = sprites();
    if (!s.ok) {
        state.SkipWithError("no headless stage");
        return;
    }
    place(s, state);
    SDL_Renderer* sdl = Stage::instance().sdlRenderer();
    for (auto _ : state) {
        Stage::instance().render();
        SDL_RenderFlush(sdl);
    }
    state.counters["draw_calls"] = Renderer::instance().drawCalls();
}
BENCHMARK(BM_SceneGraph2000Sprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DirectOneCallPerQuad(benchmark::State& state) {
    SpriteScene& s = sprites();
    if (!s.ok) {
        state.SkipWithError("no headless stage");
        return;
    }
    place(s, state);
    SDL_Renderer* sdl = Stage::instance().sdlRenderer();
    std::vector<SDL_Vertex> v = s.quads();
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureBlendMode(s.sheet->sdl(), SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        Renderer::instance().beginFrame(Color4(0, 0, 0, 255));
        for (size_t q = 0; q + 4 <= v.size(); q += 4) {
            SDL_RenderGeometry(sdl, s.sheet->sdl(), &v[q], 4, idx, 6);
        }
        Renderer::instance().endFrame();
        SDL_RenderFlush(sdl);
    }
    state.counters["draw_calls"] = static_cast<double>(v.size() / 4);
}
BENCHMARK(BM_DirectOneCallPerQuad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DirectOneBatchedCall(benchmark::State& state) {
    SpriteScene& s = sprites();
    if (!s.ok) {
        state.SkipWithError("no headless stage");
        return;
    }
    place(s, state);
    SDL_Renderer* sdl = Stage::instance().sdlRenderer();
    std::vector<SDL_Vertex> v = s.quads();
    std::vector<int> idx;
    for (int q = 0; q < static_cast<int>(v.size()) / 4; ++q) {
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(q * 4 + k);
    }
    SDL_SetTextureBlendMode(s.sheet->sdl(), SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        Renderer::instance().beginFrame(Color4(0, 0, 0, 255));
        SDL_RenderGeometry(sdl, s.sheet->sdl(), v.data(), static_cast<int>(v.size()), idx.data(),
                           static_cast<int>(idx.size()));
        Renderer::instance().endFrame();
        SDL_RenderFlush(sdl);
    }
    state.counters["draw_calls"] = 1;
}
BENCHMARK(BM_DirectOneBatchedCall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
