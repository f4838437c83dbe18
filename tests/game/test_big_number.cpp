// Big numbers: the mantissa/exponent conversions, the float-to-integer rule and the display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Common/BigNumber.h"
#include "test_game_support.h"

namespace {

// Exact integer power, so expected values carry no rounding. thousands(k) for k from 1 to 29 is
// the smallest value shown with unitLetters[k - 1]: thousands(3) is 1000000000 and reads "1.00G"
// with unitLetters[2].
cpp_int thousands(unsigned e) {
    return boost::multiprecision::pow(cpp_int(1000), e);
}
// Counts decimal digits instead of unit steps: tens(n) has n + 1 digits, and tens(n) - 1 is n
// nines, the last value before the text gains a digit.
cpp_int tens(unsigned e) {
    return boost::multiprecision::pow(cpp_int(10), e);
}

TEST(NumSeparate, WorkedTable) {
    struct Case {
        cpp_int value;
        const char* text;
    };
    // Fractions are cut, not rounded (1999 gives "1.99K"), and zeros are padded when nothing
    // follows the whole part: 1000 gives "1.00K", while 1200 stays "1.2K".
    const Case cases[] = {
        {0, "0.00"},        {7, "7.00"},        {42, "42.0"},        {999, "999"},
        {1000, "1.00K"},    {1020, "1.02K"},    {1200, "1.2K"},      {1234, "1.23K"},
        {1999, "1.99K"},    {12000, "12.0K"},   {12345, "12.3K"},    {123456, "123K"},
        {1234567, "1.23M"}, {tens(9), "1.00G"}, {tens(15), "1.00A"}, {tens(33), "1.00G"},
    };
    for (const Case& c : cases) EXPECT_EQ(numSeparate(c.value), c.text) << c.value;
}

TEST(NumSeparate, BoundariesTruncateAndDropTrailingZerosOfFractions) {
    struct Case {
        cpp_int value;
        const char* text;
    };
    // 1001 and 1100 show the difference between cutting and dropping: 1.001 keeps its first four
    // characters, "1.00", but 1.1 has no further digits and stays "1.1". The values one below a
    // power check that nothing rounds up into the next unit, as 999999 would to "1.00M".
    const Case cases[] = {
        {999999, "999K"},
        {1000000, "1.00M"},
        {1100, "1.1K"},
        {10100, "10.1K"},
        {100000, "100K"},
        {10, "10.0"},
        {100, "100"},
        {1001, "1.00K"},
        {9999, "9.99K"},
        {10000, "10.0K"},
        {99999, "99.9K"},
        {999999999, "999M"},
        {thousands(3), "1.00G"},
        {thousands(11), "1.00G"},
        {thousands(13), "1.00U"},
        {thousands(24), "1.00U"},
        {thousands(29) - 1, "999Y"},
        {thousands(29), "1.00Z"},
        {cpp_int(1500) * thousands(4), "1.5A"},
    };
    for (const Case& c : cases) EXPECT_EQ(numSeparate(c.value), c.text) << c.value;
}

TEST(NumSeparate, BeyondTheUnitTableKeepsZAndGrowsTheDigits) {
    // The last letter covers 1000^29, so 1000^30 is 1000 of it. Past that point the number in
    // front grows instead of the unit, and the + 5 in the next case vanishes in the cut.
    EXPECT_EQ(numSeparate(thousands(30)), "1000Z");
    EXPECT_EQ(numSeparate(thousands(30) * 12 + 5), "12000Z");
    EXPECT_EQ(numSeparate(thousands(31)), "1000000Z");
    EXPECT_EQ(numSeparate(thousands(30) - 1), "999Z");
}

// The same leading digits read the same at every unit, whatever digits follow them.
TEST(NumSeparate, EveryUnitShowsItsLeadingDigits) {
    struct Case {
        unsigned lead;  // the value below 1000000 that the top two groups make
        const char* figures;
    };
    const Case cases[] = {{1234, "1.23"},  {1501, "1.50"},  {1500, "1.5"},   {1000, "1.00"},
                          {98765, "98.7"}, {40000, "40.0"}, {987654, "987"}, {100999, "100"}};
    for (unsigned u = 0; u < unitLetters.size(); ++u) {
        for (const Case& c : cases) {
            // With u = 0 the lead is the value itself, 1234 or "1.23K". Each further step
            // multiplies by 1000 and moves one letter on, so unitLetters[u] fits every lead from
            // 1000 to 999999.
            cpp_int value = cpp_int(c.lead) * thousands(u);
            EXPECT_EQ(numSeparate(value), std::string(c.figures) + unitLetters[u]) << value;
            // Adds the largest amount that leaves the top two groups unchanged: for lead 1234 and
            // u = 1 the value goes from 1234000 to 1234999 and must still read "1.23M". At u = 0
            // it adds nothing.
            EXPECT_EQ(numSeparate(value + thousands(u) - 1),
                      std::string(c.figures) + unitLetters[u])
                << "digits below the shown figures are cut off, unit " << u;
        }
    }
}

// The display rule as its steps read, in single precision: v is the last value below one
// million divided by 1000 (or the value itself below 1000), written with six significant
// digits; three integer digits are truncated, one or two keep the first four characters and a
// whole v gets ".00" or ".0".
std::string floatRule(unsigned value) {
    // Final for values below 1000. From 1000 up it is a placeholder that the loop replaces: 1234
    // starts as 234 and ends as 1.234.
    float v = static_cast<float>(value % 1000);
    int u = -1;
    // Runs once for inputs from 1000 to 999999 and not at all below that. For 123456, b becomes
    // 123, u becomes 0 and v becomes 123.456.
    for (unsigned b = value; b / 1000 > 0;) {
        unsigned before = b;
        b /= 1000;
        ++u;
        if (b / 1000 == 0) v = static_cast<float>(static_cast<int>(before)) / 1000.0f;
    }
    // Counts the digits of the whole part. Zero is written "0" and counts as one digit, which is
    // how 0 comes out as "0.00".
    int d = static_cast<int>(std::to_string(static_cast<int>(v)).size());
    char buf[32];
    std::string out;
    // Truncating before printing matters here: "%g" would write 123.456 in full, and this branch
    // does no cutting of its own.
    if (d == 3) {
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(std::trunc(v)));
        out = buf;
    } else {
        // "%g" drops trailing zeros, so 1.5 prints as "1.5" and 40 as "40". The cut to four
        // characters then turns 12.345 into "12.3" and leaves shorter texts alone.
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        std::string full = buf;
        out = full.substr(0, 4);
        // A text as long as the whole part has no decimal point, so it gets its zeros here: "40"
        // becomes "40.0" and "7" becomes "7.00".
        if (static_cast<int>(full.size()) == d) out += d == 2 ? ".0" : ".00";
    }
    return u >= 0 ? out + unitLetters[static_cast<size_t>(u)] : out;
}

// Every value below one million, and so every leading pattern a larger value can show.
TEST(NumSeparate, EveryValueBelowAMillionFollowsTheSinglePrecisionRule) {
    int wrong = 0;
    // Stops after ten mismatches, so a broken rule does not flood the output with up to a million
    // failures.
    for (unsigned value = 0; value < 1000000 && wrong < 10; ++value) {
        std::string expected = floatRule(value);
        if (numSeparate(cpp_int(value)) != expected) {
            ADD_FAILURE() << value << ": " << numSeparate(cpp_int(value)) << ", expected "
                          << expected;
            ++wrong;
        }
    }
}

// Values of many thousand digits (a money text grown over years, or written into the save by
// hand) are shown whole in front of "Z".
TEST(NumSeparate, HugeValuesKeepEveryLeadingDigit) {
    for (unsigned digits : {20000u, 100000u}) {
        cpp_int value = cpp_int(123) * tens(digits - 3) + 45;
        // Z stands for 10^87, so 87 of the digits after "123" are cut, and the 45 with them. For
        // 20000 digits, 19910 zeros remain.
        std::string expected = "123" + std::string(digits - 3 - 87, '0') + "Z";
        EXPECT_EQ(numSeparate(value), expected) << digits;
        EXPECT_EQ(numSeparate(-value), "-" + expected) << digits;
    }
}

// Values up to two machine words are written from the words themselves, larger ones through
// their decimal text: both sides of each word boundary read by the same rule.
TEST(NumSeparate, ValuesAroundTheMachineWordBoundariesReadByTheirDigits) {
    const cpp_int two64 = cpp_int(1) << 64, two128 = cpp_int(1) << 128;
    struct Case {
        cpp_int value;
        const char* text;
    };
    // 2^64 is about 18.4 x 10^18 and 2^128 about 340 x 10^36, so one step across either boundary
    // must not change the text. The powers of ten beside them do change the digits or the unit.
    const Case cases[] = {
        {tens(19) - 1, "9.99B"}, {tens(19), "10.0B"},  {two64 - 1, "18.4B"},
        {two64, "18.4B"},        {two64 + 1, "18.4B"}, {tens(38) - 1, "99.9H"},
        {tens(38), "100H"},      {two128 - 1, "340H"}, {two128, "340H"},
        {two128 + 1, "340H"},    {tens(39), "1.00U"},  {tens(19) * 1000 + 7, "10.0C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numSeparate(c.value), c.text) << c.value;
        EXPECT_EQ(numSeparate(-c.value), std::string("-") + c.text) << -c.value;
    }
}

// The sign goes in front of the magnitude's text, so the cut is toward zero: -1234 reads "-1.23K",
// not "-1.24K".
TEST(NumSeparate, NegativeValuesGetALeadingMinus) {
    EXPECT_EQ(numSeparate(-1234), "-1.23K");
    EXPECT_EQ(numSeparate(-7), "-7.00");
    EXPECT_EQ(numSeparate(-thousands(30)), "-1000Z");
}

TEST(NumSeparate, UnitTableHasItsRepeatedLetters) {
    // An assertion that ends the test, because the fixed indexes below would run past a shorter
    // table. Letters repeat, so a text does not identify its value: 1000^3 and 1000^11 both read
    // "1.00G".
    ASSERT_EQ(unitLetters.size(), 29u);
    EXPECT_STREQ(unitLetters[0], "K");
    EXPECT_STREQ(unitLetters[4], "A");
    EXPECT_STREQ(unitLetters[10], "G");
    EXPECT_STREQ(unitLetters[12], "U");
    EXPECT_STREQ(unitLetters[23], "U");
    EXPECT_STREQ(unitLetters[28], "Z");
    for (const char* letter : unitLetters) {
        EXPECT_STRNE(letter, "O");
        EXPECT_STRNE(letter, "I");
    }
}

TEST(GetConvertCppint, ExamplesAndExponentRules) {
    struct Case {
        double m;
        int e;
        cpp_int expected;
    };
    // The scaling comes before the cut, so 0.5 with exponent 1 gives 500, not 0. Exponents of zero
    // or less leave the mantissa unscaled (3 with -1 stays 3), and negative results are cut toward
    // zero.
    const Case cases[] = {
        {1.5, 2, 1500000},
        {1.2345, 1, 1234},
        {2.75, 0, 2},
        {3, -1, 3},
        {0.5, 0, 0},
        {0.5, 1, 500},
        {1.0009, 1, 1000},
        {7, 1, 7000},
        {999.9999, 0, 999},
        {1.5, 10, cpp_int(1500) * thousands(9)},
        // Mantissas beyond 64 bits stay exact instead of wrapping.
        {1e20, 0, tens(20)},
        {-2.5, 0, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getConvertCppint(c.m, c.e), c.expected) << c.m << " e" << c.e;
    }
}

TEST(GetConvertCppint, HostileInputStaysBounded) {
    gametest::LogCapture log;
    EXPECT_EQ(getConvertCppint(std::nan(""), 3), 0);
    EXPECT_EQ(getConvertCppint(HUGE_VAL, 0), 0);
    // A mistyped exponent is clamped instead of building billions of digits.
    cpp_int big = getConvertCppint(1, 2000000000);
    EXPECT_EQ(big, thousands(kMaxThousandsExponent));
    EXPECT_TRUE(log.contains("clamped"));
}

// Unlike the integer conversion, this one keeps the fraction: 2.75 stays 2.75 where
// getConvertCppint gives 2. Negative exponents do not scale down here either.
TEST(GetConvertCppDecFloat, MultipliesTheExactMantissa) {
    EXPECT_EQ(getConvertCppDecFloat(1.5, 2), cpp_dec_float_50(1500000));
    EXPECT_EQ(getConvertCppDecFloat(2.75, 0), cpp_dec_float_50(2.75));
    EXPECT_EQ(getConvertCppDecFloat(2.75, -3), cpp_dec_float_50(2.75));
    // The binary value of 0.1 survives, scaled: not the decimal 100.
    EXPECT_EQ(getConvertCppDecFloat(0.1, 1), cpp_dec_float_50(0.1) * 1000);
    EXPECT_NE(getConvertCppDecFloat(0.1, 1), cpp_dec_float_50(100));
}

TEST(DecFloatToCppint, FloorsThroughFixedNotationAtAnySize) {
    cpp_dec_float_50 e80 = boost::multiprecision::pow(cpp_dec_float_50(10), 80);
    EXPECT_EQ(decFloatToCppint(e80), tens(80));
    cpp_dec_float_50 scaled = e80 * cpp_dec_float_50("1.25");
    EXPECT_EQ(decFloatToCppint(scaled), cpp_int(125) * tens(78));
    // Built from text so that the decimal digits are exact; a double literal would bring in its
    // binary rounding first.
    EXPECT_EQ(decFloatToCppint(cpp_dec_float_50("12345.999")), 12345);
    EXPECT_EQ(decFloatToCppint(cpp_dec_float_50("0.75")), 0);
    // Rounds down, not toward zero, so -2.5 becomes -3 here while getConvertCppint turns it into
    // -2.
    EXPECT_EQ(decFloatToCppint(cpp_dec_float_50("-2.5")), -3);
    EXPECT_EQ(decFloatToCppint(cpp_dec_float_50(0)), 0);
    gametest::LogCapture log;
    EXPECT_EQ(decFloatToCppint(std::numeric_limits<cpp_dec_float_50>::infinity()), 0);
    EXPECT_EQ(decFloatToCppint(std::numeric_limits<cpp_dec_float_50>::quiet_NaN()), 0);
}

TEST(BigBound, IsTheLargestValueShownWithAUnitLetterAndCapsConversions) {
    EXPECT_EQ(bigBound(), thousands(30) - 1);
    // 1000^30 - 1 is 90 nines, which ties kBigBoundDigits to the bound: changing one without the
    // other fails here.
    EXPECT_EQ(to_string_big(bigBound()), std::string(kBigBoundDigits, '9'));
    EXPECT_EQ(numSeparate(bigBound()), "999Z");
    EXPECT_EQ(numSeparate(bigBound() + 1), "1000Z");
    // A runaway power (a million digits) converts to the bound at once instead of printing.
    gametest::LogCapture log;
    cpp_dec_float_50 runaway = boost::multiprecision::pow(cpp_dec_float_50(10), 1000000);
    EXPECT_EQ(decFloatToCppint(runaway), bigBound());
    // The cap works on the magnitude and keeps the sign.
    EXPECT_EQ(decFloatToCppint(-runaway), -bigBound());
    EXPECT_TRUE(log.contains("beyond the bound"));
    // Below it a float converts exactly as before.
    EXPECT_EQ(decFloatToCppint(boost::multiprecision::pow(cpp_dec_float_50(10), 89) * 9),
              9 * tens(89));
}

TEST(ParseStoredBig, NumbersBeyondTheBoundReadAsTheBoundWithoutParsingTheirDigits) {
    struct Case {
        std::string text;
        StoredBig result;
        cpp_int value;
    };
    // Leading zeros do not count toward the size: four zeros and 90 nines still read as Ok. A 1
    // followed by 90 zeros is one above the bound and is replaced by it.
    const Case cases[] = {
        {"0", StoredBig::Ok, 0},
        {std::string(kBigBoundDigits, '9'), StoredBig::Ok, bigBound()},
        {"-" + std::string(kBigBoundDigits, '9'), StoredBig::Ok, -bigBound()},
        {"0000" + std::string(kBigBoundDigits, '9'), StoredBig::Ok, bigBound()},
        {"1" + std::string(kBigBoundDigits, '0'), StoredBig::AboveBound, bigBound()},
        {"-1" + std::string(kBigBoundDigits, '0'), StoredBig::AboveBound, -bigBound()},
        {std::string(5000000, '7'), StoredBig::AboveBound, bigBound()},
        {"12x", StoredBig::NotANumber, 99},
        {"", StoredBig::NotANumber, 99},
    };
    for (const Case& c : cases) {
        // A marker no valid case produces: after NotANumber it must still be there, which shows
        // that the output is left untouched.
        cpp_int out = 99;
        // Shortened so that a failure does not print five million digits.
        EXPECT_EQ(parseStoredBig(c.text, out), c.result) << c.text.substr(0, 40);
        EXPECT_EQ(out, c.value) << c.text.substr(0, 40);
    }
}

TEST(ParseDecimal, AcceptsOnlyPlainDecimalText) {
    struct Case {
        const char* text;
        bool ok;
        cpp_int value;
    };
    // "0010" must give 10. The string constructor of cpp_int takes a leading 0 as octal and would
    // read it as 8.
    const Case cases[] = {
        {"0", true, 0},    {"123", true, 123}, {"-45", true, -45}, {"0010", true, 10},
        {"000", true, 0},  {"", false, 0},     {"-", false, 0},    {"12a", false, 0},
        {" 1", false, 0},  {"1 ", false, 0},   {"+1", false, 0},   {"0x10", false, 0},
        {"1e5", false, 0}, {"1.5", false, 0},  {"--1", false, 0},
    };
    for (const Case& c : cases) {
        cpp_int out = 99;
        EXPECT_EQ(parseDecimal(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.value : cpp_int(99)) << '"' << c.text << '"';
    }
    cpp_int big;
    // 10^90 is one above bigBound(), so this also shows that parseDecimal does not cap its result
    // as parseStoredBig does.
    ASSERT_TRUE(parseDecimal("1" + std::string(90, '0'), big));
    EXPECT_EQ(big, tens(90));
    EXPECT_EQ(to_string_big(big), "1" + std::string(90, '0'));
}

TEST(ToStringInt, PlainDecimal) {
    EXPECT_EQ(to_string_int(0), "0");
    EXPECT_EQ(to_string_int(-12), "-12");
    EXPECT_EQ(to_string_int(2147483647), "2147483647");
    // The smallest int is written as a subtraction because 2147483648 alone does not fit an int.
    EXPECT_EQ(to_string_int(-2147483647 - 1), "-2147483648");
}

}  // namespace
