// The strict JSON check in front of picojson: what standard JSON allows passes, and each kind
// of leniency picojson would accept (or crash on) is refused with the offset of the fault.
#include <gtest/gtest.h>

#include <string>

#include "engine/Json.h"

using namespace engine;

namespace {

// Runs checkStrictJson over a table of accepted texts and a table of refused ones, where the
// reason must contain both the kind of fault and its byte offset. The nesting limit is then tried
// on both sides, and a second test checks isValidUtf8 directly.
TEST(StrictJson, StandardTextPassesAndEveryLeniencyIsRefusedWhereItStands) {
    const char* good[] = {
        "0",
        "-0",
        "12",
        "-12.5",
        "1e5",
        "1E+5",
        "0.5e-3",
        "true",
        "false",
        "null",
        "\"\"",
        " {\"a\": [1, 2, {\"b\": null}], \"c\": \"d\"} \n",
        "[]",
        "{}",
        "\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u00e9 \\ud83d\\ude00\"",
        "\"ポプラランド 🎡 €\"",  // multi-byte UTF-8, a four-byte sequence among them
    };
    for (const char* text : good) {
        std::string reason;
        EXPECT_TRUE(checkStrictJson(text, reason)) << text << ": " << reason;
    }
    struct Case {
        std::string text;
        const char* fault;
        // Counted in bytes from 0, at the place where the check gives up. In [1, -012] that is 6,
        // the digit after the zero; for a text that ends too early, such as 1e, it is the length,
        // 2. A bad UTF-8 sequence is reported at its first byte, and the row of brackets at the
        // 65th, whose offset is 64.
        size_t offset;
    } bad[] = {
        {"01", "leading zero", 1},
        {"[1, -012]", "leading zero", 6},
        {"1.", "decimal point without digits", 2},
        {"[1.]", "decimal point without digits", 3},
        {".5", "not a value", 0},
        {"1e", "exponent without digits", 2},
        {"-", "minus sign without digits", 1},
        {"+1", "not a value", 0},
        {"[1,]", "not a value", 3},
        {"{\"a\":1,}", "member without a string name", 7},
        {"{\"a\" 1}", "without ':'", 5},
        {"tru", "misspelt literal", 3},
        {"NaN", "not a value", 0},
        {"\"open", "unclosed string", 5},
        {"\"a\tb\"", "raw control character", 2},
        {"\"\\x41\"", "unknown escape", 2},
        {"\"\\u12\"", "four hex digits", 5},
        {"\"\\udc00\"", "lone low surrogate", 7},
        {"\"\\ud800x\"", "without its low half", 7},
        {"\"\\ud800\\u0041\"", "without its low half", 13},
        {"\"\xff\"", "invalid UTF-8", 1},
        {"\"a\xc3\"", "invalid UTF-8", 2},             // cut short
        {"\"\xc0\xaf\"", "invalid UTF-8", 1},          // overlong '/'
        {"\"\xe0\x80\xaf\"", "invalid UTF-8", 1},      // overlong
        {"\"\xed\xa0\x80\"", "invalid UTF-8", 1},      // an encoded surrogate
        {"\"\xf4\x90\x80\x80\"", "invalid UTF-8", 1},  // above U+10FFFF
        {"{} {}", "unexpected bytes after the value", 3},
        {"", "ends where a value should be", 0},
        {std::string(100000, '['), "nesting too deep", kMaxJsonDepth},
    };
    for (const Case& c : bad) {
        std::string reason;
        // The message shows the first 20 bytes, since one row is 100000 bytes long.
        EXPECT_FALSE(checkStrictJson(c.text, reason)) << c.text.substr(0, 20);
        EXPECT_NE(reason.find(c.fault), std::string::npos)
            << c.text.substr(0, 20) << ": " << reason;
        EXPECT_NE(reason.find("at offset " + std::to_string(c.offset)), std::string::npos)
            << c.text.substr(0, 20) << ": " << reason;
    }
    // The depth limit is exact: 64 levels pass, 65 do not.
    std::string reason;
    std::string deep = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(checkStrictJson(deep, reason)) << reason;
    // One more pair of brackets around the deepest accepted text is enough to refuse it.
    EXPECT_FALSE(checkStrictJson("[" + deep + "]", reason));
}

TEST(StrictJson, Utf8CheckNamesTheFirstBadByte) {
    // Starts at a number the test does not expect, so the 2 below must have been written by the
    // check.
    size_t at = 99;
    EXPECT_TRUE(isValidUtf8("a€🎡", at));
    // The byte e2 opens a three-byte sequence, but the text ends after two. The reported place is
    // 2, where the sequence begins, not 4, where the text ends.
    EXPECT_FALSE(isValidUtf8("ok\xe2\x82", at));
    EXPECT_EQ(at, 2u);
}

}  // namespace
