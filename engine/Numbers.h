// Numbers: range-checked conversions of doubles to integers. Converting a double whose value
// does not fit the integer type (NaN, an infinity, 1e308) is undefined behaviour in C++; every
// conversion of a time or of a number read from outside (a script, a setting) goes through
// these instead of a cast.
//
// Free functions without state; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// `v` truncated toward zero into `out`; false (and `out` untouched) for NaN, infinities and
// values whose truncation lies outside the type.
bool truncToInt32(double v, int32_t& out);
bool truncToInt64(double v, int64_t& out);

// `v` truncated toward zero and held within [lo, hi]; NaN gives `nanValue`.
int64_t clampToInt64(double v, int64_t lo, int64_t hi, int64_t nanValue);

// `v` held within the 32-bit range (for times and counters stored as 32-bit integers).
int32_t clampToInt32(int64_t v);

// The latest time the game accepts, in seconds since 1970: 9999-12-31 23:59:59 UTC. Later
// clock values (and earlier ones than 1970) are not times the game can compute with.
constexpr double kLatestTime = 253402300799.0;
// Whether `t` (seconds since 1970) is a usable point in time: finite, in [0, kLatestTime].
bool isUsableTime(double t);

// Parses a whole decimal number (optional sign, digits, nothing else) within [lo, hi]; false
// for anything else, an overflow included.
bool parseInteger(const std::string& text, int64_t lo, int64_t hi, int64_t& out);
// Parses a finite decimal number (strtod's syntax, no trailing characters) within [lo, hi];
// false for NaN, infinities and anything outside.
bool parseReal(const std::string& text, double lo, double hi, double& out);

}  // namespace engine
