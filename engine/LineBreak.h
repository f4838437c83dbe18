// LineBreak: where a paragraph of text wraps, for Label's fixed-size layout. It works on code
// points and a caller's width function, so it knows nothing of fonts and is tested on its own.
//
// The rules, for Japanese mixed with Latin text:
// - a line may break after spaces, and before or after a Japanese (CJK) character; never
//   inside a Latin word, nor between a number and the unit right after it ("1.0秒",
//   "5コイン");
// - no line begins with closing punctuation, a small kana, "ー", "。", "、", "！", "？" or a
//   closing bracket, and none ends with an opening bracket;
// - of the breaks that fit, one after "、", "。", a closing mark, a space or a particle (は が を
//   に で と も の へ before a word that is not written in hiragana) is preferred, then one
//   where hiragana meets a new word, over one inside a word, as long as the line stays at least
//   half full;
// - a last line of one or two characters takes a few more from the line before when that line
//   can give them.
// When a line has no allowed break that fits (a word wider than the line), it is cut at the
// width and the result says so (`cut`), so that a caller can shrink the text instead.
//
// Thread: any; no state.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace linebreak {

// One line: the code points [begin, end) of the paragraph, trailing spaces excluded; the next
// line begins after the spaces it was broken at.
struct Span {
    size_t begin = 0, end = 0;
    bool operator==(const Span& o) const { return begin == o.begin && end == o.end; }
};

struct Result {
    std::vector<Span> lines;
    bool cut = false;  // some line was cut where no break is allowed
};

// The width of the code points [begin, end), in any unit; it grows with the range.
using WidthFn = std::function<int(size_t begin, size_t end)>;

// How good a break before code point `i` (between text[i - 1] and text[i]) is: -1 not allowed,
// 0 inside a word, 1 where hiragana meets a new word, 2 after a particle, 3 after a space or a
// closing mark. `i` in 1..size-1.
int breakQuality(const std::u32string& text, size_t i);

// The lines of `text` (one paragraph, no line breaks in it) in lines of at most `maxWidth`.
// A text that fits, or a `maxWidth` of 0 or less, is one line. Never fails.
Result wrap(const std::u32string& text, int maxWidth, const WidthFn& width);

// Character classes the rules use, exposed for the tests.
bool isCjk(char32_t c);
bool noLineStart(char32_t c);
bool noLineEnd(char32_t c);

}  // namespace linebreak
}  // namespace engine
