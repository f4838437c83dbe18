// GameLog: the game's assertion and trace lines, on top of the engine log.
//
// A failed game assertion is not fatal: it writes "Assert failed: <message>" and then an error
// line "<file> function:<function> line:<line>", and the caller goes on with a safe value. The
// file is a short label chosen by the caller ("Define", "GameManager",
// "Classes/System/Data/MasterData"), not the compiler's path, so the lines read the same on
// every build machine. Lifecycle handlers write a debug trace "f=<function> l=<line>".
//
// No state of its own; any thread (the engine log is thread-safe).
#pragma once

#include "engine/Log.h"

namespace game {

// Writes the two assertion lines (tag "Assert", level Error).
void assertFailed(const char* file, const char* function, int line, const char* message);

}  // namespace game

// Reports a failed assertion with the calling function and line.
#define GAME_ASSERT_FAIL(file, message) ::game::assertFailed(file, __func__, __LINE__, message)

// Reports `message` when `cond` does not hold; evaluates to nothing else.
#define GAME_ASSERT(cond, file, message)                                      \
    do {                                                                      \
        if (!(cond)) ::game::assertFailed(file, __func__, __LINE__, message); \
    } while (0)

// The lifecycle trace "f=<function> l=<line>" (tag "Trace", level Debug).
#define GAME_TRACE() VLOGD("Trace", "f=%s l=%d", __func__, __LINE__)
