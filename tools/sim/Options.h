// Options: what one run of the balance simulator is asked to do, read from its command line.
//
//   vorn-sim HOURS [--strategy greedy|patient] [--seed N] [--out DIR] [--away HOURS]
//            [--script FILE [--checks]] [--resources DIR] [--config FILE] [--sample SECONDS]
//            [--progress auto|always|never]
//
// HOURS is game time (a decimal number above 0, at most 100 000). parse() never exits and
// never prints: it fills the options or says what is wrong, and main() prints the usage and
// exits with status 2. A value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

enum class ProgressMode { Auto, Always, Never };

struct Options {
    double hours = 0;
    std::string strategy = "greedy";
    uint64_t seed = 1;
    // Where the CSV, the plots and the summary go. Empty: defaultOutDir().
    std::string outDir;
    // Greedy only: once a day the player leaves the park for this many hours (0: never).
    double awayHours = 0;
    // Where the actions are written as a headless script (empty: nowhere), and whether the
    // script checks the money after every action (to find where a game and the simulator part).
    std::string scriptFile;
    bool scriptChecks = false;
    // The resource tree with the tables ("res/house.csv" ...), and the configuration file.
    // Empty: the build tree's copies beside the program.
    std::string resources;
    std::string config;
    // Seconds of game time between two rows of the CSV (0: chosen from HOURS).
    double sampleSeconds = 0;
    ProgressMode progress = ProgressMode::Auto;
    bool help = false;

    // Parses argv[1..]; false with `error` set when an argument is unknown, missing its value
    // or out of range.
    static bool parse(const std::vector<std::string>& args, Options& out, std::string& error);
    static const char* usage();
    // The folder a run without --out writes into, so that it never fills the current directory
    // (a checkout): <temporary directory>/vorn-sim/<strategy>-<hours>h-seed<seed>.
    std::string defaultOutDir() const;
};

}  // namespace sim
