/*
 * Turns the command line into a checked set of options and names the folder for a run that was
 * given none. Parsing walks the arguments once, left to right, filling a local copy; rules that
 * tie two options together are tested after the walk, so the order of the arguments does not
 * matter to them. The caller's options are assigned only once everything has passed, and the first
 * failure sets the error text. The number readers judge only the form of a text; ranges are left
 * to the parser.
 */
#include "Options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace sim {

namespace {

// The error text for HOURS spells this limit out, so the two must change together. At 60 frames a
// second it is 21.6 billion frames, more than 32 bits hold.
constexpr double kMaxHours = 100000;

// A finite decimal number, the whole text read.
bool readNumber(const std::string& text, double& out) {
    // Without this test an empty text would pass as 0: strtod stops at its start, which is also
    // its end.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so a value left by an earlier call
    // would refuse a good number.
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // "12h" fails because reading stops at the h, "1e999" by errno, and "inf" and "nan", which
    // strtod reads, by isfinite.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Digits only, within 64 bits.
bool readUnsigned(const std::string& text, uint64_t& out) {
    // The largest 64-bit value, 18446744073709551615, has 20 digits; a larger number of 20 digits
    // is caught by errno below.
    if (text.empty() || text.size() > 20) return false;
    // strtoull would also take leading spaces and a sign, and would turn "-1" into the largest
    // value.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (errno != 0) return false;
    out = v;
    return true;
}

}  // namespace

const char* Options::usage() {
    return "usage: vorn-sim HOURS [--strategy greedy|patient] [--seed N] [--out DIR]\n"
           "                [--away HOURS] [--script FILE [--checks]] [--resources DIR]\n"
           "                [--config FILE] [--sample SECONDS] [--progress auto|always|never]\n"
           "\n"
           "Plays HOURS of game time of the park's economy without drawing and writes\n"
           "DIR/sim.csv, DIR/money.png and DIR/smiles.png, and a summary on standard output\n"
           "and in DIR/summary.txt; its last line names DIR. Without --out, DIR is\n"
           "<temporary directory>/vorn-sim/<strategy>-<HOURS>h-seed<N> ($TMPDIR or /tmp).\n"
           "  --strategy  greedy: always plays, buys what pays back fastest (default);\n"
           "              patient: plays a few short sessions a day, away between them\n"
           "  --seed      seeds the only randomness (the patient player's session times), default "
           "1\n"
           "  --away      greedy only: leaves the park once a day for this many hours\n"
           "  --script    also writes the actions as a `vorn --headless` script, ending in\n"
           "              `expect` lines of the state the simulator ends in\n"
           "  --checks    the script also expects the money after every action\n"
           "  --resources the resource tree with res/*.csv (default: beside the program)\n"
           "  --config    the configuration init.json (default: host/vorn/android/ beside it)\n"
           "  --sample    game seconds between CSV rows (default: about 2000 rows a run)\n"
           "  --progress  progress bar on standard error: auto (only when it is a terminal and\n"
           "              the run takes longer than a second), always, never\n";
}

bool Options::parse(const std::vector<std::string>& args, Options& out, std::string& error) {
    Options o;
    bool haveHours = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as it stands, even one that starts with a dash, so that "--away
        // -3" reaches the range check. Advancing i here keeps the loop from reading the value
        // again as an option.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Help does not end the walk: a bad argument after it still fails. It only waives the
            // missing HOURS.
            o.help = true;
        } else if (a == "--strategy") {
            if (!value(v)) return false;
            if (v != "greedy" && v != "patient") {
                error = "unknown strategy \"" + v + "\" (greedy, patient)";
                return false;
            }
            o.strategy = v;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!readUnsigned(v, o.seed)) {
                error = "--seed needs a whole number from 0, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--out") {
            if (!value(o.outDir)) return false;
            // An empty outDir stands for the default folder, so an empty name given on purpose is
            // refused.
            if (o.outDir.empty()) {
                error = "--out needs a directory";
                return false;
            }
        } else if (a == "--away") {
            if (!value(v)) return false;
            if (!readNumber(v, o.awayHours) || o.awayHours < 0 || o.awayHours >= 24) {
                error = "--away needs hours from 0 to below 24, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--script") {
            if (!value(o.scriptFile)) return false;
        } else if (a == "--checks") {
            o.scriptChecks = true;
        } else if (a == "--resources") {
            if (!value(o.resources)) return false;
        } else if (a == "--config") {
            if (!value(o.config)) return false;
        } else if (a == "--sample") {
            if (!value(v)) return false;
            // 0 is refused because in the options it means that the interval is chosen from HOURS.
            if (!readNumber(v, o.sampleSeconds) || o.sampleSeconds <= 0) {
                error = "--sample needs seconds above 0, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--progress") {
            if (!value(v)) return false;
            if (v == "auto") {
                o.progress = ProgressMode::Auto;
            } else if (v == "always") {
                o.progress = ProgressMode::Always;
            } else if (v == "never") {
                o.progress = ProgressMode::Never;
            } else {
                error = "--progress is auto, always or never, not \"" + v + "\"";
                return false;
            }
        } else if (!a.empty() && a[0] == '-' && !(a.size() > 1 && (a[1] == '.' || isdigit(a[1])))) {
            // A dash followed by a digit or a point does not come here but is read as HOURS, so
            // "-5" is told the allowed range; a lone "-" ends here.
            error = "unknown option " + a;
            return false;
        } else if (!haveHours) {
            if (!readNumber(a, o.hours) || o.hours <= 0 || o.hours > kMaxHours) {
                error = "HOURS must be a number above 0 and at most 100000, not \"" + a + "\"";
                return false;
            }
            haveHours = true;
        } else {
            error = "one HOURS only (\"" + a + "\" is a second)";
            return false;
        }
    }
    if (!haveHours && !o.help) {
        error = "HOURS is missing";
        return false;
    }
    if (o.scriptChecks && o.scriptFile.empty()) {
        error = "--checks needs --script";
        return false;
    }
    // An explicit "--away 0" passes with the patient player, since it asks for no absence.
    if (o.awayHours > 0 && o.strategy != "greedy") {
        error = "--away is for the greedy player (the patient one is away between sessions)";
        return false;
    }
    out = o;
    return true;
}

std::string Options::defaultOutDir() const {
    // The error_code overload reports a missing temporary directory without throwing, so the
    // fallback can apply.
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec || tmp.empty()) tmp = "/tmp";
    std::ostringstream name;
    // The stream prints hours with up to six significant digits: 24 gives "greedy-24h-seed1", 2.5
    // gives "greedy-2.5h-seed1". The path is only composed here, not created.
    name << strategy << "-" << hours << "h-seed" << seed;
    return (tmp / "vorn-sim" / name.str()).string();
}

}  // namespace sim
