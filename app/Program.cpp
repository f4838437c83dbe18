#include "app/Program.h"

#include <SDL.h>
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "Startup/AppDelegate.h"
#include "Startup/SplashScene.h"
#include "VornVersion.h"
#include "app/InputCommands.h"
#include "app/JavaCommands.h"
#include "app/Recorder.h"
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
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "engine/Store.h"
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

// The window's session clock is set again when it is this far from the real one.
constexpr double kClockDrift = 1.0;
// The log a bug report carries: the latest lines, up to this many bytes.
constexpr size_t kLogBytes = 4 * 1024 * 1024;

// Base64 (standard alphabet, padded) for bodies on one script line.
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(const std::string& in) {
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        uint32_t n = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out += kBase64[(n >> k) & 63];
    }
    if (i + 1 == in.size()) {
        uint32_t n = uint8_t(in[i]) << 16;
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        uint32_t n = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

bool fromBase64(const std::string& in, std::string& out) {
    out.clear();
    if (in.size() % 4 != 0) return false;
    uint32_t n = 0;
    int bits = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '=') {
            // Padding only at the end, at most two.
            if (i + 2 < in.size() || (i + 2 == in.size() && in[i + 1] != '=')) return false;
            break;
        }
        const char* p = std::strchr(kBase64, c);
        if (!p || !c) return false;
        n = (n << 6) | static_cast<uint32_t>(p - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((n >> bits) & 0xff);
        }
    }
    return true;
}

std::string timeStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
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
    if (recording_) {
        engine::Http::instance().setAnswerSink(nullptr);
        engine::Store::instance().setWriteObserver(nullptr);
        engine::Store::instance().setOpenObserver(nullptr);
        Recorder::instance().reset();
    }
    if (holding_) engine::Http::instance().setSendHook(nullptr);
    if (!sessionDir_.empty()) engine::setLogSink(nullptr);
    std::error_code ec;
    if (!tempDir_.empty()) fs::remove_all(tempDir_, ec);
    if (!sessionDir_.empty()) fs::remove_all(sessionDir_, ec);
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

    recording_ = options_.layout.empty() && (!options_.headless || !options_.record.empty());
    clock_ = std::make_shared<engine::FakeClock>(engine::SystemClock().now());
    if (recording_) {
        // Local time keeps the offset the clock was last set with: a replay elsewhere has
        // another TZ.
        double now = clock_->now();
        clock_->set(now, engine::SystemClock().utcOffset(now));
    }
    if (options_.headless) {
        // No display and no sound card: SDL's dummy drivers (a caller's choice stands).
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Automation::instance().setScripted(true);
    } else if (!options_.seedGiven) {
        options_.seed = std::random_device()();
    }
    if (options_.headless || recording_) {
        engine::Device::instance().setClock(clock_);
        engine::Device::instance().setRandom(std::make_shared<engine::SeededRandom>(options_.seed));
    }
    if (recording_ && !startRecording()) {
        error = "cannot write the recording " + options_.record;
        return false;
    }
    if (recording_) {
        // A save file that begins or stops failing (a full disk, another process's lock) is
        // no function of the run: the replay's store fails at the same write attempt.
        engine::Store::instance().setWriteObserver([](long long attempt, int code, int sysErrno) {
            Recorder::instance().lineBefore(storeFaultLine(attempt, code, sysErrno));
        });
        // So is a save file that cannot be opened for writing (at the start, or at a retry):
        // the replay's store answers the same attempts the same way.
        engine::Store::instance().setOpenObserver([](long long attempt, int code, int sysErrno) {
            Recorder::instance().lineBefore(storeOpenFaultLine(attempt, code, sysErrno));
        });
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
    engine::Automation::instance().addCommand(
        "http", [this](const std::vector<std::string>& args, std::string&) -> std::string {
            if (args.size() == 1 && args[0] == "hold") return holdRequests();
            if (args.size() >= 2 && args[0] == "answer") {
                std::string json;
                for (size_t i = 1; i < args.size(); ++i) json += (i > 1 ? " " : "") + args[i];
                return answerRequest(json);
            }
            return "usage: http hold, http answer JSON";
        });
    VLOGI("Program", "resources %s, data %s, host %s", files.resourceRoot().c_str(), data.c_str(),
          config.host.c_str());
    if (recording_) writeHeader();
    return true;
}

bool Program::startRecording() {
    Recorder& rec = Recorder::instance();
    rec.setOn(true);
    std::string data = engine::Files::instance().writableDir();
    std::string error;
    if (!options_.record.empty()) {
        // The file first: the folder beside it is made only where the file can be written.
        if (!rec.openFile(options_.record)) return false;
        startSave_ = options_.record + ".save";
        std::error_code ec;
        fs::remove_all(startSave_, ec);
        if (!Recorder::copyFolder(data, startSave_, error)) {
            VLOGE("Recorder", "the save folder for %s: %s", options_.record.c_str(), error.c_str());
            return false;
        }
    }
    if (!options_.headless) {
        // The window keeps the save folder as the session found it, for F9 and F12.
        std::string tmpl = (fs::temp_directory_path() / "vorn-session-XXXXXX").string();
        if (mkdtemp(&tmpl[0])) {
            sessionDir_ = tmpl;
            if (startSave_.empty()) {
                startSave_ = sessionDir_ + "/save";
                if (!Recorder::copyFolder(data, startSave_, error))
                    VLOGE("Recorder", "the save folder at launch: %s", error.c_str());
            }
        }
        // The bug report's log: every line from now on (the latest few megabytes).
        engine::setLogSink([this](engine::LogLevel level, const std::string& tag,
                                  const std::string& text) {
            static const char* names[] = {"D", "I", "W", "E", "-"};
            int l = static_cast<int>(level);
            std::lock_guard<std::mutex> lock(logMutex_);
            log_ += std::string(l >= 0 && l < 5 ? names[l] : "?") + " [" + tag + "] " + text + "\n";
            if (log_.size() > kLogBytes) log_.erase(0, log_.size() - kLogBytes / 2);
        });
    }
    // Network answers reach the game at a fixed point between frames, recorded.
    engine::Http::instance().setAnswerSink(
        [this](const engine::HttpResponse& response, std::function<void()> run) {
            std::lock_guard<std::mutex> lock(answersMutex_);
            answers_.push_back(Answer{response, std::move(run)});
        });
    return true;
}

void Program::writeHeader() {
    Recorder& rec = Recorder::instance();
    rec.line(
        "# vorn recording. Replay: vorn --headless --data-dir COPY < THIS-FILE, COPY being a copy");
    rec.line("# of the save folder the run started from (FILE.save beside a --record FILE).");
    double now = clock_->now();
    rec.line("clock at " + Recorder::doubleText(now) + " " +
             std::to_string(clock_->utcOffset(now)));
    rec.line("random seed " + std::to_string(options_.seed));
    rec.line("language " + engine::Device::instance().language());
    platform::desktop::StandIn& standIn = platform::desktop::StandIn::instance();
    switch (standIn.readiness()) {
        case platform::desktop::StandIn::Readiness::Always:
            rec.line("video ready on");
            break;
        case platform::desktop::StandIn::Readiness::Never:
            rec.line("video ready off");
            break;
        case platform::desktop::StandIn::Readiness::After:
            rec.line("video ready after " + Recorder::floatText(standIn.readyAfter()));
            break;
    }
    rec.line(std::string("video auto ") + (standIn.autoFinish() ? "on" : "off"));
    // Without a sound device the audio records the sounds the game asks for that are found,
    // with one those that also decode: the replay runs without one too.
    if (!engine::Audio::instance().available()) rec.line("audio none");
    rec.line("http hold");
}

bool Program::startApp() {
    if (started_ != 0) return started_ > 0;
    started_ = app_ && app_->start() ? 1 : -1;
    if (started_ < 0) std::fprintf(stderr, "vorn: the application did not start\n");
    return started_ > 0;
}

void Program::setClock(double t, long offset) {
    clock_->set(t, offset);
    Recorder::instance().line("clock at " + Recorder::doubleText(t) + " " + std::to_string(offset));
}

std::string Program::holdRequests() {
    if (holding_) return "";
    holding_ = true;
    engine::Http::instance().setSendHook([this](engine::HttpRequest& request) {
        held_.push_back(Held{std::move(request)});
        return true;
    });
    return "";
}

std::string Program::answerRequest(const std::string& text) {
    if (!holding_) return "http answer: requests are not held (http hold)";
    if (held_.empty()) return "http answer: no request waits for an answer";
    picojson::value v;
    std::string error;
    if (!ScriptRunner::parseJson(text, v, error) || !v.is<picojson::object>())
        return "http answer: not a JSON object: " + error;
    const picojson::object& o = v.get<picojson::object>();
    auto str = [&](const char* k) {
        auto it = o.find(k);
        return it != o.end() && it->second.is<std::string>() ? it->second.get<std::string>()
                                                             : std::string();
    };
    Held held = std::move(held_.front());
    if (str("tag") != held.request.tag) {
        return "http answer: the waiting request is \"" + held.request.tag +
               "\", the answer is for \"" + str("tag") + "\"";
    }
    held_.pop_front();
    auto response = std::make_shared<engine::HttpResponse>();
    response->url = held.request.url;
    response->tag = held.request.tag;
    auto s = o.find("succeeded");
    response->succeeded = s != o.end() && s->second.is<bool>() && s->second.get<bool>();
    auto st = o.find("status");
    if (st != o.end() && st->second.is<double>())
        response->status = static_cast<long>(st->second.get<double>());
    response->error = str("error");
    if (!fromBase64(str("body"), response->body)) return "http answer: the body is not base64";
    auto h = o.find("headers");
    if (h != o.end() && h->second.is<picojson::object>()) {
        for (const auto& kv : h->second.get<picojson::object>()) {
            if (kv.second.is<std::string>())
                response->headers[kv.first] = kv.second.get<std::string>();
        }
    }
    if (held.request.callback) {
        engine::Scheduler::instance().post(
            [callback = std::move(held.request.callback), response] { callback(*response); });
    }
    return "";
}

void Program::deliverAnswers() {
    std::vector<Answer> ready;
    {
        std::lock_guard<std::mutex> lock(answersMutex_);
        ready.swap(answers_);
    }
    for (Answer& a : ready) {
        picojson::object o;
        o["tag"] = picojson::value(a.response.tag);
        o["succeeded"] = picojson::value(a.response.succeeded);
        o["status"] = picojson::value(static_cast<double>(a.response.status));
        o["error"] = picojson::value(a.response.error);
        picojson::object headers;
        for (const auto& kv : a.response.headers) headers[kv.first] = picojson::value(kv.second);
        o["headers"] = picojson::value(headers);
        o["body"] = picojson::value(toBase64(a.response.body));
        Recorder::instance().line("http answer " +
                                  Recorder::scriptSafeJson(picojson::value(o).serialize()));
        engine::Scheduler::instance().post(std::move(a.run));
    }
}

std::string Program::comparableState() {
    picojson::object st = ScriptRunner::fullState();
    st.erase("drawn");
    std::string json = picojson::value(st).serialize();
    std::string dir = engine::Files::instance().writableDir();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (!dir.empty()) {
        for (size_t at = json.find(dir); at != std::string::npos; at = json.find(dir, at + 6))
            json.replace(at, dir.size(), "<data>");
    }
    return json;
}

std::string Program::recordingTail(const std::string& png, std::string* stateJson) {
    engine::Stage& stage = engine::Stage::instance();
    std::string state = comparableState();
    if (stateJson) *stateJson = state;
    // The picture as a headless run draws it: whole, without the statistics overlay.
    // (A window's damage drawing draws large pictures from copies scaled once, whose pixels
    // may differ a little from those a headless run draws: it is off for this picture.)
    engine::Renderer& renderer = engine::Renderer::instance();
    bool stats = stage.statsOverlay();
    bool damage = renderer.damageDrawing();
    stage.setStatsOverlay(false);
    if (damage) renderer.setDamageDrawing(false);
    renderer.invalidate();
    stage.render();
    bool shot = stage.screenshot(png);
    stage.setStatsOverlay(stats);
    if (damage) renderer.setDamageDrawing(true);
    renderer.invalidate();
    std::string tail = "# The recorded run ended here, after " +
                       std::to_string(stage.frameCount()) +
                       " frames: the replay must reach its state and picture.\n";
    tail += "match state " + Recorder::scriptSafeJson(state) + "\n";
    if (!shot) {
        tail += "# (the picture could not be written)\n";
    } else if (!stage.headless() && !stage.softwareWindow()) {
        tail += "# (the picture was drawn by the graphics processor: not compared)\n";
    } else {
        tail += "match screenshot " + Recorder::fileHash(png) + "\n";
    }
    return tail;
}

std::string Program::closeRecording() {
    Recorder& rec = Recorder::instance();
    std::string path = rec.filePath();
    std::string state;
    std::string tail = recordingTail(path + ".png", &state);
    std::ofstream(path + ".state.json") << state << "\n";
    rec.closeFile(tail);
    return path;
}

int Program::run(const AppFactory& makeApp) {
    std::string error;
    if (!setUp(error)) {
        std::fprintf(stderr, "vorn: %s\n", error.c_str());
        return 2;
    }
    if (!options_.layout.empty()) return renderLayout();
    app_ = makeApp();
    if (!options_.headless && !startApp()) return 1;
    int status = options_.headless ? runHeadless() : runWindow();
    if (Recorder::instance().fileOpen()) closeRecording();
    return status;
}

void Program::frame(float dt) {
    // A stop signal: this frame ends the stage instead, and every loop of frames stops.
    if (stopSignal()) {
        engine::Stage::instance().end();
        return;
    }
    if (!background_) {
        // A download takes no game time headless: the frame waits for answers in flight, so
        // no script races a worker thread (a window does not wait).
        engine::Http& http = engine::Http::instance();
        if (options_.headless && http.inFlight() > 0) http.waitIdle(60);
        deliverAnswers();
    }
    Recorder::instance().step(dt);
    clock_->advance(dt);
    if (background_) return;
    engine::Stage::instance().frame(dt);
}

void Program::enterBackground() {
    if (background_) return;
    if (!options_.headless) syncClock(true);
    Recorder::instance().line("background");
    background_ = true;
    if (auto* app = engine::Application::current()) app->enterBackground();
}

void Program::enterForeground() {
    if (!background_) return;
    if (!options_.headless) syncClock(true);
    Recorder::instance().line("foreground");
    background_ = false;
    if (auto* app = engine::Application::current()) app->enterForeground();
}

void Program::syncClock(bool force) {
    engine::SystemClock real;
    double now = real.now();
    long offset = real.utcOffset(now);
    double session = clock_->now();
    if (force || std::fabs(now - session) > kClockDrift || offset != clock_->utcOffset(session))
        setClock(now, offset);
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
    if (!options_.inputEvents.empty()) {
        std::ifstream in(options_.inputEvents);
        if (!in) {
            std::fprintf(stderr, "vorn: cannot open %s\n", options_.inputEvents.c_str());
            return 2;
        }
        std::string text;
        while (std::getline(in, text)) {
            std::vector<std::string> words;
            std::string error;
            if (!ScriptRunner::splitWords(ScriptRunner::stripComment(text), words, error) ||
                words.size() < 2)
                continue;
            input_.push_back(InputEvent{std::strtoull(words[0].c_str(), nullptr, 10),
                                        std::vector<std::string>(words.begin() + 1, words.end())});
        }
    }
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    const Uint64 started = last;
    const uint64_t firstFrame = stage.frameCount();
    bool mouseDown = false;
    Recorder& rec = Recorder::instance();
    if (rec.fileOpen()) SDL_SetWindowTitle(stage.window(), "vorn (recording)");
    while (!stage.ended() && !stopSignal()) {
        pushInputEvents();
        SDL_Event e;
        // In the background the frame loop stops: wait for the window to come back (waking
        // now and then to notice a stop signal, or a synthetic event due).
        bool have =
            background_ ? SDL_WaitEventTimeout(&e, input_.empty() ? 250 : 10) : SDL_PollEvent(&e);
        while (have) {
            auto toDesign = [&](int x, int y) { return stage.windowToDesign(x, y); };
            switch (e.type) {
                case SDL_QUIT:
                    stage.end();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        mouseDown = true;
                        rec.touch(engine::TouchPhase::Began, toDesign(e.button.x, e.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseDown)
                        rec.touch(engine::TouchPhase::Moved, toDesign(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                        mouseDown = false;
                        rec.touch(engine::TouchPhase::Ended, toDesign(e.button.x, e.button.y));
                    }
                    break;
                case SDL_MOUSEWHEEL: {
                    // The wheel acts where the pointer is. The amount is taken as the system
                    // reports it, so a player's "natural scrolling" setting holds.
                    rec.wheel(toDesign(e.wheel.mouseX, e.wheel.mouseY), e.wheel.preciseY);
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    int code = e.key.keysym.sym;
                    // The program's own keys: F9 records, F12 writes a bug report.
                    if (code == SDLK_F9 || code == SDLK_F12) {
                        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                            if (code == SDLK_F9)
                                toggleRecording();
                            else
                                writeReport();
                        }
                        break;
                    }
                    if (code == SDLK_ESCAPE || code == SDLK_AC_BACK)
                        code = static_cast<int>(engine::KeyCode::Back);
                    if (!e.key.repeat) rec.key(code, e.type == SDL_KEYDOWN);
                    break;
                }
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_HIDDEN:
                            enterBackground();
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_SHOWN:
                        case SDL_WINDOWEVENT_EXPOSED:
                            // What the display lost is shown again whole.
                            stage.windowChanged();
                            if (background_) {
                                enterForeground();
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
        // The frame's step is the real time since the last one (a stall beyond 0.25 s counts
        // as one interval), as Stage::framePaced measures it; the session clock moves with it.
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / freq;
        last = now;
        if (dt > 0.25) dt = stage.frameInterval();
        syncClock(false);
        frame(static_cast<float>(dt));
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
        double rest = stage.frameInterval() - spent;
        if (rest > 0.002) SDL_Delay(static_cast<Uint32>(rest * 1000));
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

std::string Program::reportDir() {
    if (!options_.reportDir.empty()) return fs::absolute(options_.reportDir).string();
    char* pref = SDL_GetPrefPath("vorn", "reports");
    std::string dir = pref ? pref : executableDir() + "reports";
    if (pref) SDL_free(pref);
    return dir;
}

void Program::toggleRecording() {
    Recorder& rec = Recorder::instance();
    if (rec.fileOpen()) {
        std::string path = closeRecording();
        // The session read its state: a later recording of it reads it here too.
        rec.line("records");
        SDL_SetWindowTitle(engine::Stage::instance().window(), "vorn");
        VLOGI("Recorder", "F9: recording ended: %s", path.c_str());
        return;
    }
    std::string dir = reportDir() + "/recording-" + timeStamp();
    std::string error;
    if (!Recorder::copyFolder(startSave_, dir + "/session.vorn.save", error)) {
        VLOGE("Recorder", "F9: %s", error.c_str());
        return;
    }
    if (rec.openFile(dir + "/session.vorn")) {
        SDL_SetWindowTitle(engine::Stage::instance().window(), "vorn (recording)");
        VLOGI("Recorder", "F9: recording the session to %s", rec.filePath().c_str());
    }
}

void Program::writeReport() {
    std::string dir = reportDir() + "/report-" + timeStamp();
    std::string error;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !Recorder::copyFolder(startSave_, dir + "/session.vorn.save", error) ||
        !Recorder::copyFolder(engine::Files::instance().writableDir(), dir + "/save-now", error)) {
        VLOGE("Recorder", "F12: cannot write the report %s: %s", dir.c_str(),
              ec ? ec.message().c_str() : error.c_str());
        return;
    }
    Recorder& rec = Recorder::instance();
    std::string state;
    std::string tail = recordingTail(dir + "/screenshot.png", &state);
    std::ofstream(dir + "/session.vorn", std::ios::binary) << rec.text() << tail;
    std::ofstream(dir + "/state.json") << state << "\n";
    rec.line("records");
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        std::ofstream(dir + "/vorn.log", std::ios::binary) << log_;
    }
    std::ofstream version(dir + "/version.txt");
    version << "vorn " << VORN_VERSION << "\n"
            << "frames " << engine::Stage::instance().frameCount() << "\n"
            << "replay: cp -r session.vorn.save /tmp/copy && vorn --headless --data-dir /tmp/copy "
               "< session.vorn\n";
    VLOGI("Recorder", "F12: bug report written to %s", dir.c_str());
}

void Program::pushInputEvents() {
    engine::Stage& stage = engine::Stage::instance();
    // The window point of a design point: the inverse of the window's mapping.
    auto toWindow = [&](double x, double y, int& wx, int& wy) {
        engine::Vec2 o = stage.windowToDesign(0, 0);
        engine::Vec2 u = stage.windowToDesign(1000, 1000);
        double sx = (u.x - o.x) / 1000, sy = (u.y - o.y) / 1000;
        wx = static_cast<int>(std::lround((x - o.x) / sx));
        wy = static_cast<int>(std::lround((y - o.y) / sy));
    };
    bool pushed = false;
    while (!input_.empty() && input_.front().frame <= stage.frameCount()) {
        // Real time passes after the events before it were handled.
        if (pushed && input_.front().words[0] == "sleep") break;
        std::vector<std::string> w = std::move(input_.front().words);
        input_.pop_front();
        pushed = true;
        SDL_Event e{};
        Uint32 window = SDL_GetWindowID(stage.window());
        auto num = [&](size_t i) { return i < w.size() ? std::atof(w[i].c_str()) : 0.0; };
        const std::string& kind = w[0];
        if (kind == "down" || kind == "up" || kind == "move") {
            int x, y;
            toWindow(num(1), num(2), x, y);
            if (kind == "move") {
                e.type = SDL_MOUSEMOTION;
                e.motion.windowID = window;
                e.motion.x = x;
                e.motion.y = y;
                e.motion.state = SDL_BUTTON_LMASK;
            } else {
                e.type = kind == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.windowID = window;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = kind == "down" ? SDL_PRESSED : SDL_RELEASED;
                e.button.clicks = 1;
                e.button.x = x;
                e.button.y = y;
            }
        } else if (kind == "wheel") {
            int x, y;
            toWindow(num(1), num(2), x, y);
            e.type = SDL_MOUSEWHEEL;
            e.wheel.windowID = window;
            e.wheel.preciseY = static_cast<float>(num(3));
            e.wheel.y = static_cast<Sint32>(num(3));
            e.wheel.mouseX = x;
            e.wheel.mouseY = y;
        } else if (kind == "key" && w.size() == 3) {
            e.type = w[2] == "up" ? SDL_KEYUP : SDL_KEYDOWN;
            e.key.windowID = window;
            e.key.state = w[2] == "up" ? SDL_RELEASED : SDL_PRESSED;
            e.key.keysym.sym = w[1] == "escape" ? SDLK_ESCAPE
                               : w[1] == "f9"   ? SDLK_F9
                               : w[1] == "f12"  ? SDLK_F12
                                                : SDLK_UNKNOWN;
        } else if (kind == "background" || kind == "foreground") {
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = window;
            e.window.event =
                kind == "background" ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
        } else if (kind == "sleep") {
            // Real time passing (a stall, or time away in the background).
            SDL_Delay(static_cast<Uint32>(num(1)));
            continue;
        } else if (kind == "quit") {
            e.type = SDL_QUIT;
        } else {
            VLOGW("Program", "input event %s: unknown", kind.c_str());
            continue;
        }
        SDL_PushEvent(&e);
    }
}

}  // namespace vorn
