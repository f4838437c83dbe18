#include "BigNumber.h"

#include <cmath>
#include <cstdio>

#include "GameLog.h"
#include "engine/Log.h"

namespace {

int clampExponent(int e) {
    if (e > kMaxThousandsExponent) {
        VLOGW("BigNumber", "exponent %d above %d, clamped", e, kMaxThousandsExponent);
        return kMaxThousandsExponent;
    }
    return e;
}

cpp_int thousandPower(int e) {
    return e > 0 ? boost::multiprecision::pow(cpp_int(1000), static_cast<unsigned>(e)) : cpp_int(1);
}

// 1000^30, where the unit table runs out.
const cpp_int& unitLimit() {
    static const cpp_int limit = thousandPower(static_cast<int>(unitLetters.size()) + 1);
    return limit;
}

}  // namespace

cpp_int getConvertCppint(double m, int e) {
    if (!std::isfinite(m)) {
        VLOGW("BigNumber", "mantissa is not a finite number, using 0");
        return 0;
    }
    e = clampExponent(e);
    if (e > 0) {
        m *= 1000.0;
        --e;
    }
    // The truncated mantissa is converted exactly (a double that is whole is exact in cpp_int),
    // which is the same as going through 64 bits for every mantissa that fits there, and stays
    // defined for those that do not.
    double whole = std::trunc(m);
    if (!std::isfinite(whole)) {
        VLOGW("BigNumber", "mantissa overflowed, using 0");
        return 0;
    }
    cpp_int result(whole);
    if (e > 0) result *= thousandPower(e);
    return result;
}

cpp_dec_float_50 getConvertCppDecFloat(double m, int e) {
    if (!std::isfinite(m)) {
        VLOGW("BigNumber", "mantissa is not a finite number, using 0");
        return 0;
    }
    e = clampExponent(e);
    cpp_dec_float_50 result(m);
    for (int i = 0; i < e; ++i) result *= 1000;
    return result;
}

cpp_int decFloatToCppint(const cpp_dec_float_50& x) {
    if (!(boost::multiprecision::isfinite)(x)) {
        VLOGW("BigNumber", "decimal float is not finite, using 0");
        return 0;
    }
    // floor() gives an expression: it has to become a number before it can be printed.
    cpp_dec_float_50 floored = boost::multiprecision::floor(x);
    std::string text = floored.str(0, std::ios_base::fixed);
    size_t point = text.find('.');
    if (point != std::string::npos) text.resize(point);
    cpp_int out;
    if (!parseDecimal(text, out)) {
        VLOGE("BigNumber", "cannot read the floor of a decimal float: %s", text.c_str());
        return 0;
    }
    return out;
}

std::string to_string_int(int n) {
    return std::to_string(n);
}

std::string to_string_big(const cpp_int& n) {
    return n.str();
}

bool parseDecimal(const std::string& text, cpp_int& out) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i == text.size()) return false;
    for (size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    // cpp_int reads a leading 0 as octal: hand it the digits without their leading zeros.
    size_t first = text.find_first_not_of('0', i);
    if (first == std::string::npos) {
        out = 0;
        return true;
    }
    cpp_int value(text.substr(first));
    out = negative ? cpp_int(-value) : value;
    return true;
}

std::string numSeparate(const cpp_int& input) {
    if (input < 0) return "-" + numSeparate(cpp_int(-input));
    if (input >= unitLimit()) {
        // No letter beyond "Z": keep it and let the digits in front carry the extra thousands.
        cpp_int lead = input / thousandPower(static_cast<int>(unitLetters.size()));
        return lead.str() + unitLetters.back();
    }

    cpp_int value = input;
    float v = static_cast<float>(static_cast<int>(value % 1000));
    int u = -1;
    while (value / 1000 > 0) {
        cpp_int before = value;
        value /= 1000;
        ++u;
        // `before` is the last value below one million: its leading group with three decimals.
        if (value / 1000 == 0) v = static_cast<float>(static_cast<int>(before)) / 1000.0f;
    }

    int digits = static_cast<int>(to_string_int(static_cast<int>(v)).size());
    char buf[32];
    std::string number;
    if (digits == 3) {
        std::snprintf(buf, sizeof(buf), "%g", static_cast<double>(std::trunc(v)));
        number = buf;
    } else if (digits == 2 || digits == 1) {
        std::snprintf(buf, sizeof(buf), "%g", static_cast<double>(v));
        std::string full = buf;
        number = full.substr(0, 4);
        if (static_cast<int>(full.size()) == digits) number += digits == 2 ? ".0" : ".00";
    } else {
        GAME_ASSERT_FAIL("BigNumber", "NG");
    }
    if (u >= 0) number += unitLetters[static_cast<size_t>(u)];
    return number;
}
