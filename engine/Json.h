// Json: a strict check of JSON text, run in front of picojson. picojson is lenient where data
// from outside must not be: it takes numbers with leading zeros ("01") and with a bare decimal
// point ("1."), passes any bytes inside strings (invalid UTF-8, raw control characters) on to
// the program, and recurses once per nesting level, so a body of a million '[' would exhaust
// the stack. Text that passes this check is standard JSON (RFC 8259) of bounded depth, which
// picojson then parses as the standard says.
//
// Free functions without state; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Arrays and objects nested deeper than this are refused (a configuration needs two levels).
constexpr int kMaxJsonDepth = 64;

// Whether `text` is exactly one JSON value with optional white space around it: numbers in
// the standard's form (no leading zeros, digits on both sides of a decimal point, digits in an
// exponent), strings of valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF)
// without raw control characters, escapes of the standard set with \u surrogates in pairs,
// literals true, false and null, nesting at most `maxDepth`. False with `reason` naming the
// byte offset and the fault otherwise.
bool checkStrictJson(const std::string& text, std::string& reason, int maxDepth = kMaxJsonDepth);

// Whether `text` is valid UTF-8 as above; `offset` receives the first bad byte.
bool isValidUtf8(const std::string& text, size_t& offset);

}  // namespace engine
