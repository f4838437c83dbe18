// The line breaker on its own: where Japanese and Latin text wraps, with a width function in
// which every Japanese character is 2 wide and every other character 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FontChain.h"
#include "engine/LineBreak.h"

using namespace engine;

namespace {

std::u32string decode(const std::string& utf8) {
    std::vector<uint32_t> cps = FontChain::decodeUtf8(utf8);
    return std::u32string(cps.begin(), cps.end());
}

std::string encode(const std::u32string& text, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) FontChain::appendUtf8(out, text[i]);
    return out;
}

struct Wrapped {
    std::string lines;  // joined with " / "
    bool cut = false;
};

Wrapped wrapText(const std::string& utf8, int maxWidth) {
    const std::u32string text = decode(utf8);
    auto width = [&](size_t b, size_t e) {
        int w = 0;
        for (size_t i = b; i < e; ++i) w += linebreak::isCjk(text[i]) ? 2 : 1;
        return w;
    };
    linebreak::Result r = linebreak::wrap(text, maxWidth, width);
    Wrapped out;
    out.cut = r.cut;
    for (size_t i = 0; i < r.lines.size(); ++i) {
        if (i) out.lines += " / ";
        out.lines += encode(text, r.lines[i].begin, r.lines[i].end);
    }
    return out;
}

TEST(LineBreak, JapaneseAndLatinTextBreaksWhereAReaderExpects) {
    struct Case {
        const char* why;
        const char* text;
        int width;  // in halves of a Japanese character
        const char* lines;
    };
    const Case cases[] = {
        {"fits: one line", "回収できるお金", 14, "回収できるお金"},
        {"no width: one line", "回収できるお金", 0, "回収できるお金"},
        // Rida's words in the upgrade mode: 20 characters a line would leave "る" alone at the
        // start of the second line's word; the break goes where "して" ends the phrase.
        {"a phrase ends before a new word",
         "アトラクションをレベルアップして回収できるお金を増やそう！", 40,
         "アトラクションをレベルアップして / 回収できるお金を増やそう！"},
        // The first-meeting sentence: "1.0" keeps its "秒"; the break moves to after "が".
        {"a number keeps its unit", "キャラに触れるとジェットコースターの時間が1.0秒経過する", 45,
         "キャラに触れるとジェットコースターの時間が / 1.0秒経過する"},
        {"a count keeps its counter", "オープンまであと5コイン", 20, "オープンまであと / 5コイン"},
        {"a Latin word stays whole", "おばけ屋敷でlv50", 14, "おばけ屋敷で / lv50"},
        {"words break at spaces", "alpha beta gamma", 11, "alpha beta / gamma"},
        {"spaces at a break are dropped", "alpha    beta", 7, "alpha / beta"},
        // Greedy: "ジェットコース" / "ター…" would do, but "ー" never begins a line.
        {"no line begins with the long mark", "ジェットコースター", 10, "ジェット / コースター"},
        {"no line begins with a small kana", "ぼくはきっと", 8, "ぼくは / きっと"},
        {"no line begins with 。", "あいう。", 6, "あい / う。"},
        {"no line begins with 、", "はい、そう", 4, "は / い、 / そう"},
        {"no line begins with ！ or ？", "本当？すごい！", 8, "本当？ / すごい！"},
        {"no line begins with a closing bracket", "（各稼ぎUPボーナスは除く）", 24,
         "（各稼ぎUPボーナスは / 除く）"},
        {"no line ends with an opening bracket", "次は「ようこそ」です", 6,
         "次は / 「よう / こそ」 / です"},
        {"a break after 、 is preferred", "今日は晴れ、明日は雨になるでしょう", 24,
         "今日は晴れ、 / 明日は雨になるでしょう"},
        {"a break after a particle is preferred", "キャラに触れると時間が経過する", 20,
         "キャラに触れると / 時間が経過する"},
        {"a particle before a new word", "ホラーハウスにリニューアル", 22,
         "ホラーハウスに / リニューアル"},
        {"a last line of one character takes more", "あいうえおかきくけこさ", 20,
         "あいうえおかきく / けこさ"},
        {"a last line of two characters takes more", "あいうえおかきくけこさし", 20,
         "あいうえおかきくけ / こさし"},
    };
    for (const Case& c : cases) {
        const Wrapped w = wrapText(c.text, c.width);
        EXPECT_EQ(w.lines, c.lines) << c.why;
        EXPECT_FALSE(w.cut) << c.why;
    }
}

TEST(LineBreak, AWordWiderThanTheLineIsCutAndSaysSo) {
    const Wrapped w = wrapText("abcdefghij", 4);
    EXPECT_EQ(w.lines, "abcd / efgh / ij");
    EXPECT_TRUE(w.cut);
    // Nothing of the text is lost, and an empty text is one empty line.
    EXPECT_EQ(wrapText("", 4).lines, "");
    EXPECT_FALSE(wrapText("", 4).cut);
}

TEST(LineBreak, TheQualityOfABreak) {
    struct Case {
        const char* text;
        size_t at;  // the break before this code point
        int quality;
    };
    const Case cases[] = {
        {"a b", 1, -1},  {"a b", 2, 3},   {"ab", 1, -1},   {"1秒", 1, -1},  {"5コ", 1, -1},
        {"、明", 1, 3},  {"。明", 1, 3},  {"を増", 1, 2},  {"がl", 1, 2},   {"て回", 1, 1},
        {"でき", 1, 0},  {"回収", 1, 0},  {"ア。", 1, -1}, {"アー", 1, -1}, {"アッ", 1, -1},
        {"「あ", 1, -1}, {"あ）", 1, -1}, {"き！", 1, -1}, {"ab", 0, -1},   {"ab", 2, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linebreak::breakQuality(decode(c.text), c.at), c.quality)
            << c.text << " at " << c.at;
    }
}

}  // namespace
