// ScriptWriter: writes what the simulated player does as a `vorn --headless` script, so that the
// same actions can be played by the game itself (docs/automation.md).
//
// Frames are gathered and written as one "frames N" line before the next command, so a run of
// waiting costs one line. Touches are written as "touch down" and "touch up" at the same point
// with no frame between them: the game acts on them at once, between two frames, as the
// simulator does. Owned by the run; writes to the stream it was given (which must outlive it);
// one thread.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace sim {

class ScriptWriter {
  public:
    explicit ScriptWriter(std::ostream& out) : out_(out) {}
    ~ScriptWriter() { flush(); }

    // Frames of play (written lazily).
    void frames(int64_t n);
    // A press and release at a point of the screen (design units, origin bottom-left).
    void touch(double x, double y);
    // Any other command line, written as it is after the pending frames.
    void command(const std::string& line);
    void comment(const std::string& text);
    // Writes the pending frames.
    void flush();

  private:
    std::ostream& out_;
    int64_t pending_ = 0;
};

}  // namespace sim
