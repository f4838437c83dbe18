// Program: the `vorn` executable's run: it applies the options (resources, writable
// directory, host, log level), brings up the stage in a window or headless, creates the
// application object and drives frames: in a window at the display's pace with mouse touches,
// Escape as the back key and minimising as going to the background; headless in fixed steps
// of exactly 1/60 s on a fake clock and a seeded random device, read from a script.
//
// Every run can be recorded as a script that replays it exactly (Recorder; --record FILE). A
// window always keeps the journal of its session: it runs on a session clock that moves with
// the frames' measured steps (set again to the real time when they drift more than a second
// apart, and at every trip to the background) and on a seeded random device; network answers
// reach the game at a fixed point between frames. F9 starts and stops writing a recording,
// F12 writes a bug report (docs/automation.md, README.md). A headless run starts its
// application at the script's first command that is not one of the settings a recording
// begins with (`clock`, `random`, `language`, `video`, `http`), so those hold from the start.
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

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/Http.h"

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
    void frame() { frame(kStep); }
    // One frame of `dt` seconds (a recording's `step`).
    void frame(float dt);
    void enterBackground();
    void enterForeground();
    // Starts the application (a headless run: before the first command that needs it); false
    // when it did not start. Later calls answer the first one's result.
    bool startApp();
    // Sets the device clock to `t` with local time at `offset` seconds east of UTC, and
    // records it.
    void setClock(double t, long offset);
    // `http hold`: requests wait for `http answer` lines instead of going out; `http answer`:
    // answers the oldest waiting request. "" or the reason of a script error.
    std::string holdRequests();
    std::string answerRequest(const std::string& json);
    // The end of a recording: a comment, `match state` of the state now and `match
    // screenshot` of the picture now (written to `png`, without the statistics overlay).
    // `stateJson` gets the state line compared. Reading the state takes its record lists.
    std::string recordingTail(const std::string& png, std::string* stateJson);
    // The state as `match state` compares it: every key but the display statistics, the
    // data folder's path written as <data>.
    static std::string comparableState();
    bool inBackground() const { return background_; }
    engine::FakeClock& clock() { return *clock_; }
    static constexpr float kStep = 1.0f / 60;

    // The signal (SIGTERM or SIGINT) that asked the run to stop, or 0.
    static int stopSignal();
    // The exit status of a run stopped by `signal`: 128 + signal.
    static int stoppedStatus(int signal) { return 128 + signal; }

  private:
    bool setUp(std::string& error);
    // False when the --record file or the copy of the save folder beside it cannot be
    // written.
    bool startRecording();
    void writeHeader();
    int runWindow();
    int runHeadless();
    int renderLayout();
    // The window's session clock follows the real one (see above); `force` sets it anyway.
    void syncClock(bool force);
    // Hands the network answers that arrived to the main-thread queue, recording each.
    void deliverAnswers();
    // Ends the recording file with its tail, its picture beside it (FILE.png) and the state
    // compared (FILE.state.json); the file's path.
    std::string closeRecording();
    // F9 and F12.
    void toggleRecording();
    void writeReport();
    std::string reportDir();
    // The synthetic input of --input-events due at this frame, pushed as SDL events.
    void pushInputEvents();
    Options options_;
    std::unique_ptr<engine::Application> app_;
    int started_ = 0;  // 0 not yet, 1 started, -1 failed
    std::shared_ptr<engine::FakeClock> clock_;
    std::string tempDir_;
    std::string sessionDir_;  // the window's copy of the save folder at launch (its parent)
    std::string startSave_;   // the save folder as the session found it (a copy)
    bool background_ = false;
    bool recording_ = false;
    struct Answer {
        engine::HttpResponse response;
        std::function<void()> run;
    };
    std::mutex answersMutex_;
    std::vector<Answer> answers_;
    struct Held {
        engine::HttpRequest request;
    };
    std::deque<Held> held_;
    bool holding_ = false;
    std::mutex logMutex_;
    std::string log_;
    struct InputEvent {
        uint64_t frame;
        std::vector<std::string> words;
    };
    std::deque<InputEvent> input_;
};

}  // namespace vorn
