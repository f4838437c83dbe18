/*
 * Small independent helpers for time, interpolation and text. Only night() reads anything beyond
 * its arguments; the two fillDataFormat overloads share one scanner and differ in the placeholder
 * letter.
 */
#include "Common/Helpers.h"

#include <cstdio>

#include "engine/Device.h"

bool night() {
    int hour = engine::Device::instance().localTime().tm_hour;
    // The range wraps past midnight, hence the "or": 23 passes the first test, 3 the second.
    return hour >= 20 || hour < 7;
}

std::string nowtime_day(long seconds) {
    long h = seconds / 3600;
    // For 3725 seconds, h = 1, m = 125 / 60 = 2 and r = 5, giving "01:02:05".
    long m = (seconds - 3600 * h) / 60;
    long r = seconds - 3600 * h - 60 * m;
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%02ld:%02ld:%02ld", h, m, r);
    return buf;
}

float lerp(float a, float b, float t) {
    return b * t + a * (1.0f - t);
}

std::vector<std::string> split(const std::string& text, char delimiter) {
    std::vector<std::string> out;
    size_t start = 0;
    // For "a,", start is 2 after the first piece, equal to the size, so no empty last piece is
    // added.
    while (start < text.size()) {
        size_t end = text.find(delimiter, start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

namespace {

// The one scanner behind both fillers: `kind` is the placeholder letter that takes `value`.
std::string fill(const std::string& format, char kind, const std::string& value) {
    std::string out;
    out.reserve(format.size() + value.size());
    bool filled = false;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        char next = format[i + 1];
        if (next == '%') {
            out += '%';
            ++i;
        } else if (next == kind && !filled) {
            // The value is appended whole and not scanned again, so a '%' inside it stays as it
            // is.
            out += value;
            filled = true;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string fillDataFormat(const std::string& format, const std::string& value) {
    return fill(format, 's', value);
}

std::string fillDataFormat(const std::string& format, int value) {
    return fill(format, 'd', std::to_string(value));
}
