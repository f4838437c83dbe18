// Config: the program's settings that the game reads: where the static file host is, whether
// the program runs headless, the start-up's network time-outs. The program fills it from its
// command line and environment at start-up, before the application starts.
//
// Ownership and lifecycle: one process-wide context, `Config::instance()`, filled once by
// main() and read afterwards. Main thread only.
#pragma once

#include <string>

namespace engine {

struct Config {
    static Config& instance();

    // The base URL under which the host's files lie, ending in '/': the configuration is
    // `host + "vorn/android/init.json"`.
    std::string host;
    bool headless = false;
    unsigned seed = 1;
    // Seconds the start-up's requests (the clock check and the configuration download) may
    // take to connect, and in all: a host that trickles its answer or never sends one leads
    // to the cached copy (or the retry alert) once the total has passed.
    double connectTimeout = 20;
    double totalTimeout = 25;
};

}  // namespace engine
