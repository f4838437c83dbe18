#include "engine/Numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

// Whether the truncation of `v` lies within [lo, hi], tested in double precision against
// bounds that are exact powers of two (or their negatives), so the test itself is exact.
template <typename T>
bool fits(double v) {
    if (!std::isfinite(v)) return false;
    double t = std::trunc(v);
    // 2^(bits-1): the first value above the range; -2^(bits-1) is the range's lowest value.
    const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
    return t >= -limit && t < limit;
}

}  // namespace

bool truncToInt32(double v, int32_t& out) {
    if (!fits<int32_t>(v)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool truncToInt64(double v, int64_t& out) {
    if (!fits<int64_t>(v)) return false;
    out = static_cast<int64_t>(v);
    return true;
}

int64_t clampToInt64(double v, int64_t lo, int64_t hi, int64_t nanValue) {
    if (std::isnan(v)) return nanValue;
    if (v <= static_cast<double>(lo)) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    int64_t n = 0;
    if (!truncToInt64(v, n)) return v < 0 ? lo : hi;
    if (n < lo) return lo;
    if (n > hi) return hi;
    return n;
}

int32_t clampToInt32(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

bool isUsableTime(double t) {
    return std::isfinite(t) && t >= 0 && t <= kLatestTime;
}

bool parseInteger(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (i == text.size()) return false;
    for (size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0') return false;
    if (n < lo || n > hi) return false;
    out = n;
    return true;
}

bool parseReal(const std::string& text, double lo, double hi, double& out) {
    if (text.empty()) return false;
    // strtod also reads "inf", "nan" and hexadecimal floats; none of them is a decimal number.
    for (char c : text) {
        bool ok =
            (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!ok) return false;
    }
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace engine
