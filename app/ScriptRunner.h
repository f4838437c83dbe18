// ScriptRunner: reads a headless script, one command a line ("#" starts a comment), and runs
// it against the program (starting the program's application before the first command that
// is not a setting a recording begins with): frames, touches, keys, the clock, background and
// foreground, screenshots, `tree`, `state`, waits and expectations; commands registered by other
// parts of the program through engine::Automation run too. A script error (unknown command, bad
// arguments, a failed wait or expect, tapping a hidden node) stops the run with a message
// naming the line, and the exit status is non-zero. A stop signal (Program::stopSignal())
// ends the run after the command it interrupts, without an error.
//
// Ownership: borrows the Program for the length of run(). Main thread only.
#pragma once

#include <picojson.h>

#include <istream>
#include <string>
#include <vector>

namespace vorn {

class Program;

class ScriptRunner {
  public:
    explicit ScriptRunner(Program& program) : program_(program) {}
    // Runs the script; 0 when it ran to its end or to `quit`, 1 on a script error.
    int run(std::istream& in, const std::string& name);

    // The line without its comment: from the first '#' outside double quotes on.
    static std::string stripComment(const std::string& line);
    // Splits a line into words; double quotes group words (with \" and \\ escapes).
    static bool splitWords(const std::string& line, std::vector<std::string>& words,
                           std::string& error);
    // Parses "2026-12-22T19:59:00+09:00" (or Z, or no offset = UTC) into seconds since 1970 and
    // the UTC offset in seconds.
    static bool parseIsoTime(const std::string& text, double& seconds, long& offset);
    // Parses the value of an `expect`: one standard JSON value (bounded depth), white space
    // around it allowed; false with `error` otherwise.
    static bool parseJson(const std::string& text, picojson::value& out, std::string& error);
    // The state as `state` prints it (reading it takes its record lists).
    static picojson::object fullState();

  private:
    // Runs one command; "" on success, else the error.
    std::string execute(const std::vector<std::string>& words, bool& quit);
    std::string frames(long n);
    std::string tapAt(float x, float y);
    // Writes the command of the current line into the recording, when it changes the state
    // and is not written by the parts it drives (frames, inputs, the clock); a reading of the
    // state (which takes its record lists) as `records`, even when it failed.
    void record(const std::vector<std::string>& words, bool succeeded);
    Program& program_;
    std::string raw_;         // the current line, comment removed
    bool readState_ = false;  // the current command read the state
};

}  // namespace vorn
