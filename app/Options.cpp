/*
 * Turns the argument list into an Options value in one pass from left to right, and finds the
 * folder the program runs from. Parsing stops at the first problem and leaves the fields set so
 * far in place, so the result counts only when true comes back. An option given twice keeps its
 * last value.
 */
#include "app/Options.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "engine/Numbers.h"

namespace vorn {

bool parseOptions(int argc, char** argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next word whatever it looks like, and moves i past it so the loop does not
        // read it as an option.
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            dst = argv[++i];
            return true;
        };
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--demo") {
            out.demo = true;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
        } else if (a == "--resources") {
            if (!value(out.resources)) return false;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (a == "--host") {
            if (!value(out.host)) return false;
        } else if (a == "--log-level") {
            if (!value(out.logLevel)) return false;
        } else if (a == "--layout") {
            if (!value(out.layout)) return false;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (a == "--record") {
            if (!value(out.record)) return false;
        } else if (a == "--report-dir") {
            if (!value(out.reportDir)) return false;
        } else if (a == "--input-events") {
            if (!value(out.inputEvents)) return false;
        } else if (a == "--window-drawing") {
            if (!value(out.windowDrawing)) return false;
            // Checked here because Program::setUp only compares with software and accelerated: a
            // misspelt name would otherwise act as auto.
            if (out.windowDrawing != "auto" && out.windowDrawing != "software" &&
                out.windowDrawing != "accelerated") {
                error = "--window-drawing needs auto, software or accelerated";
                return false;
            }
        } else if (a == "--seed") {
            std::string s;
            if (!value(s)) return false;
            char* end = nullptr;
            unsigned long n = std::strtoul(s.c_str(), &end, 10);
            if (s.empty() || *end != '\0' || n > 0xffffffffUL) {
                error = "--seed needs a non-negative integer";
                return false;
            }
            out.seed = static_cast<unsigned>(n);
            // Tells an explicit "--seed 1" from the default 1, which a window replaces with a
            // random seed.
            out.seedGiven = true;
        } else if (a == "--connect-timeout" || a == "--total-timeout") {
            std::string s;
            if (!value(s)) return false;
            double seconds = 0;
            // Positive, and within a day: a time-out is a guard, not a wait.
            if (!engine::parseReal(s, 0.001, 86400, seconds)) {
                error = a + " needs a number of seconds from 0.001 to 86400";
                return false;
            }
            (a == "--connect-timeout" ? out.connectTimeout : out.totalTimeout) = seconds;
        } else if (a == "--help" || a == "-h") {
            // Help comes back the way a failure does: false, with the usage text as the message.
            error =
                "usage: vorn [--headless] [--script FILE] [--resources DIR] [--data-dir DIR] "
                "[--host URL] "
                "[--seed N] [--log-level debug|info|warn|error|off] [--layout NAME.csb "
                "--screenshot FILE.png] [--demo] [--connect-timeout S] [--total-timeout S] "
                "[--window-drawing auto|software|accelerated] [--record FILE] [--report-dir DIR]";
            return false;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Tested after the loop so the two options may come in either order.
    if (!out.layout.empty() && out.screenshot.empty()) {
        error = "--layout needs --screenshot FILE";
        return false;
    }
    return true;
}

std::string executableDir() {
    char buf[PATH_MAX];
    // readlink adds no terminator, so one byte of the buffer is kept for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // The fallback also ends in '/', since callers append names such as "Resources" directly.
    if (n <= 0) return "./";
    buf[n] = '\0';
    std::string p(buf);
    // The + 1 keeps the slash: "/opt/vorn/vorn" gives "/opt/vorn/".
    return p.substr(0, p.find_last_of('/') + 1);
}

}  // namespace vorn
