#include "app/Program.h"

#include <SDL.h>
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "AppDelegate.h"
#include "SplashScene.h"
#include "app/InputCommands.h"
#include "app/JavaCommands.h"
#include "app/ScriptRunner.h"
#include "app/StoreCommands.h"
#include "engine/Audio.h"
#include "engine/Automation.h"
#include "engine/Config.h"
#include "engine/Events.h"
#include "engine/Files.h"
#include "engine/Http.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "platform/JavaBridge.h"
#include "platform/desktop/StandIn.h"

namespace vorn {

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void noteStopSignal(int signal) {
    g_stopSignal = signal;
}

// After SDL is up: SDL installs handlers of its own that only queue a quit event, which a
// headless run never reads. No SA_RESTART, so a script read from a pipe stops waiting;
// SA_RESETHAND, so a second signal ends a run stuck in a long wait.
void installStopHandlers() {
    struct sigaction sa {};
    sa.sa_handler = noteStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// A window whose display connection goes away (closed by force: xkill, a window manager's
// "force quit" of an X client, the X server ending) has been closed, as far as the player is
// concerned: the program ends with status 0 and one line, instead of Xlib's fatal-error report
// and status 1. Every player action is already one committed store transaction, so ending here
// loses nothing a normal end would keep. Only for SDL's X11 driver, whose libX11 is loaded.
int endOnLostDisplay(void* /*display*/) {
    static const char kLine[] = "I [Program] the display closed the window: ending\n";
    if (write(STDERR_FILENO, kLine, sizeof kLine - 1) < 0) {
        // Nothing to do: the program ends either way.
    }
    std::_Exit(0);
}

void endOnLostDisplayOfX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "x11") return;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using Handler = int (*)(void*);
    auto set = reinterpret_cast<Handler (*)(Handler)>(dlsym(x11, "XSetIOErrorHandler"));
    if (set) set(&endOnLostDisplay);
}

}  // namespace

int Program::stopSignal() {
    return static_cast<int>(g_stopSignal);
}

Program::Program(Options options) : options_(std::move(options)) {}

Program::~Program() {
    app_.reset();
    // The worker thread and the audio device go before the stage and SDL.
    engine::Http::instance().shutdown();
    engine::Audio::instance().shutdown();
    engine::Stage::instance().shutdown();
    if (!tempDir_.empty()) {
        std::error_code ec;
        fs::remove_all(tempDir_, ec);
    }
}

bool Program::setUp(std::string& error) {
    // A layout preview is a picture of the design area, never a window.
    if (!options_.layout.empty()) options_.headless = true;
    if (!options_.logLevel.empty()) {
        engine::LogLevel level;
        if (!engine::parseLogLevel(options_.logLevel, level)) {
            error = "unknown log level " + options_.logLevel;
            return false;
        }
        engine::setLogLevel(level);
    }
    std::string exeDir = executableDir();
    engine::Files& files = engine::Files::instance();
    files.setResourceRoot(options_.resources.empty() ? exeDir + "Resources" : options_.resources);

    // Relative search-path entries are taken against the resource root, so the writable
    // directory, which the search paths end with, must be absolute.
    std::string data = options_.dataDir.empty() ? "" : fs::absolute(options_.dataDir).string();
    if (data.empty() && options_.headless) {
        // A fresh temporary directory per headless run: scripts start from an empty save
        // unless they name one.
        std::string tmpl = (fs::temp_directory_path() / "vorn-XXXXXX").string();
        if (!mkdtemp(&tmpl[0])) {
            error = "cannot create a temporary data directory";
            return false;
        }
        data = tempDir_ = tmpl;
    }
    if (data.empty()) {
        char* pref = SDL_GetPrefPath("vorn", "vorn");
        if (pref) {
            data = pref;
            SDL_free(pref);
        } else {
            data = exeDir + "data";
        }
    }
    files.setWritableDir(data);

    engine::Config& config = engine::Config::instance();
    config.headless = options_.headless;
    config.seed = options_.seed;
    if (options_.connectTimeout > 0) config.connectTimeout = options_.connectTimeout;
    if (options_.totalTimeout > 0) config.totalTimeout = options_.totalTimeout;
    if (!options_.host.empty()) {
        config.host = options_.host;
    } else if (const char* env = std::getenv("VORN_HOST"); env && *env) {
        config.host = env;
    } else {
        config.host = "file://" + exeDir + "host/";
    }
    if (!config.host.empty() && config.host.back() != '/') config.host += '/';

    if (options_.headless) {
        // No display and no sound card: SDL's dummy drivers (a caller's choice stands).
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        clock_ = std::make_shared<engine::FakeClock>(engine::SystemClock().now());
        engine::Device::instance().setClock(clock_);
        engine::Device::instance().setRandom(std::make_shared<engine::SeededRandom>(options_.seed));
        engine::Automation::instance().setScripted(true);
    }
    registerStoreCommands();
    registerJavaCommands();
    engine::Audio::instance().registerState();
    registerInputCommands();

    engine::StageOptions so;
    so.headless = options_.headless;
    if (options_.windowDrawing == "software") so.windowDrawing = engine::WindowDrawing::Software;
    if (options_.windowDrawing == "accelerated")
        so.windowDrawing = engine::WindowDrawing::Accelerated;
    if (!engine::Stage::instance().init(so)) {
        error = "cannot start the display";
        return false;
    }
    if (options_.headless) engine::Stage::instance().setDrawEveryFrame(false);
    installStopHandlers();
    if (!options_.headless) endOnLostDisplayOfX11();
    // What the last drawn frame cost the renderer (a headless run draws for a screenshot).
    engine::Automation::instance().addState("drawn", [](picojson::value& out) {
        const engine::Renderer& r = engine::Renderer::instance();
        picojson::object o;
        o["calls"] = picojson::value(static_cast<double>(r.drawCalls()));
        o["pixels"] = picojson::value(static_cast<double>(r.pixels()));
        out = picojson::value(o);
        return true;
    });
    // The record of native entries names the frame at which each ran.
    platform::JavaBridge::setFrameSource([] { return engine::Stage::instance().frameCount(); });
    // The desktop's Java side: its overlay above the game, its script commands and state keys.
    platform::desktop::StandIn::instance().install();
    VLOGI("Program", "resources %s, data %s, host %s", files.resourceRoot().c_str(), data.c_str(),
          config.host.c_str());
    return true;
}

int Program::run(const AppFactory& makeApp) {
    std::string error;
    if (!setUp(error)) {
        std::fprintf(stderr, "vorn: %s\n", error.c_str());
        return 2;
    }
    if (!options_.layout.empty()) return renderLayout();
    app_ = makeApp();
    if (!app_ || !app_->start()) {
        std::fprintf(stderr, "vorn: the application did not start\n");
        return 1;
    }
    return options_.headless ? runHeadless() : runWindow();
}

void Program::frame() {
    // A stop signal: this frame ends the stage instead, and every loop of frames stops.
    if (stopSignal()) {
        engine::Stage::instance().end();
        return;
    }
    clock_->advance(kStep);
    if (background_) return;
    // A download takes no game time: the frame waits for answers in flight, so no script
    // races a worker thread.
    engine::Http& http = engine::Http::instance();
    if (http.inFlight() > 0) http.waitIdle(60);
    engine::Stage::instance().frame(kStep);
}

void Program::enterBackground() {
    if (background_) return;
    background_ = true;
    if (auto* app = engine::Application::current()) app->enterBackground();
}

void Program::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (auto* app = engine::Application::current()) app->enterForeground();
}

int Program::renderLayout() {
    // The layout alone, as the game would show it: the game's search paths and sheets, a
    // park-sized root above the 100-unit banner, a few frames for its timeline.
    engine::Files::instance().setSearchPaths(AppDelegate::searchPaths());
    SplashScene::loadSheets();
    engine::NodePtr root = engine::Layout::load(options_.layout);
    if (!root) {
        std::fprintf(stderr, "vorn: cannot load the layout %s\n", options_.layout.c_str());
        return 1;
    }
    auto scene = engine::Scene::create();
    if (root->contentSize().height <= 1036) root->setPosition(0, 100);
    scene->addChild(root);
    if (engine::TimelinePtr tl = engine::Layout::timeline(root.get())) tl->play(0, true);
    engine::Stage& stage = engine::Stage::instance();
    stage.runScene(scene);
    for (int i = 0; i < 30; ++i) stage.frame(kStep);
    stage.render();
    if (!stage.screenshot(options_.screenshot)) return 1;
    return 0;
}

int Program::runHeadless() {
    ScriptRunner runner(*this);
    int status;
    if (options_.script.empty() || options_.script == "-") {
        status = runner.run(std::cin, "<stdin>");
    } else {
        std::ifstream in(options_.script);
        if (!in) {
            std::fprintf(stderr, "vorn: cannot open script %s\n", options_.script.c_str());
            return 2;
        }
        status = runner.run(in, options_.script);
    }
    if (int sig = stopSignal()) {
        std::fprintf(stderr, "vorn: stopped by signal %d after %llu frames\n", sig,
                     static_cast<unsigned long long>(engine::Stage::instance().frameCount()));
        return stoppedStatus(sig);
    }
    return status;
}

int Program::runWindow() {
    engine::Stage& stage = engine::Stage::instance();
    Uint64 last = SDL_GetPerformanceCounter();
    const Uint64 started = last;
    const uint64_t firstFrame = stage.frameCount();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    bool mouseDown = false;
    while (!stage.ended() && !stopSignal()) {
        SDL_Event e;
        // In the background the frame loop stops: wait for the window to come back (waking
        // now and then to notice a stop signal).
        bool have = background_ ? SDL_WaitEventTimeout(&e, 250) : SDL_PollEvent(&e);
        while (have) {
            auto toDesign = [&](int x, int y) { return stage.windowToDesign(x, y); };
            switch (e.type) {
                case SDL_QUIT:
                    stage.end();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        mouseDown = true;
                        engine::Events::instance().touch(engine::TouchPhase::Began,
                                                         toDesign(e.button.x, e.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseDown)
                        engine::Events::instance().touch(engine::TouchPhase::Moved,
                                                         toDesign(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                        mouseDown = false;
                        engine::Events::instance().touch(engine::TouchPhase::Ended,
                                                         toDesign(e.button.x, e.button.y));
                    }
                    break;
                case SDL_MOUSEWHEEL: {
                    // The wheel acts where the pointer is. The amount is taken as the system
                    // reports it, so a player's "natural scrolling" setting holds.
                    engine::Events::instance().wheel(toDesign(e.wheel.mouseX, e.wheel.mouseY),
                                                     e.wheel.preciseY);
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    int code = e.key.keysym.sym;
                    if (code == SDLK_ESCAPE || code == SDLK_AC_BACK)
                        code = static_cast<int>(engine::KeyCode::Back);
                    if (!e.key.repeat) engine::Events::instance().key(code, e.type == SDL_KEYDOWN);
                    break;
                }
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_HIDDEN:
                            if (!background_) {
                                background_ = true;
                                if (app_) app_->enterBackground();
                            }
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_SHOWN:
                        case SDL_WINDOWEVENT_EXPOSED:
                            // What the display lost is shown again whole.
                            stage.windowChanged();
                            if (background_) {
                                background_ = false;
                                if (app_) app_->enterForeground();
                                last = SDL_GetPerformanceCounter();
                            }
                            break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                            stage.windowChanged();
                            break;
                        default:
                            break;
                    }
                    break;
                default:
                    break;
            }
            have = SDL_PollEvent(&e);
        }
        if (background_ || stage.ended()) continue;
        stage.framePaced(last);
    }
    // The window's frame rate over the run (scripts/window-idle-cpu reads it).
    const double seconds = (SDL_GetPerformanceCounter() - started) / freq;
    const uint64_t frames = stage.frameCount() - firstFrame;
    VLOGI("Program", "window: %llu frames in %.2f s (%.1f fps)",
          static_cast<unsigned long long>(frames), seconds, seconds > 0 ? frames / seconds : 0.0);
    if (int sig = stopSignal()) {
        std::fprintf(stderr, "vorn: stopped by signal %d\n", sig);
        return stoppedStatus(sig);
    }
    return 0;
}

}  // namespace vorn
