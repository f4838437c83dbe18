// Park benchmarks: a late park — nine attractions at levels 500 to 900, every coin and smile
// item owned, power-ups, a large smile bonus, 40 guests walking, the heads-up menu — played
// frame by frame:
//  - the game logic of one frame (the main scene's step into the game manager, every
//    attraction's, guest's and the menu's step, their actions and timers);
//  - the whole frame drawn by SDL's software renderer, against the backend's limits: the
//    yardstick, one blended SDL_RenderCopy of an opaque full-screen picture (the splash), and
//    beside it the same picture copied unblended, a synthetic picture translucent on every
//    pixel copied blended, and a memcpy of the final image;
//  - headless play as `vorn --headless` runs it (frames of 1/60 s, drawn only on request), as
//    game seconds per second of wall time;
//  - what the drawn frame costs the renderer (pixels written, draw calls) and how much texture
//    memory the park holds against all its pictures decoded.
//
// The park is the real one: the main scene loads its layouts from the built resource tree and
// the game manager reads a saved game prepared in a temporary directory. Every benchmark
// builds its own park (stage, tables, sheets, scene) and takes it down again, so their order,
// repetitions and random interleaving do not change what any of them measures.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/Random.h"
#include "Config/GameData.h"
#include "Config/SaveKeys.h"
#include "Guests/Human.h"
#include "Park/GameManager.h"
#include "Park/House.h"
#include "Startup/AppDelegate.h"
#include "Startup/MainScene.h"
#include "Startup/SplashScene.h"
#include "System/Data/MasterData.h"
#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/FrameCache.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "engine/Store.h"
#include "engine/Textures.h"

namespace {

constexpr int kGuests = 40;
constexpr double kFrame = 1.0 / 60;
constexpr int kScreenW = 640, kScreenH = 1136;

// One late park on a fresh headless stage, taken down by the destructor.
class LatePark {
  public:
    // `money`: the saved money, as decimal digits.
    explicit LatePark(const char* money = "123456789012345678901234567890123456789") {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::setLogLevel(engine::LogLevel::Error);
        engine::StageOptions o;
        o.headless = true;
        if (!engine::Stage::instance().init(o)) return;
        std::string resources = VORN_BENCH_RESOURCES;
        engine::Files& files = engine::Files::instance();
        files.setResourceRoot(resources);
        dataDir_ = (std::filesystem::temp_directory_path() /
                    ("vorn-bench-park-" + std::to_string(::getpid())))
                       .string();
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        files.setWritableDir(dataDir_);
        files.setSearchPaths(AppDelegate::searchPaths());
        if (!engine::Store::instance().open(dataDir_ + "/save.sqlite")) return;
        clock_ = std::make_shared<engine::FakeClock>(0);
        clock_->set(1780290000.0, 9 * 3600);  // 2026-06-01 at noon, UTC+9: the day look
        engine::Device::instance().setClock(clock_);
        engine::Device::instance().setRandom(std::make_shared<engine::SeededRandom>(1));
        Random::reset();
        GameManager::s_dirtyBoost = true;
        GameManager::s_smileChange = true;

        std::string config;
        if (!engine::Files::readFile(resources + "/../host/vorn/android/init.json", config)) return;
        if (!GameData::getInstance()->loadJsonText(config)) return;
        GameData::getInstance()->setDead(0);  // no Rida: the guests are ordinary ones
        MasterData* md = MasterData::getInstance();
        md->load("house", "house.csv");
        md->load("item", "item.csv");
        md->load("level", "level.csv");
        md->load("human", "human.csv");
        SplashScene::loadSheets();
        prepareSave(money);

        auto scene = MainScene::createScene();
        if (!scene) return;
        main_ = std::dynamic_pointer_cast<MainScene>(scene->children().front());
        if (!main_) return;
        engine::Stage::instance().runScene(scene);
        engine::Stage::instance().setDrawEveryFrame(false);
        headlessFrame();
        // Let the first cycles and the menu's counters settle.
        for (int i = 0; i < 300; ++i) logicFrame();
        freshGuests();
        ok_ = gameManager().getHouseCount() == 9;
    }

    ~LatePark() {
        main_.reset();
        engine::Stage::instance().shutdown();
        engine::Stage::instance().setDrawEveryFrame(true);
        engine::Store::instance().close();
        engine::Device::instance().setClock(nullptr);
        engine::Device::instance().setRandom(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    LatePark(const LatePark&) = delete;
    LatePark& operator=(const LatePark&) = delete;

    bool ok() const { return ok_; }
    GameManager& gameManager() { return main_->gameManager(); }

    // The game logic of one frame, as the stage runs it, without drawing.
    void logicFrame() {
        clock_->advance(kFrame);
        engine::Scheduler::instance().runPosted();
        engine::Scheduler::instance().tick(static_cast<float>(kFrame));
    }
    // One frame as the headless program runs it (Program::frame): clock, then the stage.
    void headlessFrame() {
        clock_->advance(kFrame);
        engine::Stage::instance().frame(static_cast<float>(kFrame));
    }
    // One frame drawn to the end: the stage's frame, its drawing, the queued work flushed.
    void drawnFrame() {
        headlessFrame();
        engine::Stage::instance().render();
        SDL_RenderFlush(engine::Stage::instance().sdlRenderer());
    }

    // The guests of the settling leave, 40 new ones walk in for one second.
    void freshGuests() {
        GameManager& gm = gameManager();
        std::vector<std::shared_ptr<Guest>> old = gm.getHumans();
        gm.HumanClear();
        for (const auto& h : old) h->removeFromParent();
        for (int k = 0; k < kGuests; ++k) gm.createHuman(k % 36);
        for (int i = 0; i < 60; ++i) logicFrame();
    }

    void counters(benchmark::State& state) {
        state.counters["guests"] = static_cast<double>(gameManager().getHumans().size());
    }

  private:
    static void prepareSave(const char* money) {
        SaveKeys::setTutorial(5);
        SaveKeys::setTutorialEtc(0, 4);
        SaveKeys::setMoney(cpp_int(money));
        SaveKeys::setResource(cpp_int("987654321987654321"));
        SaveKeys::setBonusAdd(cpp_int("987654321987654321"));
        SaveKeys::setPowerup(14);
        SaveKeys::setBackgroundTime(1780290000);
        for (int plot = 0; plot < 9; ++plot) {
            SaveKeys::setHouseType(plot, plot);
            SaveKeys::setHouseLevel(plot, 500 + plot * 50);
        }
        MasterData* md = MasterData::getInstance();
        for (int row = 0; row < md->getDataSizeForKey("item"); ++row) {
            if (convertInteger(md->getDataForKey("item", row), "item_type") != 2)
                SaveKeys::setItem(row, true);
        }
        for (int kind = 0; kind < 37; ++kind) SaveKeys::setHumanHistory(kind, true);
    }

    std::shared_ptr<engine::FakeClock> clock_;
    std::shared_ptr<MainScene> main_;
    std::string dataDir_;
    bool ok_ = false;
};

// Seconds per iteration divided by one frame at 60 Hz.
benchmark::Counter shareOfFrame() {
    return benchmark::Counter(
        kFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The game logic of one frame, without drawing. Each run lasts 300 frames (5 s of play, in
// which the spawning brings about five more guests); the count at the end is reported.
void BM_ParkFrameLogic(benchmark::State& state) {
    LatePark p;
    if (!p.ok()) {
        state.SkipWithError("no late park");
        return;
    }
    for (auto _ : state) p.logicFrame();
    p.counters(state);
    state.counters["share_of_frame"] = shareOfFrame();
}
BENCHMARK(BM_ParkFrameLogic)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The nine attractions' part of a frame's game logic: each plot's step (its rates, its cycle,
// the takings counter and its board), called directly, without the guests, the menu or the
// actions. It builds on the old commits too, so a run of both gives the figure before and after.
void BM_ParkPlotsLogic(benchmark::State& state) {
    LatePark p;
    if (!p.ok()) {
        state.SkipWithError("no late park");
        return;
    }
    GameManager& gm = p.gameManager();
    for (auto _ : state) {
        for (int plot = 0; plot < gm.getHouseCount(); ++plot)
            gm.getHouse(plot)->step(static_cast<float>(kFrame));
    }
    p.counters(state);
    state.counters["share_of_frame"] = shareOfFrame();
}
BENCHMARK(BM_ParkPlotsLogic)->Iterations(3600)->Unit(benchmark::kMicrosecond);

// Headless play: frames of 1/60 s through the stage, drawn only on request, as the automation
// interface runs them. The counter is game seconds per second of wall time.
void BM_ParkHeadlessPlay(benchmark::State& state) {
    LatePark p;
    if (!p.ok()) {
        state.SkipWithError("no late park");
        return;
    }
    for (auto _ : state) p.headlessFrame();
    p.counters(state);
    state.counters["game_seconds_per_second"] =
        benchmark::Counter(kFrame, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParkHeadlessPlay)->Iterations(3600)->Unit(benchmark::kMicrosecond);

// A frame of headless play in the level-up mode (every board showing its next price and its
// button, nothing pressed), against BM_ParkHeadlessPlay's frames of the same park.
void BM_UpgradeModeFrame(benchmark::State& state) {
    LatePark p;
    if (!p.ok()) {
        state.SkipWithError("no late park");
        return;
    }
    GameManager& gm = p.gameManager();
    gm.setUpgradeMode(true);
    gm.houseStartInEffect(true);
    // The boards' entrance is over.
    for (int i = 0; i < 60; ++i) p.headlessFrame();
    for (auto _ : state) p.headlessFrame();
    p.counters(state);
    state.counters["game_seconds_per_second"] =
        benchmark::Counter(kFrame, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_UpgradeModeFrame)->Iterations(3600)->Unit(benchmark::kMicrosecond);

// One level-up press on the board of plot 0 (levels 500 to 900 over a run of 400 presses,
// money to spare), released, and the next level's price its board then shows: what the
// player's press costs, its store writes and messages included.
void BM_LevelupPress(benchmark::State& state) {
    static const std::string rich = "1" + std::string(120, '0');
    LatePark p(rich.c_str());
    if (!p.ok()) {
        state.SkipWithError("no late park");
        return;
    }
    GameManager& gm = p.gameManager();
    gm.setUpgradeMode(true);
    for (int i = 0; i < 60; ++i) p.headlessFrame();
    House* house = gm.getHouse(0);
    for (auto _ : state) {
        house->levelupPress();
        house->levelupRelease();
        benchmark::DoNotOptimize(house->nextLevelupCost());
    }
    state.counters["level"] = house->getLevel();
}
BENCHMARK(BM_LevelupPress)->Iterations(400)->Unit(benchmark::kMicrosecond);

// The whole frame: the logic, then the stage draws it with the software renderer and the queued
// work is flushed. Counters: the pixels the frame wrote as a multiple of the screen (overdraw)
// and its draw calls, from the renderer's own count.
void BM_ParkFrameWithDrawing(benchmark::State& state) {
    LatePark p;
    if (!p.ok()) {
        state.SkipWithError("no late park");
        return;
    }
    // The pictures are decoded on their first draw: that frame is start-up, not play.
    p.drawnFrame();
    for (auto _ : state) p.drawnFrame();
    p.counters(state);
    const engine::Renderer& r = engine::Renderer::instance();
    state.counters["overdraw"] =
        static_cast<double>(r.pixels()) / (static_cast<double>(kScreenW) * kScreenH);
    state.counters["draw_calls"] = r.drawCalls();
    state.counters["share_of_frame"] = shareOfFrame();
}
BENCHMARK(BM_ParkFrameWithDrawing)->Iterations(120)->Unit(benchmark::kMillisecond);

// The backend's limits for a frame of the design area's size, each one SDL_RenderCopy of a
// 640 × 1136 RGBA picture, flushed:
//  - the drawing yardstick: the splash (opaque on every pixel) copied blended, as the renderer
//    copies a picture it cannot prove opaque; SDL's blender passes opaque pixels through;
//  - the same picture copied unblended (SDL_BLENDMODE_NONE), a row copy;
//  - a synthetic picture with alpha 128-255 on every pixel copied blended: every pixel blended,
//    more than any real frame blends;
// and a memcpy of the final image (what presenting a finished frame costs at least).
enum class FullScreenKind { OpaqueBlended, OpaqueUnblended, TranslucentBlended };

struct FullScreen {
    SDL_Texture* texture = nullptr;
    bool ok = false;
    explicit FullScreen(FullScreenKind kind) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        engine::setLogLevel(engine::LogLevel::Error);
        engine::StageOptions o;
        o.headless = true;
        if (!engine::Stage::instance().init(o)) return;
        SDL_Surface* s = nullptr;
        if (kind == FullScreenKind::TranslucentBlended) {
            s = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGBA32);
            if (!s) return;
            for (int y = 0; y < kScreenH; ++y) {
                auto* row =
                    reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
                for (int x = 0; x < kScreenW; ++x)
                    row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(x), static_cast<Uint8>(y),
                                         128, static_cast<Uint8>(128 + (x + y) % 128));
            }
        } else {
            SDL_Surface* loaded = IMG_Load(
                (std::string(VORN_BENCH_RESOURCES) + "/res/img/common/splash.png").c_str());
            if (!loaded) return;
            s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
            if (!s || s->w != kScreenW || s->h != kScreenH) {
                if (s) SDL_FreeSurface(s);
                return;
            }
        }
        texture = SDL_CreateTextureFromSurface(engine::Stage::instance().sdlRenderer(), s);
        SDL_FreeSurface(s);
        if (!texture) return;
        SDL_SetTextureBlendMode(texture, kind == FullScreenKind::OpaqueUnblended
                                             ? SDL_BLENDMODE_NONE
                                             : SDL_BLENDMODE_BLEND);
        ok = true;
    }
    ~FullScreen() {
        if (texture) SDL_DestroyTexture(texture);
        engine::Stage::instance().shutdown();
    }
};

void fullScreenCopy(benchmark::State& state, FullScreenKind kind) {
    FullScreen f(kind);
    if (!f.ok) {
        state.SkipWithError("no headless stage or no splash picture");
        return;
    }
    SDL_Renderer* sdl = engine::Stage::instance().sdlRenderer();
    SDL_Rect all{0, 0, kScreenW, kScreenH};
    for (auto _ : state) {
        SDL_RenderCopy(sdl, f.texture, nullptr, &all);
        SDL_RenderFlush(sdl);
    }
    state.counters["share_of_frame"] = shareOfFrame();
}

// The yardstick of the drawn frame.
void BM_BackendOpaqueFullScreenCopy(benchmark::State& state) {
    fullScreenCopy(state, FullScreenKind::OpaqueBlended);
}
BENCHMARK(BM_BackendOpaqueFullScreenCopy)->Unit(benchmark::kMicrosecond);

void BM_BackendUnblendedFullScreenCopy(benchmark::State& state) {
    fullScreenCopy(state, FullScreenKind::OpaqueUnblended);
}
BENCHMARK(BM_BackendUnblendedFullScreenCopy)->Unit(benchmark::kMicrosecond);

// Kept under its old name: the page's earlier yardstick.
void BM_BackendFullScreenCopy(benchmark::State& state) {
    fullScreenCopy(state, FullScreenKind::TranslucentBlended);
}
BENCHMARK(BM_BackendFullScreenCopy)->Unit(benchmark::kMicrosecond);

void BM_BackendFrameMemcpy(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(kScreenW) * kScreenH * 4;
    std::vector<unsigned char> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.counters["share_of_frame"] = shareOfFrame();
}
BENCHMARK(BM_BackendFrameMemcpy)->Unit(benchmark::kMicrosecond);

// Texture memory after ten seconds of drawn play against every picture of the resource tree's
// sheets and single images decoded (4 bytes a pixel). Drawing is what decodes a picture, and
// the pictures that no frame drew for a while are released again.
void BM_ParkTextureMemory(benchmark::State& state) {
    LatePark p;
    if (!p.ok()) {
        state.SkipWithError("no late park");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 600; ++i) p.drawnFrame();
    }
    double all = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::string(VORN_BENCH_RESOURCES) + "/res")) {
        if (entry.path().extension() != ".png") continue;
        int w = 0, h = 0;
        if (engine::Textures::pngSize(entry.path().string(), w, h)) all += 4.0 * w * h;
    }
    // The copies of scaled pictures at their shown size count as texture memory too.
    const double held = static_cast<double>(engine::Texture::decodedBytes() +
                                            engine::Renderer::instance().sizedBytes());
    state.counters["held_MiB"] = held / (1 << 20);
    state.counters["all_decoded_MiB"] = all / (1 << 20);
    state.counters["ratio"] = all > 0 ? held / all : 0;
}
BENCHMARK(BM_ParkTextureMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
