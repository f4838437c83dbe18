/*
 * Runs a script line by line: the comment is cut, the rest split into words, and execute() drives
 * the Program's frames and clock, sends input through the Recorder, or passes other names to the
 * engine's registered commands. Errors are strings, "" meaning success; the first real one ends
 * the run with status 1 and its line number. run() sets raw_ and readState_ before each command;
 * execute() reads the first for its JSON and sets the second when it reads the state, and record()
 * then uses both to decide what the journal gets.
 */
#include "app/ScriptRunner.h"

#include <picojson.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>

#include <unistd.h>

#include "app/NodePaths.h"
#include "app/Program.h"
#include "app/Recorder.h"
#include "engine/Audio.h"
#include "engine/Automation.h"
#include "engine/Device.h"
#include "engine/Events.h"
#include "engine/Json.h"
#include "engine/Node.h"
#include "engine/Numbers.h"
#include "engine/Stage.h"

namespace vorn {

namespace {

// The largest count of frames one command may run: a 32-bit frame count (over a year of game
// time). Larger numbers cannot be honoured and are script errors, like negative ones.
constexpr int64_t kMaxFrames = INT32_MAX;
// About 35791394 seconds; times 60 this is kMaxFrames again, so framesIn() stays within a 32-bit
// count.
constexpr double kMaxSeconds = static_cast<double>(kMaxFrames) / 60.0;
// Coordinates beyond this are no place on any screen (and would not fit a float).
constexpr double kMaxCoordinate = 1e6;

// A coordinate in design units.
bool toNumber(const std::string& s, double& out) {
    return engine::parseReal(s, -kMaxCoordinate, kMaxCoordinate, out);
}

// A count of frames, 0..kMaxFrames.
bool toCount(const std::string& s, long& out) {
    int64_t n = 0;
    if (!engine::parseInteger(s, 0, kMaxFrames, n)) return false;
    out = static_cast<long>(n);
    return true;
}

// A duration in seconds of game time, 0..kMaxSeconds.
bool toSeconds(const std::string& s, double& out) {
    return engine::parseReal(s, 0, kMaxSeconds, out);
}

// Frames in `seconds` of game time (at most kMaxFrames, by toSeconds' range).
long framesIn(double seconds) {
    // Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s (0.6 of a frame) is 1, and 0.005 s
    // (0.3) is none.
    return static_cast<long>(std::llround(seconds * 60));
}

// The running scene's class: its root layer's type (the first child), else the scene's own.
std::string sceneName() {
    engine::Scene* s = engine::Stage::instance().scene();
    if (!s) return "";
    const auto& kids = s->children();
    return kids.empty() ? s->typeName() : kids.front()->typeName();
}

// The commands a headless run may give before its application starts: the settings a
// recording begins with.
bool beforeStart(const std::vector<std::string>& w) {
    // run() skips lines without words, so the first word exists.
    const std::string& cmd = w[0];
    const std::string arg = w.size() > 1 ? w[1] : "";
    // For some commands the second word or the word count decides: `http hold` may come before the
    // start, while `http answer` starts the application first.
    return cmd == "clock" || cmd == "random" || cmd == "language" ||
           (cmd == "video" && (arg == "ready" || arg == "auto")) ||
           (cmd == "http" && arg == "hold") || (cmd == "audio" && arg == "none") ||
           // A recording's change of the file's answers: it may concern the start's writes.
           (cmd == "store" && arg == "fault" && (w.size() == 5 || w.size() == 7) && w[3] == "at") ||
           // Or of its answers to the store's openings, the first of which is the game's start.
           (cmd == "store" && arg == "fault" && (w.size() == 6 || w.size() == 8) &&
            w[2] == "open" && w[4] == "at");
}

}  // namespace

// Besides building the JSON this takes the record lists, so commands that call it must set
// readState_ for record() to note the reading.
picojson::object ScriptRunner::fullState() {
    picojson::object st = engine::Automation::instance().state();
    st["scene"] = picojson::value(sceneName());
    // Frames run so far: a native entry recorded with this number ran in the next frame.
    st["frame"] = picojson::value(static_cast<double>(engine::Stage::instance().frameCount()));
    return st;
}

namespace {

// Follows a dotted path ("houses.0.level") into a JSON value.
const picojson::value* lookup(const picojson::value& root, const std::string& path) {
    // The result points into `root`, so `root` must outlive it.
    const picojson::value* cur = &root;
    size_t pos = 0;
    // With <= an empty last part is looked up too: "a." asks for the key "" inside a instead of
    // stopping at a.
    while (pos <= path.size()) {
        size_t dot = path.find('.', pos);
        std::string part =
            path.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        // The value reached decides how a part is read. In "houses.0.level" the 0 is an index if
        // houses is an array and a key if it is an object.
        if (cur->is<picojson::object>()) {
            const auto& o = cur->get<picojson::object>();
            auto it = o.find(part);
            if (it == o.end()) return nullptr;
            cur = &it->second;
        } else if (cur->is<picojson::array>()) {
            int64_t i = 0;
            const auto& a = cur->get<picojson::array>();
            // The text is parsed and range-checked before the cast, so "x", "-1" and an index past
            // the end all give null.
            if (!engine::parseInteger(part, 0, INT32_MAX, i) || static_cast<size_t>(i) >= a.size())
                return nullptr;
            cur = &a[static_cast<size_t>(i)];
        } else {
            return nullptr;
        }
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return cur;
}

bool jsonEqual(const picojson::value& a, const picojson::value& b) {
    if (a.is<double>() && b.is<double>())
        return std::fabs(a.get<double>() - b.get<double>()) < 1e-9;
    // Arrays and objects are compared member by member, so the tolerance for numbers holds at any
    // depth.
    if (a.is<picojson::array>() && b.is<picojson::array>()) {
        const auto& x = a.get<picojson::array>();
        const auto& y = b.get<picojson::array>();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i) {
            if (!jsonEqual(x[i], y[i])) return false;
        }
        return true;
    }
    if (a.is<picojson::object>() && b.is<picojson::object>()) {
        const auto& x = a.get<picojson::object>();
        const auto& y = b.get<picojson::object>();
        // With equal sizes, finding each key of x in y also proves that y has no further keys.
        if (x.size() != y.size()) return false;
        for (const auto& kv : x) {
            auto it = y.find(kv.first);
            if (it == y.end() || !jsonEqual(kv.second, it->second)) return false;
        }
        return true;
    }
    // Strings, booleans, null and values of different types end here; 1 and true are not equal.
    return a == b;
}

// The line after its first `n` blank-separated words, trimmed.
std::string rawAfterWords(const std::string& line, int n) {
    // Example: `expect houses.0.level 3` with n = 2 gives "3". A line with fewer than n words
    // gives an empty text.
    size_t i = 0;
    auto blank = [&](size_t k) { return line[k] == ' ' || line[k] == '\t' || line[k] == '\r'; };
    for (int word = 0; word < n; ++word) {
        while (i < line.size() && blank(i)) ++i;
        while (i < line.size() && !blank(i)) ++i;
    }
    while (i < line.size() && blank(i)) ++i;
    size_t end = line.size();
    while (end > i && blank(end - 1)) --end;
    return line.substr(i, end - i);
}

}  // namespace

bool ScriptRunner::parseJson(const std::string& text, picojson::value& out, std::string& error) {
    // Standard JSON of bounded depth only: picojson recurses once per level.
    std::string strict = text;
    while (!strict.empty() && (strict.back() == ' ' || strict.back() == '\t')) strict.pop_back();
    if (!engine::checkStrictJson(strict, error)) return false;
    try {
        const char* begin = strict.c_str();
        const char* end = begin + strict.size();
        picojson::parse(out, begin, end, &error);
        // picojson fills `error` only when it fails, so an empty text is what tells success.
        return error.empty();
    } catch (const std::exception& e) {
        // picojson throws for a number that is not finite, which 1e999 becomes when read as a
        // double.
        error = e.what();
        return false;
    }
}

std::string ScriptRunner::stripComment(const std::string& text) {
    std::string line = text;
    size_t hash = line.find('#');
    // A '#' inside quotes is text, not a comment.
    if (hash != std::string::npos) {
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            // A backslash just before a quote keeps the quoting as it is. In `say "a # b" # c` the
            // first # lies between the quotes and stays; the second cuts the line.
            if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
            if (line[i] == '#' && !quoted) {
                line = line.substr(0, i);
                break;
            }
        }
    }
    return line;
}

bool ScriptRunner::splitWords(const std::string& line, std::vector<std::string>& words,
                              std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        std::string w;
        // A quote groups only at the start of a word: a"b c" splits into a"b and c". That leaves
        // JSON such as {"a":1} with its quotes. A quoted "" makes an empty word, not a missing
        // one.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // The character after a backslash is taken as it is, so \" gives a quote and \n
                // gives the letter n, not a newline.
                if (c == '\\' && i < line.size()) {
                    w += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    w += c;
                }
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                w += line[i++];
        }
        words.push_back(w);
    }
    return true;
}

bool ScriptRunner::parseIsoTime(const std::string& text, double& seconds, long& offset) {
    int y, mo, d, h, mi;
    double s = 0;
    int used = 0;
    // Minutes are required, seconds are not. %n stores how much was read without counting as a
    // field, hence 5 results and not 6.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%n", &y, &mo, &d, &h, &mi, &used) != 5)
        return false;
    const char* rest = text.c_str() + used;
    if (*rest == ':') {
        // Seconds are digits with an optional fraction ("05", "05.5"): no sign, exponent,
        // "nan" or "inf", which strtod would read.
        const char* p = rest + 1;
        const char* start = p;
        while (*p >= '0' && *p <= '9') ++p;
        if (p == start) return false;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        s = std::strtod(std::string(start, p).c_str(), nullptr);
        rest = p;
    }
    // A time without a zone is read as UTC.
    offset = 0;
    if (*rest == 'Z') {
        ++rest;
    } else if (*rest == '+' || *rest == '-') {
        int oh = 0, om = 0;
        int n = 0;
        if (std::sscanf(rest + 1, "%2d:%2d%n", &oh, &om, &n) != 2) {
            // The form without a colon, as in "+0230". Hours alone ("+02") match neither form and
            // are refused.
            if (std::sscanf(rest + 1, "%2d%2d%n", &oh, &om, &n) != 2) return false;
        }
        // %2d also reads a sign, so negative values have to be ruled out here.
        if (oh < 0 || oh > 23 || om < 0 || om > 59) return false;
        // Example: "-03:30" is -(10800 + 1800) = -12600 seconds.
        offset = (oh * 3600L + om * 60L) * (*rest == '-' ? -1 : 1);
        rest += 1 + n;
    }
    if (*rest != '\0') return false;
    // sscanf checks only the number of digits, so the ranges are checked here. Seconds below 61
    // leave room for a leap second.
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        !(s >= 0 && s < 61))
        return false;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = 0;
    // timegm() reads the fields as UTC whatever the machine's time zone. Seconds are added outside
    // it because tm_sec is a whole number and would lose a fraction. Example:
    // 1970-01-01T02:00+02:00 is 7200 + 0 - 7200 = 0.
    seconds = static_cast<double>(timegm(&tm)) + s - offset;
    return true;
}

std::string ScriptRunner::frames(long n) {
    for (long i = 0; i < n; ++i) {
        program_.frame();
        // Ending early is no error: run() sees the ended stage itself and stops reading the
        // script.
        if (engine::Stage::instance().ended()) break;
    }
    return "";
}

std::string ScriptRunner::tapAt(float x, float y) {
    Recorder& rec = Recorder::instance();
    rec.touch(engine::TouchPhase::Began, engine::Vec2(x, y));
    // Press and release each get a frame of their own, so the game runs once with the finger down
    // and the release is handled before the next command.
    program_.frame();
    rec.touch(engine::TouchPhase::Ended, engine::Vec2(x, y));
    program_.frame();
    return "";
}

void ScriptRunner::record(const std::vector<std::string>& w, bool succeeded) {
    Recorder& rec = Recorder::instance();
    if (!rec.on()) return;
    const std::string& cmd = w[0];
    std::string two = w.size() >= 2 ? cmd + " " + w[1] : cmd;
    // Reading the state takes its record lists; the replay must take them at the same point.
    if (readState_) {
        // This comes before the test for success because a failed `expect` has taken the lists
        // too. `state`, `expect`, `match state` and `records` are all journalled as this one line.
        rec.line("records");
        return;
    }
    // A command that failed ends the run; what it drove (frames) is written already.
    if (!succeeded) return;
    // Written by what they drive, or reading only.
    static const char* const kSkip[] = {
        "frames",    "seconds",    "tap",          "touch",      "swipe",      "tapnode",
        "key",       "clock",      "background",   "foreground", "screenshot", "tree",
        "wait",      "quit",       "step",         "records",    "match",      "wheel",
        "store get", "store dump", "store writes", "store kept"};
    // A command listed here must not be journalled as typed: `tap` has already written its touches
    // through the Recorder, so a replay would tap twice. Two-word entries skip only that form, so
    // `store get` is left out while other `store` commands are written.
    for (const char* s : kSkip) {
        if (cmd == s || two == s) return;
    }
    // The raw line is used, not the split words, because splitting removes quotes and backslashes
    // that the replay needs.
    std::string line = raw_;
    size_t b = line.find_first_not_of(" \t\r");
    size_t e = line.find_last_not_of(" \t\r");
    rec.line(b == std::string::npos ? line : line.substr(b, e - b + 1));
}

int ScriptRunner::run(std::istream& in, const std::string& name) {
    // Lets registered commands run frames of their own. The callback holds `this`, so it must not
    // be called after this runner is gone.
    engine::Automation::instance().setFrameRunner([this] { program_.frame(); });
    std::string line;
    int lineNo = 0;
    // A stop signal ends the run between commands; a read it interrupts ends the input.
    while (!Program::stopSignal() && std::getline(in, line)) {
        ++lineNo;
        line = stripComment(line);
        std::vector<std::string> words;
        std::string error;
        if (!splitWords(line, words, error)) {
            std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), lineNo, error.c_str());
            return 1;
        }
        if (words.empty()) continue;
        // Asked before each such command; after the first call it only repeats that call's result.
        if (!beforeStart(words) && !program_.startApp()) return 1;
        bool quit = false;
        // Must be set before execute(), which takes its JSON from it. The comment is already cut,
        // so it cannot end up in the JSON or the journal.
        raw_ = line;
        readState_ = false;
        error = execute(words, quit);
        // Runs after the command, so what the command drove comes first in the journal, and before
        // the exits below, so a last failing read of the state is still noted.
        record(words, error.empty());
        // Output to a pipe is buffered; flushing here lets a reader see each answer before the
        // next command runs.
        std::cout.flush();
        // A command cut short by a stop signal did not fail: the run just ends here.
        if (Program::stopSignal()) break;
        if (!error.empty()) {
            std::fprintf(stderr, "%s:%d: %s: %s\n", name.c_str(), lineNo, line.c_str(),
                         error.c_str());
            return 1;
        }
        if (quit || engine::Stage::instance().ended()) break;
    }
    // A script of settings only still starts the application, as every run does.
    if (!Program::stopSignal() && !program_.startApp()) return 1;
    return 0;
}

// Tries the built-in names first. `match` and `wait` lines that fit none of the forms here fall
// through to the registered commands, as `wait alert` does.
std::string ScriptRunner::execute(const std::vector<std::string>& w, bool& quit) {
    const std::string& cmd = w[0];
    // Counts the words after the command: need(1) holds for two words in all.
    auto need = [&](size_t n) { return w.size() == n + 1; };
    auto bad = [&] { return std::string("bad arguments"); };
    auto countError = [&](const std::string& n) {
        return need(1) ? "the number of frames " + n + " is not a whole number from 0 to " +
                             std::to_string(kMaxFrames)
                       : bad();
    };
    auto secondsError = [&](const std::string& n) {
        return "the seconds " + n + " are not a number from 0 to " +
               std::to_string(static_cast<long>(kMaxSeconds));
    };

    if (cmd == "frames") {
        long n;
        if (!need(1) || !toCount(w[1], n)) return countError(w[1]);
        return frames(n);
    }
    if (cmd == "seconds") {
        double s;
        if (!need(1) || !toSeconds(w[1], s)) return secondsError(w[1]);
        return frames(framesIn(s));
    }
    if (cmd == "tap") {
        double x, y;
        if (!need(2) || !toNumber(w[1], x) || !toNumber(w[2], y)) return bad();
        return tapAt(float(x), float(y));
    }
    if (cmd == "touch") {
        double x, y;
        if (!need(3) || !toNumber(w[2], x) || !toNumber(w[3], y)) return bad();
        engine::TouchPhase phase;
        if (w[1] == "down")
            phase = engine::TouchPhase::Began;
        else if (w[1] == "move")
            phase = engine::TouchPhase::Moved;
        else if (w[1] == "up")
            phase = engine::TouchPhase::Ended;
        else if (w[1] == "cancel")
            phase = engine::TouchPhase::Cancelled;
        else
            return bad();
        Recorder::instance().touch(phase, engine::Vec2(float(x), float(y)));
        return "";
    }
    if (cmd == "step") {
        // A recorded frame: N frames (default 1) of exactly DT seconds each.
        double dt;
        long n = 1;
        if ((w.size() != 2 && w.size() != 3) || !engine::parseReal(w[1], 1e-9, 60, dt) ||
            (w.size() == 3 && (!toCount(w[2], n) || n < 1)))
            return "usage: step DT [N] (DT seconds above 0 up to 60, N frames from 1)";
        for (long i = 0; i < n; ++i) {
            // DT was written with nine digits, so the cast gives back the very float that was
            // recorded.
            program_.frame(static_cast<float>(dt));
            if (engine::Stage::instance().ended()) break;
        }
        return "";
    }
    if (cmd == "swipe") {
        double x1, y1, x2, y2;
        long n;
        if (!need(5) || !toNumber(w[1], x1) || !toNumber(w[2], y1) || !toNumber(w[3], x2) ||
            !toNumber(w[4], y2) || !toCount(w[5], n) || n < 1)
            return bad();
        Recorder& ev = Recorder::instance();
        ev.touch(engine::TouchPhase::Began, engine::Vec2(float(x1), float(y1)));
        for (long i = 1; i <= n; ++i) {
            // Dividing as double keeps the fraction. From x 100 to 200 in 4 frames the moves are
            // at 125, 150, 175 and 200; the release takes a fifth frame.
            double t = double(i) / n;
            ev.touch(engine::TouchPhase::Moved,
                     engine::Vec2(float(x1 + (x2 - x1) * t), float(y1 + (y2 - y1) * t)));
            program_.frame();
        }
        ev.touch(engine::TouchPhase::Ended, engine::Vec2(float(x2), float(y2)));
        program_.frame();
        return "";
    }
    if (cmd == "tapnode") {
        if (!need(1)) return bad();
        std::vector<PathStep> steps;
        std::string error;
        if (!parsePath(w[1], steps, error)) return error;
        engine::Node* root = engine::Stage::instance().scene();
        engine::Node* n = resolvePath(root, steps);
        // The overlay is searched only when the scene has no such node, so a path found in both
        // means the scene's.
        if (!n && engine::Stage::instance().overlay())
            n = resolvePath(engine::Stage::instance().overlay(), steps);
        if (!n) return "no node at " + w[1];
        if (!n->visibleInTree()) return "the node at " + w[1] + " is not visible";
        engine::Rect bb = n->worldBoundingBox();
        // An ordinary touch at the middle of the node's box on screen, not a call on the node:
        // whatever takes touches at that point gets it.
        return tapAt(bb.midX(), bb.midY());
    }
    if (cmd == "key") {
        int code = static_cast<int>(engine::KeyCode::Back);
        if (need(1) && w[1] == "back") {
            Recorder::instance().key(code, true);
            // Both phases fall before the same frame, unlike a tap's.
            Recorder::instance().key(code, false);
            program_.frame();
            return "";
        }
        // One phase of a key, no frame passing: the back key or an SDL key code.
        int64_t n = 0;
        if (!need(2) || (w[2] != "down" && w[2] != "up") ||
            (w[1] != "back" && !engine::parseInteger(w[1], INT32_MIN, INT32_MAX, n)))
            return bad();
        // For "back" the code set at the top stays.
        if (w[1] != "back") code = static_cast<int>(n);
        Recorder::instance().key(code, w[2] == "down");
        return "";
    }
    if (cmd == "random") {
        int64_t seed = 0;
        if (!need(2) || w[1] != "seed" || !engine::parseInteger(w[2], 0, UINT32_MAX, seed))
            return "usage: random seed N (0 to 4294967295)";
        // A new generator replaces the old one, so the sequence begins at the seed again even in
        // the middle of a run.
        engine::Device::instance().setRandom(
            std::make_shared<engine::SeededRandom>(static_cast<uint32_t>(seed)));
        return "";
    }
    if (cmd == "language") {
        // A quoted "" counts as a word, so the emptiness needs its own test.
        if (!need(1) || w[1].empty()) return bad();
        engine::Device::instance().setLanguage(w[1]);
        return "";
    }
    if (cmd == "audio") {
        // A recording made without a sound device: the replay has none either. SDL is asked
        // for a driver that does not exist, so the audio opens as without a device.
        if (!need(1) || w[1] != "none") return "usage: audio none";
        // Audio that is already open is closed first, since SDL reads the variable when it opens
        // audio. The 1 makes setenv() replace a value inherited from the environment.
        engine::Audio::instance().shutdown();
        setenv("SDL_AUDIODRIVER", "none", 1);
        return "";
    }
    if (cmd == "records") {
        if (!need(0)) return bad();
        readState_ = true;
        // The result is dropped: taking the record lists is the whole purpose.
        fullState();
        return "";
    }
    if (cmd == "match" && w.size() >= 2 && w[1] == "state") {
        picojson::value want;
        std::string error;
        std::string text = rawAfterWords(raw_, 2);
        // Valid JSON that is not an object is refused too, because the comparison below reads
        // `want` as one.
        if (!parseJson(text, want, error) || !want.is<picojson::object>())
            return "bad JSON " + text + ": " + error;
        readState_ = true;
        std::string got = Program::comparableState();
        if (got == want.serialize()) return "";
        // The first key that differs, for the reader.
        picojson::value now;
        parseJson(got, now, error);
        const auto& a = now.get<picojson::object>();
        const auto& b = want.get<picojson::object>();
        for (const auto& kv : b) {
            auto it = a.find(kv.first);
            if (it == a.end()) return "the state has no " + kv.first + ", the recording has one";
            if (it->second.serialize() != kv.second.serialize())
                return "the state's " + kv.first + " is " + it->second.serialize() +
                       ", the recording's " + kv.second.serialize();
        }
        for (const auto& kv : a) {
            if (!b.count(kv.first)) return "the state has " + kv.first + ", the recording none";
        }
        return "the state differs from the recording's";
    }
    if (cmd == "match" && w.size() == 3 && w[1] == "screenshot") {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vorn-shot-XXXXXX").string();
        // mkstemp() replaces the X's in place and creates the file, so the name belongs to this
        // run. The descriptor is not needed, as the screenshot is written by path.
        int fd = mkstemp(&tmpl[0]);
        if (fd < 0) return "cannot create a temporary file";
        close(fd);
        engine::Stage::instance().render();
        bool ok = engine::Stage::instance().screenshot(tmpl);
        std::string hash = ok ? Recorder::fileHash(tmpl) : "";
        // Removed before the results are looked at, so no outcome leaves the file behind.
        std::remove(tmpl.c_str());
        if (!ok) return "cannot write the screenshot";
        // The hash covers the file's bytes, so one differing pixel fails the match.
        if (hash != w[2]) return "the picture (" + hash + ") is not the recording's (" + w[2] + ")";
        return "";
    }
    if (cmd == "clock") {
        if (w.size() == 3 && w[1] == "set") {
            double t;
            long offset;
            if (!parseIsoTime(w[2], t, offset)) return "bad time " + w[2];
            program_.setClock(t, offset);
            return "";
        }
        if (w.size() == 3 && w[1] == "advance") {
            // Forward only, and never past the latest time the game computes with.
            double s;
            double now = program_.clock().now();
            // Two tests, because a step within the range can still carry the present time past the
            // limit. `s` is used only once parsing has succeeded.
            if (!engine::parseReal(w[2], 0, engine::kLatestTime, s) ||
                !engine::isUsableTime(now + s)) {
                return "clock advance: " + w[2] +
                       " is not a number of seconds from 0 that keeps the clock before the year "
                       "10000";
            }
            program_.clock().advance(s);
            if (Recorder::instance().on()) {
                double t = program_.clock().now();
                // The clock stands at `t` already; setting it to the same time puts it in the
                // journal, which gets no `clock advance` line from record().
                program_.setClock(t, program_.clock().utcOffset(t));
            }
            return "";
        }
        if (w.size() == 4 && w[1] == "at") {
            // Exactly: seconds since 1970 and the UTC offset in seconds (a recording's form).
            double t;
            int64_t offset;
            if (!engine::parseReal(w[2], 0, engine::kLatestTime, t) ||
                !engine::parseInteger(w[3], -86400, 86400, offset))
                return "usage: clock at SECONDS OFFSET";
            program_.setClock(t, static_cast<long>(offset));
            return "";
        }
        return bad();
    }
    if (cmd == "background") {
        if (!need(0)) return bad();
        program_.enterBackground();
        return "";
    }
    if (cmd == "foreground") {
        if (!need(0)) return bad();
        program_.enterForeground();
        return "";
    }
    if (cmd == "screenshot") {
        if (!need(1)) return bad();
        // Draws the state as it is now without running a frame, so a screenshot does not move the
        // game's time.
        engine::Stage::instance().render();
        if (!engine::Stage::instance().screenshot(w[1])) return "cannot write " + w[1];
        return "";
    }
    if (cmd == "state") {
        if (!need(0)) return bad();
        readState_ = true;
        std::cout << picojson::value(fullState()).serialize() << "\n";
        return "";
    }
    if (cmd == "tree") {
        if (w.size() > 2) return bad();
        engine::Node* root = engine::Stage::instance().scene();
        if (w.size() == 2) {
            std::vector<PathStep> steps;
            std::string error;
            if (!parsePath(w[1], steps, error)) return error;
            // A path is looked up in the scene only; tapnode tries the overlay as well.
            root = resolvePath(root, steps);
            if (!root) return "no node at " + w[1];
        }
        std::cout << treeText(root);
        // The Java-side stand-in's dialogs live in the overlay scene above the game.
        engine::Scene* overlay = engine::Stage::instance().overlay();
        if (w.size() == 1 && overlay && !overlay->children().empty())
            std::cout << treeText(overlay);
        return "";
    }
    if (cmd == "wait" && w.size() == 4 && w[1] == "scene") {
        double s;
        if (!toSeconds(w[3], s)) return secondsError(w[3]);
        long limit = framesIn(s);
        // One check more than there are frames: 0.05 s is 3 frames and 4 checks, the first before
        // any frame and the last after the third. With 0 s the scene is checked once.
        for (long i = 0; i <= limit; ++i) {
            if (sceneName() == w[2]) return "";
            if (i < limit) program_.frame();
            // This leads to the error below, but after a stop signal run() leaves before it looks
            // at errors.
            if (engine::Stage::instance().ended()) break;
        }
        return "the scene is " + sceneName() + ", not " + w[2] + ", after " + w[3] + " s";
    }
    if (cmd == "expect") {
        if (w.size() < 3) return bad();
        picojson::value want;
        std::string error;
        // The JSON is the raw rest of the line after the key: quotes belong to it.
        std::string text = rawAfterWords(raw_, 2);
        if (!parseJson(text, want, error)) return "bad JSON " + text + ": " + error;
        readState_ = true;
        picojson::value st(fullState());
        // `got` points into `st`, which has to stay alive until the messages below are built.
        const picojson::value* got = lookup(st, w[1]);
        if (!got) return "the state has no " + w[1];
        if (!jsonEqual(*got, want))
            return w[1] + " is " + got->serialize() + ", expected " + want.serialize();
        return "";
    }
    if (cmd == "quit") {
        // run() stops after this line; the status is 0 because no error is returned.
        quit = true;
        return "";
    }
    engine::Automation& automation = engine::Automation::instance();
    // Registered commands take their name's first word, or the first two ("wait alert").
    std::string two = w.size() >= 2 ? cmd + " " + w[1] : "";
    std::string out;
    std::string error;
    // The longer name wins: `wait alert 5` runs "wait alert" with the one argument 5, even if a
    // plain `wait` is registered too.
    if (!two.empty() && automation.hasCommand(two)) {
        error = automation.runCommand(two, std::vector<std::string>(w.begin() + 2, w.end()), out);
    } else if (automation.hasCommand(cmd)) {
        error = automation.runCommand(cmd, std::vector<std::string>(w.begin() + 1, w.end()), out);
    } else {
        return "unknown command";
    }
    // Output is printed even when the command failed, and a newline is added only if it has none
    // at its end.
    if (!out.empty()) std::cout << out << (out.back() == '\n' ? "" : "\n");
    return error;
}

}  // namespace vorn
