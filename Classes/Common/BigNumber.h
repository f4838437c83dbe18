// BigNumber: the two number types of the game's economy and their conversions and display.
//
// Money, takings, prices and scores are `cpp_int` (arbitrary precision, persisted as plain
// decimal text); multipliers and formulas with fractions are `cpp_dec_float_50` (50 significant
// decimal digits). A configured quantity is a mantissa/exponent pair (m, e) that stands for
// m * 1000^e. `numSeparate` is the one formatter through which every big number reaches the
// player: three significant figures, truncated, and a unit letter per factor of 1000.
//
// Free functions without state (the unit table is a constant); any thread.
#pragma once

#include <array>
#include <string>

#include <boost/multiprecision/cpp_dec_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>

using cpp_int = boost::multiprecision::cpp_int;
using cpp_dec_float_50 = boost::multiprecision::cpp_dec_float_50;

// The unit suffixes: entry i stands for 1000^(i + 1). After the four metric letters the table
// runs through the alphabet without "O", with "U" in place of "I", so "G", "K", "M", "T" and "U"
// occur twice.
constexpr std::array<const char*, 29> unitLetters = {
    "K", "M", "G", "T", "A", "B", "C", "D", "E", "F", "G", "H", "U", "J", "K",
    "L", "M", "N", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

// Exponents (in thousands) above this are clamped, with a warning: a mistyped exponent in the
// data would otherwise build a number of billions of digits. Real data stay far below it.
constexpr int kMaxThousandsExponent = 1000;

// The bound on every big number of the game: 1000^30 - 1, the largest value `numSeparate`
// shows with a unit letter ("999Z"), 90 digits. A real park stays some sixty orders of
// magnitude below it, and numbers of that size cost a frame nothing; a number of millions of
// digits (what an absurd growth value in the configuration would make) would freeze it. The
// configuration check refuses a configuration whose prices, takings, scores or bonuses pass it,
// a stored number beyond it reads as the bound, and a decimal float beyond it becomes the bound
// when it is converted to an integer (all logged).
const cpp_int& bigBound();
// The first value beyond the bound, 1000^30, as a decimal float (exact there, where the bound
// itself would round): a float x converts to at most the bound exactly when x < beyondBound().
const cpp_dec_float_50& beyondBound();
// Digits of the bound.
constexpr int kBigBoundDigits = 90;

// `x` held within -bigBound()..bigBound(). Every sum of the economy (money, smiles, takings,
// scores, the bonuses) goes through this or addBounded, so no balance passes the bound however
// long the park runs: a sum that would is the bound (not logged: a park at the bound meets it
// every cycle).
cpp_int clampToBound(cpp_int x);
// a + b held within the bound (either sign).
cpp_int addBounded(const cpp_int& a, const cpp_int& b);

// m * 1000^e as an integer: for e > 0 three decimals of m survive (m is multiplied by 1000.0 in
// double precision and e lowered by one), then m is truncated toward zero and multiplied by
// 1000 e times. A negative e does not divide. (1.5, 2) -> 1500000, (1.2345, 1) -> 1234,
// (2.75, 0) -> 2, (3, -1) -> 3. A NaN or infinite m gives 0 (logged).
cpp_int getConvertCppint(double m, int e);

// The exact binary value of m (rounded to 50 digits) times 1000^e; m itself for e <= 0.
cpp_dec_float_50 getConvertCppDecFloat(double m, int e);

// The floor of `x` as an integer. The floor is written in fixed notation, cut at the decimal
// point and parsed, so results convert exactly (never through exponent notation). NaN and
// infinities give 0, values beyond the bound either way give the bound (with its sign); both
// are logged.
cpp_int decFloatToCppint(const cpp_dec_float_50& x);

// The plain decimal text of n ("-12", "0", "2147483647").
std::string to_string_int(int n);

// The plain decimal text of n, as stored in the saved game.
std::string to_string_big(const cpp_int& n);

// Parses plain decimal text: an optional '-' and one or more digits, nothing else (no spaces,
// no '+', no hexadecimal; leading zeros are decimal, not octal). False (and `out` unchanged) for
// anything else.
bool parseDecimal(const std::string& text, cpp_int& out);

// How a stored big number read.
enum class StoredBig { Ok, AboveBound, NotANumber };
// parseDecimal for a value read from the store: a decimal number beyond the bound either way
// reads as the bound with its sign (AboveBound), without parsing its digits, so a stored text
// of millions of digits costs nothing; NotANumber leaves `out` unchanged.
StoredBig parseStoredBig(const std::string& text, cpp_int& out);

// The display text of `value`: "0.00", "42.0", "999", "1.00K", "1.2K", "12.3K", "123K",
// "1.23M", ... (three significant figures, truncated; trailing zeros of a fraction dropped).
// From 1000^30 on the last unit letter "Z" stays and the leading digits grow ("1000Z"); a
// negative value is "-" followed by the text of its absolute value.
std::string numSeparate(const cpp_int& value);

// The value as a machine integer when 0 <= value < 2^128, as most of the park's numbers are:
// the frame's arithmetic on them costs a fraction of cpp_int's. False (and `out` untouched)
// otherwise.
bool fitsU128(const cpp_int& value, unsigned __int128& out);
