// Log: the engine's one log, with a tag per subsystem ("Files", "Layout", "Store", ...) and a
// level. Lines go to stderr as "<level> [<tag>] <text>", and to an optional sink that tests
// install to look at what was logged.
//
// Ownership and lifecycle: a process-wide context that exists from the first call on and is
// never freed. Thread: any; the sink is called under the log's lock, on the logging thread.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

// Writes one line if `level` is at or above the current level. `fmt` is printf-style and must
// be one of our own literals: data texts go in as "%s" arguments, never as the format.
void logf(LogLevel level, const char* tag, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// The level below which lines are dropped (default Info). Thread: any.
void setLogLevel(LogLevel level);
LogLevel logLevel();
// Parses "debug", "info", "warn", "error", "off"; returns false (and leaves `out`) otherwise.
bool parseLogLevel(const std::string& text, LogLevel& out);

// A sink sees every line that passes the level, after it was written to stderr; an empty
// function removes it. Thread: any.
using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& text)>;
void setLogSink(LogSink sink);

}  // namespace engine

#define VLOGD(tag, ...) ::engine::logf(::engine::LogLevel::Debug, tag, __VA_ARGS__)
#define VLOGI(tag, ...) ::engine::logf(::engine::LogLevel::Info, tag, __VA_ARGS__)
#define VLOGW(tag, ...) ::engine::logf(::engine::LogLevel::Warn, tag, __VA_ARGS__)
#define VLOGE(tag, ...) ::engine::logf(::engine::LogLevel::Error, tag, __VA_ARGS__)

// A programmer error: asserts in debug builds, and in every build logs the condition with
// the place and lets the caller return safely, e.g. `VCHECK(node, return false);`.
#define VCHECK(cond, ...)                                                                        \
    do {                                                                                         \
        if (!(cond)) {                                                                           \
            ::engine::logf(::engine::LogLevel::Error, "Check", "%s failed at %s:%d (%s)", #cond, \
                           __FILE__, __LINE__, __func__);                                        \
            ::engine::checkFailed();                                                             \
            __VA_ARGS__;                                                                         \
        }                                                                                        \
    } while (0)

namespace engine {
// Aborts in debug builds (NDEBUG unset) unless tests turned aborting off; returns otherwise.
void checkFailed();
// Tests that exercise programmer-error paths on purpose turn aborting off. Thread: any.
void setAbortOnCheck(bool abort);
}  // namespace engine
