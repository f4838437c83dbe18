#include "engine/LineBreak.h"

namespace engine {
namespace linebreak {

namespace {

bool inList(const char32_t* list, char32_t c) {
    for (const char32_t* p = list; *p; ++p) {
        if (*p == c) return true;
    }
    return false;
}

bool isHiragana(char32_t c) {
    return c >= 0x3041 && c <= 0x309F;
}

bool isDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= U'０' && c <= U'９');
}

// Marks that end a phrase: a break right after them reads naturally.
bool closesPhrase(char32_t c) {
    return inList(U"、。，．！？!?）」』】〕〉》”’)]}", c);
}

bool isParticle(char32_t c) {
    return inList(U"はがをにでとものへ", c);
}

}  // namespace

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool noLineStart(char32_t c) {
    return inList(
        U")]}.,!?%:;"
        U"、。，．・：；？！ー）」』】〕〉》”’ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
        U"…‥～〜％゛゜ゝゞヽヾ々",
        c);
}

bool noLineEnd(char32_t c) {
    return inList(U"([{（「『【〔〈《“‘", c);
}

int breakQuality(const std::u32string& text, size_t i) {
    if (i == 0 || i >= text.size()) return -1;
    const char32_t before = text[i - 1], after = text[i];
    if (after == ' ') return -1;  // a line breaks after its spaces, not before them
    if (noLineStart(after) || noLineEnd(before)) return -1;
    if (before == ' ') return 3;
    if (isDigit(before)) return -1;                  // a number keeps the unit that follows it
    if (!isCjk(before) && !isCjk(after)) return -1;  // inside a Latin word
    if (closesPhrase(before)) return 3;
    if (isParticle(before) && !isHiragana(after)) return 2;
    if (isHiragana(before) && !isHiragana(after)) return 1;
    return 0;
}

Result wrap(const std::u32string& text, int maxWidth, const WidthFn& width) {
    Result out;
    const size_t n = text.size();
    auto trimEnd = [&](size_t from, size_t to) {
        while (to > from && text[to - 1] == ' ') --to;
        return to;
    };
    if (n == 0 || maxWidth <= 0 || width(0, trimEnd(0, n)) <= maxWidth) {
        out.lines.push_back(Span{0, trimEnd(0, n)});
        return out;
    }
    auto chars = [&](size_t from, size_t to) {
        size_t c = 0;
        for (size_t k = from; k < to; ++k) c += text[k] != ' ';
        return c;
    };
    // The preferred break among `candidates` of a line starting at `start`: the best quality
    // that leaves the line at least half full, the latest of equals; else the latest.
    auto choose = [&](size_t start, const std::vector<size_t>& candidates) {
        size_t chosen = candidates.back();
        int bestQuality = 0;
        for (size_t b : candidates) {
            const int q = breakQuality(text, b);
            if (q <= 0 || q < bestQuality) continue;
            if (2 * width(start, trimEnd(start, b)) < maxWidth) continue;
            bestQuality = q;
            chosen = b;
        }
        return chosen;
    };

    size_t start = 0;
    while (start < n) {
        const size_t rest = trimEnd(start, n);
        if (rest == start) break;
        if (width(start, rest) <= maxWidth) {
            out.lines.push_back(Span{start, rest});
            break;
        }
        // The furthest end that fits.
        size_t fit = start;
        for (size_t e = start + 1; e <= n; ++e) {
            if (width(start, trimEnd(start, e)) > maxWidth) break;
            fit = e;
        }
        std::vector<size_t> candidates;
        for (size_t b = start + 1; b <= fit && b < n; ++b) {
            if (breakQuality(text, b) >= 0 && trimEnd(start, b) > start) candidates.push_back(b);
        }
        size_t end;
        if (candidates.empty()) {
            end = fit > start ? fit : start + 1;
            out.cut = true;
        } else {
            end = choose(start, candidates);
        }
        out.lines.push_back(Span{start, trimEnd(start, end)});
        start = end;
        while (start < n && text[start] == ' ') ++start;
    }

    // A last line of one or two characters takes more from the line before, when the line
    // before stays at least half full and the new last line fits.
    const size_t count = out.lines.size();
    if (count >= 2 && chars(out.lines[count - 1].begin, out.lines[count - 1].end) <= 2) {
        Span& before = out.lines[count - 2];
        const size_t end = out.lines[count - 1].end;
        std::vector<size_t> candidates;
        for (size_t b = before.begin + 1; b < before.end; ++b) {
            if (breakQuality(text, b) < 0) continue;
            if (chars(b, end) < 3 || width(b, end) > maxWidth) continue;
            if (2 * width(before.begin, trimEnd(before.begin, b)) < maxWidth) continue;
            candidates.push_back(b);
        }
        if (!candidates.empty()) {
            const size_t b = choose(before.begin, candidates);
            before.end = trimEnd(before.begin, b);
            out.lines[count - 1].begin = b;
        }
    }
    return out;
}

}  // namespace linebreak
}  // namespace engine
