// What every fuzz target shares: a quiet log, checks that log instead of aborting (a failed
// check is the program's own guard firing on hostile input, which the target then goes on
// with), the source tree's authored resources behind the game's search paths, and a way to
// state a property: VORN_FUZZ_EXPECT traps, so libFuzzer keeps the input that broke it.
//
// Each fuzz target is one libFuzzer executable (tests/fuzz/CMakeLists.txt); this header is
// included by each of them once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Files.h"
#include "engine/Log.h"

#define VORN_FUZZ_EXPECT(cond)                                                                 \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            std::fprintf(stderr, "property failed at %s:%d: %s\n", __FILE__, __LINE__, #cond); \
            __builtin_trap();                                                                  \
        }                                                                                      \
    } while (0)

namespace fuzz {

inline void quiet() {
    engine::setLogLevel(engine::LogLevel::Off);
    engine::setAbortOnCheck(false);
}

// The authored resources of the source tree (layouts and tables) under the game's search
// paths; VORN_FUZZ_RESOURCES overrides the directory.
inline void useSourceResources() {
    const char* env = std::getenv("VORN_FUZZ_RESOURCES");
    engine::Files& files = engine::Files::instance();
    files.setResourceRoot(env && *env ? env : VORN_FUZZ_SOURCE_RESOURCES);
    files.setSearchPaths({"res", "res/img", "fonts", "sound", "res/img/common", "res/img/stage",
                          "res/img/human", "res/img/attraction"});
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A 32-bit hash of the input (FNV-1a), to pick values that vary with it.
inline uint32_t hash(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

}  // namespace fuzz
