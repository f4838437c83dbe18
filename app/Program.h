// Program: the `vorn` executable's run: it applies the options (resources, writable
// directory, host, log level), brings up the stage in a window or headless, creates the
// application object and drives frames: in a window at the display's pace with mouse touches,
// Escape as the back key and minimising as going to the background; headless in fixed steps
// of exactly 1/60 s on a fake clock and a seeded random device, read from a script.
//
// SIGTERM and SIGINT end a run cleanly: the handler only notes the signal; the next frame
// ends the stage instead of running, the script runner (or the window loop) stops there, and
// the run returns 128 + the signal (143 for SIGTERM, 130 for SIGINT) after the usual clean-up.
// A second signal while stopping acts as the default (the process ends at once).
//
// Ownership and lifecycle: main() owns the one Program; it owns the application object and
// the fake clock, and removes a temporary data directory it made when the run ends. Main
// thread only (the signal handler touches only the flag).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/Application.h"
#include "engine/Device.h"

namespace vorn {

class Program {
  public:
    using AppFactory = std::function<std::unique_ptr<engine::Application>()>;
    explicit Program(Options options);
    ~Program();

    // Runs to the end; the process exit status.
    int run(const AppFactory& makeApp);

    // --- headless stepping (the script runner's)
    // One frame of 1/60 s: the fake clock moves; unless in the background, answers of HTTP
    // requests in flight are waited for, then the stage runs and draws a frame.
    void frame();
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }
    engine::FakeClock& clock() { return *clock_; }
    static constexpr float kStep = 1.0f / 60;

    // The signal (SIGTERM or SIGINT) that asked the run to stop, or 0.
    static int stopSignal();
    // The exit status of a run stopped by `signal`: 128 + signal.
    static int stoppedStatus(int signal) { return 128 + signal; }

  private:
    bool setUp(std::string& error);
    int runWindow();
    int runHeadless();
    int renderLayout();
    Options options_;
    std::unique_ptr<engine::Application> app_;
    std::shared_ptr<engine::FakeClock> clock_;
    std::string tempDir_;
    bool background_ = false;
};

}  // namespace vorn
