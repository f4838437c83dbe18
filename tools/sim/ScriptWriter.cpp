/*
 * Writes script lines while holding back waiting time in pending_. Touches, commands and comments
 * flush it first, which keeps the frames ahead of the action they precede.
 */
#include "ScriptWriter.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {
// A frames command takes at most a 32-bit count.
constexpr int64_t kMaxFramesLine = 2147483647;

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

void ScriptWriter::frames(int64_t n) {
    if (n > 0) pending_ += n;
}

void ScriptWriter::flush() {
    // 3000000000 frames become two lines, 2147483647 and 852516353.
    while (pending_ > 0) {
        const int64_t n = std::min(pending_, kMaxFramesLine);
        out_ << "frames " << n << "\n";
        pending_ -= n;
    }
}

void ScriptWriter::touch(double x, double y) {
    flush();
    out_ << "touch down " << number(x) << " " << number(y) << "\n";
    out_ << "touch up " << number(x) << " " << number(y) << "\n";
}

void ScriptWriter::command(const std::string& line) {
    flush();
    out_ << line << "\n";
}

void ScriptWriter::comment(const std::string& text) {
    flush();
    out_ << "# " << text << "\n";
}

}  // namespace sim
