// Recorder: the journal of a run as a headless script that replays it exactly. The program
// writes into it everything that is not a pure function of the state before: the clock and
// its UTC offset at the start and whenever it is set, the random seed, the device language,
// the Java side's settings, each frame's time step, every input with its frame (touches,
// keys, the mouse wheel), trips to the background, network answers, the save file's own write
// failures and recoveries (at the store's write attempt), its failures to open for writing and
// its reopening (at the store's open attempt), a missing sound device, and the script
// commands of a headless run that change the state. docs/automation.md describes the format.
//
// A window keeps the journal of its whole session in memory (a bug report writes it out);
// `--record FILE` and F9 also write it to a file as it grows. A recording always begins where
// the session began: a replay starts from the copy of the save folder taken then.
//
// Ownership and lifecycle: one process-wide object, `Recorder::instance()`, never freed; off
// (recording nothing) until the program turns it on before the application starts. Main
// thread only.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/Events.h"

namespace vorn {

class Recorder {
  public:
    static Recorder& instance();

    bool on() const { return on_; }
    void setOn(bool on) { on_ = on; }
    // Off, the journal forgotten and the file closed as it is (between runs of a process).
    void reset();

    // One line of the script (no newline). Frames waiting to be written go first.
    void line(const std::string& text);
    // A line for something met inside the input or frame now running, which the replay must
    // know before it (the save file's own failures): written before the journal's last frame,
    // or else before its last line. The line must name its own point (a write attempt), so that
    // coming a little early changes nothing.
    void lineBefore(const std::string& text);
    // One frame of `dt` seconds; consecutive frames of the same step are one `step` line.
    void step(float dt);
    // The inputs, written and then handed to the engine's events.
    void touch(engine::TouchPhase phase, engine::Vec2 at);
    void key(int code, bool down);
    bool wheel(engine::Vec2 at, float notches);

    // The journal so far (frames waiting included).
    std::string text();
    // Writes the journal so far to `path` and every later line as it comes (flushed a line
    // at a time, so a crash keeps what was recorded). False when the file cannot be opened.
    bool openFile(const std::string& path);
    bool fileOpen() const { return file_.is_open(); }
    const std::string& filePath() const { return path_; }
    // Appends `tail` (the end of the recording) to the file and closes it.
    void closeFile(const std::string& tail);

    // Number formats that read back as the same value: a float (9 digits), a double (17).
    static std::string floatText(float v);
    static std::string doubleText(double v);
    // A JSON text safe on one script line: no '#' (it would start a comment) and no escaped
    // backslash before a quote (it would confuse the quote grouping); both as \u escapes.
    static std::string scriptSafeJson(const std::string& json);
    // FNV-1a (64 bits) of a file's bytes as 16 hex digits; "" when it cannot be read.
    static std::string fileHash(const std::string& path);
    // Copies the folder `from` with everything below it into `to` (created). False (with
    // the reason) on failure.
    static bool copyFolder(const std::string& from, const std::string& to, std::string& error);

  private:
    Recorder() = default;
    void flushSteps();
    // Adds a line at the end of the journal and the file; write() also makes it the last line.
    void append(const std::string& text);
    void write(const std::string& text);
    bool on_ = false;
    std::string journal_;
    std::ofstream file_;
    std::string path_;
    float pendingStep_ = 0;
    uint64_t pendingCount_ = 0;
    // Where the journal's last line begins (the file holds the journal from its start).
    size_t lastStart_ = std::string::npos;
};

}  // namespace vorn
