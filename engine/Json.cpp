/*
 * Checks text in one pass without building any values: a recursive descent moves one cursor over
 * the bytes and stops at the end or at the first fault. value() picks the rule from the first
 * byte, and array() and object() call it again, so the depth they hand on bounds the recursion.
 * Each rule starts with the cursor on its first byte and, on success, leaves it just after its
 * last. A fault is noted by fail() and carried out as false through the callers. Strings and
 * isValidUtf8() share the same UTF-8 rules.
 */
#include "engine/Json.h"

namespace engine {

namespace {

// The length of the UTF-8 sequence starting at `p` (1..4), or 0 when it is malformed.
size_t utf8Length(const unsigned char* p, const unsigned char* end) {
    // Reads p[0] unchecked, so the caller must ensure p < end. The later bytes are checked against
    // `end` by `in`, so a sequence cut off by the end counts as malformed.
    unsigned char c = p[0];
    if (c < 0x80) return 1;
    auto in = [&](size_t k, unsigned char lo, unsigned char hi) {
        return p + k < end && p[k] >= lo && p[k] <= hi;
    };
    // The table of well-formed sequences of the Unicode standard (chapter 3, table 3-7).
    if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
    // After 0xE0 the second byte starts at 0xA0, because E0 80..9F would spell a code point below
    // U+0800, which fits in two bytes. 0xF0 follows the same idea with 0x90.
    if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;  // no surrogates
    if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3)
        return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    // F4 8F BF BF is U+10FFFF, the last code point, so a second byte from 0x90 up is refused.
    if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
}

// Keeps raw pointers into the text, so the string must outlive the checker unchanged. One object
// serves one run: the cursor and the noted fault are not reset.
class Checker {
  public:
    Checker(const std::string& text, int maxDepth)
        : begin_(reinterpret_cast<const unsigned char*>(text.data())),
          p_(begin_),
          end_(begin_ + text.size()),
          maxDepth_(maxDepth) {}

    bool run(std::string& reason) {
        space();
        // The comma operator skips trailing white space before the end is tested: "1 " passes, "1
        // 2" fails at offset 2.
        bool ok = value(0) && (space(), p_ == end_ || fail("unexpected bytes after the value"));
        if (!ok) {
            reason = why_ + " at offset " + std::to_string(at_ - begin_);
        }
        return ok;
    }

  private:
    bool fail(const char* why) {
        if (why_.empty()) {
            why_ = why;
            at_ = p_;
        }
        return false;
    }
    bool more() const { return p_ < end_; }
    void space() {
        while (more() && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }
    bool digit() const { return more() && *p_ >= '0' && *p_ <= '9'; }
    bool hexDigit(const unsigned char* q) const {
        return q < end_ &&
               ((*q >= '0' && *q <= '9') || (*q >= 'a' && *q <= 'f') || (*q >= 'A' && *q <= 'F'));
    }

    // `depth` counts the containers around this value, so the outermost bracket gets 1. With
    // maxDepth 64, 64 nested '[' pass and the 65th is refused at its own offset, before its
    // contents are read.
    bool value(int depth) {
        if (!more()) return fail("the text ends where a value should be");
        switch (*p_) {
            case '{':
                return object(depth + 1);
            case '[':
                return array(depth + 1);
            case '"':
                return string();
            case 't':
                return literal("true");
            case 'f':
                return literal("false");
            case 'n':
                return literal("null");
            default:
                if (*p_ == '-' || digit()) return number();
                return fail("not a value");
        }
    }

    // Compares just the word's own bytes: "truex" passes here and fails in the caller, which finds
    // the x where the end, a comma or a bracket must be.
    bool literal(const char* word) {
        for (const char* w = word; *w; ++w, ++p_) {
            if (!more() || *p_ != static_cast<unsigned char>(*w)) return fail("a misspelt literal");
        }
        return true;
    }

    bool number() {
        if (*p_ == '-') ++p_;
        if (!digit()) return fail("a minus sign without digits");
        // A leading zero must stand alone in front of the point or exponent: "0.5" and "-0" go on,
        // "01" fails at offset 1.
        if (*p_ == '0') {
            ++p_;
            if (digit()) return fail("a number with a leading zero");
        } else {
            while (digit()) ++p_;
        }
        if (more() && *p_ == '.') {
            ++p_;
            if (!digit()) return fail("a decimal point without digits after it");
            while (digit()) ++p_;
        }
        if (more() && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (more() && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digit()) return fail("an exponent without digits");
            while (digit()) ++p_;
        }
        return true;
    }

    // One \uXXXX escape at p_ (the backslash already passed); its code unit in `unit`.
    bool unicodeEscape(unsigned& unit) {
        ++p_;  // the 'u'
        unit = 0;
        for (int i = 0; i < 4; ++i, ++p_) {
            if (!hexDigit(p_)) return fail("a \\u escape without four hex digits");
            unsigned char c = *p_;
            unit = unit * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        return true;
    }

    bool string() {
        ++p_;  // the opening quote
        for (;;) {
            if (!more()) return fail("an unclosed string");
            unsigned char c = *p_;
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return fail("a raw control character in a string");
            if (c == '\\') {
                ++p_;
                if (!more()) return fail("an unclosed string");
                unsigned char e = *p_;
                if (e == 'u') {
                    unsigned unit = 0;
                    if (!unicodeEscape(unit)) return false;
                    if (unit >= 0xDC00 && unit <= 0xDFFF) return fail("a lone low surrogate");
                    if (unit >= 0xD800 && unit <= 0xDBFF) {
                        if (!(p_ + 1 < end_ && p_[0] == '\\' && p_[1] == 'u'))
                            return fail("a high surrogate without its low half");
                        ++p_;
                        unsigned low = 0;
                        if (!unicodeEscape(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF)
                            return fail("a high surrogate without its low half");
                    }
                    continue;
                }
                if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' &&
                    e != 'r' && e != 't') {
                    return fail("an unknown escape");
                }
                ++p_;
                continue;
            }
            size_t n = utf8Length(p_, end_);
            if (n == 0) return fail("invalid UTF-8 in a string");
            p_ += n;
        }
    }

    bool array(int depth) {
        if (depth > maxDepth_) return fail("nesting too deep");
        ++p_;
        space();
        // The empty array is settled before the loop, because the loop demands a value on each
        // turn. That is also why "[1,]" fails, at offset 3.
        if (more() && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            space();
            if (!value(depth)) return false;
            space();
            if (!more()) return fail("an unclosed array");
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            return fail("neither ',' nor ']' after an element");
        }
    }

    bool object(int depth) {
        if (depth > maxDepth_) return fail("nesting too deep");
        ++p_;
        space();
        if (more() && *p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            space();
            // A trailing comma, as in {"a":1,}, fails here at the '}'. Names are not compared with
            // each other, so a repeated name passes.
            if (!more() || *p_ != '"') return fail("a member without a string name");
            if (!string()) return false;
            space();
            if (!more() || *p_ != ':') return fail("a member name without ':'");
            ++p_;
            space();
            if (!value(depth)) return false;
            space();
            if (!more()) return fail("an unclosed object");
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            return fail("neither ',' nor '}' after a member");
        }
    }

    const unsigned char* begin_;
    const unsigned char* p_;
    const unsigned char* end_;
    int maxDepth_;
    std::string why_;
    const unsigned char* at_ = nullptr;
};

}  // namespace

// `reason` is written on failure only; after a success it still holds whatever the caller had in
// it.
bool checkStrictJson(const std::string& text, std::string& reason, int maxDepth) {
    return Checker(text, maxDepth).run(reason);
}

// `offset` is left untouched when the text is valid. It names the first byte of the bad sequence,
// not the byte within it that broke the rule.
bool isValidUtf8(const std::string& text, size_t& offset) {
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = begin + text.size();
    for (const unsigned char* p = begin; p < end;) {
        size_t n = utf8Length(p, end);
        if (n == 0) {
            offset = static_cast<size_t>(p - begin);
            return false;
        }
        p += n;
    }
    return true;
}

}  // namespace engine
