/*
 * Keeps the script of a run in one string and mirrors it to a file while one is open. Frames are
 * not written at once: step() counts equal ones, and line(), text(), openFile() and closeFile()
 * flush that count first, so the text keeps the order of events. Inputs pass through here on their
 * way to the engine, written first and then delivered. From its start the file holds the same
 * bytes as the string, so an offset in one is valid in the other; lineBefore() relies on that.
 */
#include "app/Recorder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/Log.h"

namespace vorn {

namespace fs = std::filesystem;

Recorder& Recorder::instance() {
    static Recorder* r = new Recorder;  // never freed: the window's last frames may still write
    return *r;
}

std::string Recorder::floatText(float v) {
    char buf[32];
    // Example: 1/60 as a float gives 0.0166666675, which reads back as the same float.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string Recorder::doubleText(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string Recorder::scriptSafeJson(const std::string& json) {
    std::string out;
    out.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        if (c == '\\' && i + 1 < json.size()) {
            if (json[i + 1] == '\\') {
                out += "\\u005c";
            } else {
                // An escape is copied as a pair, so the character after the backslash is not
                // examined by itself.
                out += c;
                out += json[i + 1];
            }
            ++i;
        } else if (c == '#') {
            out += "\\u0023";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Recorder::fileHash(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "";
    uint64_t h = 1469598103934665603ULL;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        for (size_t i = 0; i < n; ++i) {
            h ^= buf[i];
            h *= 1099511628211ULL;
        }
    }
    // fread() returns 0 at the end of the file and on an error alike; only ferror() tells them
    // apart, and it must be asked before fclose().
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return "";
    char out[20];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

bool Recorder::copyFolder(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) {
        error = "cannot create " + to + ": " + ec.message();
        return false;
    }
    if (!fs::exists(from, ec)) return true;  // nothing saved yet: an empty folder
    // Files of the same name in `to` are replaced; others already there stay.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot copy " + from + " to " + to + ": " + ec.message();
        return false;
    }
    return true;
}

// Frames still waiting are dropped, not written. pendingStep_ may keep its old value because it is
// read only while the count is above 0.
void Recorder::reset() {
    on_ = false;
    journal_.clear();
    lastStart_ = std::string::npos;
    if (file_.is_open()) file_.close();
    path_.clear();
    pendingCount_ = 0;
}

void Recorder::append(const std::string& text) {
    journal_ += text;
    journal_ += '\n';
    if (file_.is_open()) {
        file_ << text << '\n';
        file_.flush();
    }
}

void Recorder::write(const std::string& text) {
    // Taken before append(), while the journal's size is still the offset where the new line will
    // begin.
    lastStart_ = journal_.size();
    append(text);
}

void Recorder::flushSteps() {
    if (pendingCount_ == 0) return;
    // Three frames of 1/60 s become "step 0.0166666675 3"; a single one has no count, which `step`
    // reads as 1.
    std::string s = "step " + floatText(pendingStep_);
    if (pendingCount_ > 1) s += " " + std::to_string(pendingCount_);
    pendingCount_ = 0;
    write(s);
}

void Recorder::line(const std::string& text) {
    if (!on_) return;
    flushSteps();
    write(text);
}

void Recorder::lineBefore(const std::string& text) {
    if (!on_) return;
    if (pendingCount_ > 0) {
        // The frame running is the last of the waiting ones: those before it go first.
        uint64_t running = pendingCount_;
        pendingCount_ = running - 1;
        flushSteps();
        append(text);
        // With 5 frames waiting, "step DT 4" and then the text are written, and the running frame
        // waits on with pendingStep_ unchanged. A second call during the same frame lands after
        // the first text.
        pendingCount_ = 1;
        return;
    }
    if (lastStart_ == std::string::npos) {
        write(text);
        return;
    }
    // Before the last line, in the journal and in the file, which then gets its tail anew.
    size_t at = lastStart_;
    journal_.insert(at, text + "\n");
    // The last line has moved by the inserted text and its newline: from 40 to 51 for a text of 10
    // characters. A further call then goes between this text and the same last line, keeping the
    // order.
    lastStart_ = at + text.size() + 1;
    if (file_.is_open()) {
        file_.seekp(static_cast<std::streamoff>(at));
        // The journal has only grown, so rewriting from `at` covers all the old bytes and leaves
        // the stream at the end for the next append().
        file_.write(journal_.data() + at, static_cast<std::streamsize>(journal_.size() - at));
        file_.flush();
    }
}

void Recorder::step(float dt) {
    if (!on_) return;
    // The same bits: one line for a run of equal steps (a headless run's fixed ones). A line
    // holds at most a 32-bit count of frames, as `step` reads it.
    if (pendingCount_ > 0 && std::memcmp(&pendingStep_, &dt, sizeof dt) == 0 &&
        pendingCount_ < 2147483647ULL) {
        ++pendingCount_;
        return;
    }
    flushSteps();
    pendingStep_ = dt;
    pendingCount_ = 1;
}

void Recorder::touch(engine::TouchPhase phase, engine::Vec2 at) {
    const char* name = phase == engine::TouchPhase::Began   ? "down"
                       : phase == engine::TouchPhase::Moved ? "move"
                       : phase == engine::TouchPhase::Ended ? "up"
                                                            : "cancel";
    line(std::string("touch ") + name + " " + floatText(at.x) + " " + floatText(at.y));
    // Delivered even when recording is off, as line() alone checks that. Lines the event itself
    // causes follow the input's line.
    engine::Events::instance().touch(phase, at);
}

void Recorder::key(int code, bool down) {
    const char* phase = down ? "down" : "up";
    if (code == static_cast<int>(engine::KeyCode::Back)) {
        line(std::string("key back ") + phase);
    } else {
        line("key " + std::to_string(code) + " " + phase);
    }
    engine::Events::instance().key(code, down);
}

bool Recorder::wheel(engine::Vec2 at, float notches) {
    line("wheel " + floatText(at.x) + " " + floatText(at.y) + " " + floatText(notches));
    return engine::Events::instance().wheel(at, notches);
}

std::string Recorder::text() {
    // This may split a run of equal frames into two `step` lines, which replay the same.
    flushSteps();
    return journal_;
}

bool Recorder::openFile(const std::string& path) {
    flushSteps();
    file_.close();
    // Closing a stream that is not open sets its fail bit, which is cleared here.
    file_.clear();
    // Binary mode keeps each newline one byte, as the offsets in lineBefore() need.
    file_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file_) {
        VLOGE("Recorder", "cannot write the recording %s", path.c_str());
        return false;
    }
    path_ = path;
    file_ << journal_;
    file_.flush();
    VLOGI("Recorder", "recording to %s", path.c_str());
    return true;
}

void Recorder::closeFile(const std::string& tail) {
    if (!file_.is_open()) return;
    flushSteps();
    // The tail goes to the file only. The journal runs on without it, so a later openFile() or
    // text() has no ending in its middle.
    file_ << tail;
    file_.close();
    VLOGI("Recorder", "recording %s written", path_.c_str());
    path_.clear();
}

}  // namespace vorn
