/*
 * Formats printf-style messages and writes those at or above the current level to stderr, then to
 * an optional sink. The level and the abort switch are atomics read without locking, while one
 * mutex covers both outputs and the sink's replacement. checkFailed stands apart from that path:
 * it aborts or simply returns, as the switch says.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {

// Built on first use, so static initialisers elsewhere can already log.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
LogSink& sink() {
    static LogSink s;
    return s;
}
std::atomic<int> g_level{static_cast<int>(LogLevel::Info)};
#ifdef NDEBUG
std::atomic<bool> g_abortOnCheck{false};
#else
std::atomic<bool> g_abortOnCheck{true};
#endif

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "D";
        case LogLevel::Info:
            return "I";
        case LogLevel::Warn:
            return "W";
        case LogLevel::Error:
            return "E";
        default:
            return "?";
    }
}

}  // namespace

void logf(LogLevel level, const char* tag, const char* fmt, ...) {
    if (static_cast<int>(level) < g_level.load()) return;
    char stackBuf[1024];
    va_list args;
    va_start(args, fmt);
    // The first vsnprintf uses up args; formatting a long message again needs this copy.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, fmt, args);
    va_end(args);
    std::string text;
    if (n < 0) {
        text = fmt;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        text.assign(stackBuf, static_cast<size_t>(n));
    } else {
        // n excludes the terminator: 1023 characters fit the stack buffer, while 1024 need 1025
        // bytes here, trimmed afterwards.
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&text[0], text.size(), fmt, copy);
        text.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    std::lock_guard<std::mutex> lock(logMutex());
    std::fprintf(stderr, "%s [%s] %s\n", levelName(level), tag ? tag : "", text.c_str());
    // Runs under the non-recursive mutex, so a sink must not call setLogSink or log a message that
    // passes the level.
    if (sink()) sink()(level, tag ? tag : "", text);
}

void setLogLevel(LogLevel level) {
    g_level.store(static_cast<int>(level));
}
LogLevel logLevel() {
    return static_cast<LogLevel>(g_level.load());
}

// Matches exact lower-case names; on false, out keeps its value.
bool parseLogLevel(const std::string& text, LogLevel& out) {
    static const struct {
        const char* name;
        LogLevel level;
    } names[] = {{"debug", LogLevel::Debug},
                 {"info", LogLevel::Info},
                 {"warn", LogLevel::Warn},
                 {"error", LogLevel::Error},
                 {"off", LogLevel::Off}};
    for (const auto& n : names) {
        if (text == n.name) {
            out = n.level;
            return true;
        }
    }
    return false;
}

// An empty sink leaves stderr as the only output.
void setLogSink(LogSink s) {
    std::lock_guard<std::mutex> lock(logMutex());
    sink() = std::move(s);
}

void checkFailed() {
    if (g_abortOnCheck.load()) std::abort();
}
void setAbortOnCheck(bool abort) {
    g_abortOnCheck.store(abort);
}

}  // namespace engine
