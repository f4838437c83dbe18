#include "Common/BigNumber.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Common/GameLog.h"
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

}  // namespace

const cpp_int& bigBound() {
    static const cpp_int bound = thousandPower(static_cast<int>(unitLetters.size()) + 1) - 1;
    return bound;
}

const cpp_dec_float_50& beyondBound() {
    static const cpp_dec_float_50 beyond = boost::multiprecision::pow(
        cpp_dec_float_50(1000), static_cast<int>(unitLetters.size()) + 1);
    return beyond;
}

cpp_int clampToBound(cpp_int x) {
    const cpp_int& bound = bigBound();
    // The negative bound kept too: every bounded addition compares with it.
    static const cpp_int lowest = -bigBound();
    if (x > bound) return bound;
    if (x < lowest) return lowest;
    return x;
}

cpp_int addBounded(const cpp_int& a, const cpp_int& b) {
    return clampToBound(a + b);
}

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
    // Beyond the bound the text would have as many digits as the exponent says (millions for
    // a runaway power): the bound is the answer, without printing them.
    if (x >= beyondBound() || x <= -beyondBound()) {
        VLOGW("BigNumber", "decimal float %s is beyond the bound of %d digits, using the bound",
              x.str(6).c_str(), kBigBoundDigits);
        return x > 0 ? bigBound() : cpp_int(-bigBound());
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

StoredBig parseStoredBig(const std::string& text, cpp_int& out) {
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i == text.size()) return StoredBig::NotANumber;
    for (size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return StoredBig::NotANumber;
    }
    size_t first = text.find_first_not_of('0', i);
    size_t digits = first == std::string::npos ? 0 : text.size() - first;
    bool negative = i == 1;
    if (digits > static_cast<size_t>(kBigBoundDigits)) {
        out = negative ? cpp_int(-bigBound()) : bigBound();
        return StoredBig::AboveBound;
    }
    cpp_int value;
    parseDecimal(text, value);
    if (value > bigBound() || value < -bigBound()) {
        out = negative ? cpp_int(-bigBound()) : bigBound();
        return StoredBig::AboveBound;
    }
    out = value;
    return StoredBig::Ok;
}

namespace {

// The display of a value from its decimal digits (no sign, no leading zeros). The number part
// is what the single-precision rule gives: v = the top two groups / 1000 (or the value itself
// below 1000), written with six significant digits and cut to four characters, ".0" or ".00"
// added to a whole v, three-figure values truncated. Since v has at most three decimals and
// a float holds them exactly enough for six significant digits, that text is a pure function
// of the leading digits, formed here directly from them: one pass over the digits at any size.
// Up to 1000^30 only the first six digits are read (and `n`, the count).
std::string separateDigits(const char* digits, size_t n) {
    const size_t units = unitLetters.size();
    if (n > 3 * (units + 1)) {
        // 1000^30 and above: no letter beyond "Z"; the digits in front carry the extra
        // thousands.
        std::string out(digits, n - 3 * units);
        out += unitLetters.back();
        return out;
    }
    // At most "123" + "." + two decimals + a letter: the text is made in place.
    char out[8];
    size_t len = 0;
    if (n <= 3) {
        // 123, 42.0, 7.00
        for (size_t i = 0; i < n; ++i) out[len++] = digits[i];
        if (n < 3) {
            out[len++] = '.';
            out[len++] = '0';
            if (n == 1) out[len++] = '0';
        }
        return std::string(out, len);
    }
    const size_t lead = (n - 1) % 3 + 1;
    const char* d = digits + lead;  // the three decimals
    for (size_t i = 0; i < lead; ++i) out[len++] = digits[i];
    if (lead == 2) {
        // 12.3 (a whole 12 is written 12.0, and 12.05 is cut to 12.0)
        out[len++] = '.';
        out[len++] = d[0];
    } else if (lead == 1) {
        // 1.23, 1.2 (trailing zeros of the decimals dropped), 1.00 (whole)
        out[len++] = '.';
        if (d[0] == '0' && d[1] == '0' && d[2] == '0') {
            out[len++] = '0';
            out[len++] = '0';
        } else {
            out[len++] = d[0];
            if (d[1] != '0' || d[2] != '0') out[len++] = d[1];
        }
    }
    out[len++] = *unitLetters[(n - 1) / 3 - 1];  // every letter is one character
    return std::string(out, len);
}

// The number of decimal digits of a magnitude below 2^128 and its first six of them (fewer
// when it has fewer) in `lead`: all that the display reads. The park's money and takings mostly
// lie below 2^128, and read from two machine words they cost one division instead of the
// general conversion.
size_t leadingDigits(unsigned __int128 v, char* lead) {
    using u128 = unsigned __int128;
    // 10^0 .. 10^38; 2^128 is about 3.4 * 10^38.
    static const std::array<u128, 39> powers = [] {
        std::array<u128, 39> p{};
        p[0] = 1;
        for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
        return p;
    }();
    // The count from the bit length (1233 / 4096 is just above log10 2), then one comparison.
    size_t n = 1;
    if (v != 0) {
        const uint64_t high = static_cast<uint64_t>(v >> 64);
        const int bits = high != 0 ? 128 - __builtin_clzll(high)
                                   : 64 - __builtin_clzll(static_cast<uint64_t>(v));
        const size_t t = static_cast<size_t>(bits * 1233) >> 12;
        n = v >= powers[t] ? t + 1 : t;
    }
    uint64_t top = static_cast<uint64_t>(n > 6 ? v / powers[n - 6] : v);
    // The first min(n, 6) digits, written from the last.
    char* end = lead + (n > 6 ? 6 : n);
    do {
        *--end = static_cast<char>('0' + top % 10);
        top /= 10;
    } while (end != lead);
    return n;
}

}  // namespace

bool fitsU128(const cpp_int& value, unsigned __int128& out) {
    static_assert(sizeof(boost::multiprecision::limb_type) == 8, "the limbs are 64 bits");
    const auto& b = value.backend();
    if (value.sign() < 0 || b.size() > 2) return false;
    unsigned __int128 v = 0;
    for (size_t i = b.size(); i-- > 0;)
        v = (v << 64) | static_cast<unsigned __int128>(b.limbs()[i]);
    out = v;
    return true;
}

std::string numSeparate(const cpp_int& input) {
    unsigned __int128 v = 0;
    if (fitsU128(input, v) || fitsU128(-input, v)) {
        char digits[6];
        const size_t n = leadingDigits(v, digits);
        if (input.sign() < 0) return "-" + separateDigits(digits, n);
        return separateDigits(digits, n);
    }
    const std::string text = input.str();
    if (!text.empty() && text[0] == '-')
        return "-" + separateDigits(text.data() + 1, text.size() - 1);
    return separateDigits(text.data(), text.size());
}
