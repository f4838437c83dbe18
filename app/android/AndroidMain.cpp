// The Android app's native entry. The activity (org.vorn.app.VornActivity, a subclass of
// SDL's Java glue) loads libSDL2.so and this library, libvorn.so; loading it runs JNI_OnLoad
// (platform/jni), which binds the Java bridge to the activity class, and SDL then calls
// SDL_main on its own native thread, which is the game's main thread for the rest of the run.
//
// SDL_main sets the engine up the way a phone needs it: the resources are the package's
// assets, found and read through SDL's file access; the writable directory is the app's
// internal storage as SDL names it; https trusts the phone's own certificate folder; logs go
// to SDL's log (logcat). It then runs the game's application object and the frame loop:
// single touches from the first finger, the back key, the app going to the background and
// coming back, until the activity ends.
//
// Ownership and lifecycle: SDL_main owns the application object for the run; it returns when
// the activity is destroyed, and SDL's glue then finishes the activity. Main thread only.
#include <SDL.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "Startup/AppDelegate.h"
#include "engine/Audio.h"
#include "engine/Config.h"
#include "engine/Events.h"
#include "engine/Files.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"
#include "platform/JavaBridge.h"

#ifndef VORN_APP_HOST
#define VORN_APP_HOST ""
#endif

namespace {

const char* kTag = "Android";

// Where phones keep the CA certificates they trust: since Android 14 the updatable
// certificate module's folder, before that the system image's. Both hold one PEM file per
// certificate.
const char* const kCertificateFolders[] = {"/apex/com.android.conscrypt/cacerts",
                                           "/system/etc/security/cacerts"};

bool isFolder(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void logToSdl(engine::LogLevel level, const std::string& tag, const std::string& text) {
    SDL_LogPriority priority = SDL_LOG_PRIORITY_INFO;
    switch (level) {
        case engine::LogLevel::Debug:
            priority = SDL_LOG_PRIORITY_DEBUG;
            break;
        case engine::LogLevel::Warn:
            priority = SDL_LOG_PRIORITY_WARN;
            break;
        case engine::LogLevel::Error:
            priority = SDL_LOG_PRIORITY_ERROR;
            break;
        default:
            break;
    }
    SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "[%s] %s", tag.c_str(), text.c_str());
}

// The engine's settings for the phone; false when the stage cannot start.
bool setUp() {
    // The back key reaches the game (popups, the quit question) instead of closing the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    // Touches arrive as finger events only; synthetic mouse events would repeat them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    engine::setLogSink(logToSdl);

    engine::Files& files = engine::Files::instance();
    engine::Files::setArchiveAccess(true);
    files.setResourceRoot("");
    if (char* pref = SDL_GetPrefPath("vorn", "vorn")) {
        files.setWritableDir(pref);
        SDL_free(pref);
    } else {
        // The store reports to the player that it cannot save; the game runs in memory.
        VLOGE(kTag, "no writable directory from SDL: %s", SDL_GetError());
    }

    engine::Config& config = engine::Config::instance();
    config.host = VORN_APP_HOST;
    if (!config.host.empty() && config.host.back() != '/') config.host += '/';
    for (const char* folder : kCertificateFolders) {
        if (isFolder(folder)) {
            engine::Http::instance().setCertificateFolder(folder);
            break;
        }
    }

    engine::StageOptions options;  // the window fills the screen whatever its size
    if (!engine::Stage::instance().init(options)) return false;
    platform::JavaBridge::setFrameSource([] { return engine::Stage::instance().frameCount(); });
    VLOGI(kTag, "data %s, host %s, certificates %s", files.writableDir().c_str(),
          config.host.c_str(), engine::Http::instance().certificateFolder().c_str());
    return true;
}

// The frame loop: SDL's events, then one frame at the display's pace. In the background SDL
// blocks inside its event poll (its default on Android) and nothing is drawn.
void run(engine::Application& app) {
    engine::Stage& stage = engine::Stage::instance();
    engine::Renderer& renderer = engine::Renderer::instance();
    Uint64 last = SDL_GetPerformanceCounter();
    bool background = false;
    bool touching = false;
    SDL_FingerID finger = 0;
    while (!stage.ended()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Finger positions are fractions of the window; the renderer works in pixels.
            auto toDesign = [&](float x, float y) {
                int w = 0, h = 0;
                SDL_GetRendererOutputSize(stage.sdlRenderer(), &w, &h);
                return renderer.pixelToDesign(engine::Vec2(x * w, y * h));
            };
            switch (e.type) {
                case SDL_QUIT:
                case SDL_APP_TERMINATING:
                    stage.end();
                    break;
                case SDL_FINGERDOWN:
                    // The game takes one touch at a time: the first finger down.
                    if (!touching) {
                        touching = true;
                        finger = e.tfinger.fingerId;
                        engine::Events::instance().touch(engine::TouchPhase::Began,
                                                         toDesign(e.tfinger.x, e.tfinger.y));
                    }
                    break;
                case SDL_FINGERMOTION:
                    if (touching && e.tfinger.fingerId == finger)
                        engine::Events::instance().touch(engine::TouchPhase::Moved,
                                                         toDesign(e.tfinger.x, e.tfinger.y));
                    break;
                case SDL_FINGERUP:
                    if (touching && e.tfinger.fingerId == finger) {
                        touching = false;
                        engine::Events::instance().touch(engine::TouchPhase::Ended,
                                                         toDesign(e.tfinger.x, e.tfinger.y));
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    if (e.key.keysym.sym == SDLK_AC_BACK && !e.key.repeat)
                        engine::Events::instance().key(static_cast<int>(engine::KeyCode::Back),
                                                       e.type == SDL_KEYDOWN);
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    if (!background) {
                        background = true;
                        // A touch in progress ends with the app leaving.
                        if (touching) {
                            touching = false;
                            engine::Events::instance().touch(engine::TouchPhase::Cancelled,
                                                             engine::Vec2(-1, -1));
                        }
                        app.enterBackground();
                    }
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    if (background) {
                        background = false;
                        app.enterForeground();
                        last = SDL_GetPerformanceCounter();
                    }
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        int w = 0, h = 0;
                        SDL_GetRendererOutputSize(stage.sdlRenderer(), &w, &h);
                        stage.setOutputSize(w, h);
                    }
                    break;
                case SDL_RENDER_DEVICE_RESET:
                    // The textures went with the lost context; the engine cannot reload them.
                    VLOGE(kTag, "the display context was lost: the game ends");
                    stage.end();
                    break;
                default:
                    break;
            }
        }
        if (background || stage.ended()) continue;
        stage.framePaced(last);
    }
}

}  // namespace

// SDL's glue looks this function up by name in the library: C linkage, exported (the library
// hides everything else).
extern "C" __attribute__((visibility("default"))) int SDL_main(int /*argc*/, char* /*argv*/[]) {
    if (!setUp()) {
        VLOGE(kTag, "the display could not be started");
        return 1;
    }
    int status = 0;
    {
        AppDelegate app;
        if (app.start()) {
            run(app);
        } else {
            VLOGE(kTag, "the application did not start");
            status = 1;
        }
    }
    // The worker thread and the audio device go before the stage and SDL.
    engine::Http::instance().shutdown();
    engine::Audio::instance().shutdown();
    engine::Stage::instance().shutdown();
    return status;
}
