// Every text the game can show has a glyph for each of its characters in the font chain of
// the font it is drawn with; and the font chain itself (order, fallback per glyph, runs,
// missing files, UTF-8 decoding).
//
// The texts are collected from what exists when the test runs, so the check grows with the
// game: the tables (Resources/**/*.csv), the layouts' "text" and "title" values
// (Resources/**/*.csb, with the node's font), the configuration's string values
// (host/**/*.json) and the string literals of the game's code (Classes/**/*.cpp, *.h), plus
// the balloons' "♥". Texts whose font is not known are checked against every primary font.
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <picojson.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/FontChain.h"
#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::FontChain;

// Also the font assumed for layout nodes that name none, and for the balloon text.
const std::string kRounded = "res/fonts/rounded-x-mplus-1p-bold.ttf";
const std::string kBear = "res/fonts/bear.ttf";
// The fonts a text is checked against when its own is not known; both must then cover it, through
// their fallbacks if need be.
const std::vector<std::string> kPrimaryFonts = {kRounded, kBear};
// The search paths the game sets at start-up.
const std::vector<std::string> kSearchPaths = {
    "res",           "res/img",           "fonts", "sound", "res/img/common", "res/img/stage",
    "res/img/human", "res/img/attraction"};

// Binary mode keeps the bytes as they are on disk, so no line ending is translated. A file that
// cannot be opened reads as an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One text the game may show, the font it is drawn with ("" = not known) and where it is from.
struct Text {
    std::string text;
    std::string font;
    std::string where;
};

// Extensions are given with their dot, as path::extension() returns them. A directory that does
// not exist gives an empty list, so it adds no texts and raises no error.
std::vector<fs::path> filesUnder(const fs::path& dir, const std::set<std::string>& exts) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && exts.count(e.path().extension().string()))
            out.push_back(e.path());
    }
    // Directory iteration has no fixed order. Sorting makes the texts, and with them the first
    // failure reported, the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Shortens paths for the failure messages, so they do not depend on where the source tree lies.
std::string sourceRelative(const fs::path& p) {
    return fs::relative(p, VORN_TEST_SOURCE_DIR).string();
}

// The fields of a CSV document: commas between fields, double quotes around fields that hold
// commas, quotes ("" inside) or line breaks.
std::vector<std::string> csvFields(const std::string& s) {
    std::vector<std::string> out;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quoted) {
            // A doubled quote inside quotes stands for one quote, and must be tested before the
            // closing quote. "a,b""c" gives a,b"c: the comma stays because the field is quoted,
            // and the pair becomes one character.
            if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',' || c == '\n' || c == '\r') {
            out.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no separator after it, so it is added here. Empty input therefore gives
    // one empty field.
    out.push_back(field);
    return out;
}

// Collects the string values at any depth. Object keys are left out, and numbers, booleans and
// nulls are passed over.
void jsonStrings(const picojson::value& v, std::vector<std::string>& out) {
    if (v.is<std::string>()) {
        out.push_back(v.get<std::string>());
    } else if (v.is<picojson::array>()) {
        for (const auto& e : v.get<picojson::array>()) jsonStrings(e, out);
    } else if (v.is<picojson::object>()) {
        for (const auto& kv : v.get<picojson::object>()) jsonStrings(kv.second, out);
    }
}

// Layout texts: "text" drawn in the node's "font", "title" in its "titleFont"; both default
// to the rounded font, as the layout loader does.
void layoutTexts(const picojson::value& v, const std::string& where, std::vector<Text>& out) {
    if (v.is<picojson::array>()) {
        for (const auto& e : v.get<picojson::array>()) layoutTexts(e, where, out);
        return;
    }
    if (!v.is<picojson::object>()) return;
    const auto& o = v.get<picojson::object>();
    // A key that is absent, or whose value is not a string, gives the fallback.
    auto str = [&](const char* key, const std::string& fallback) {
        auto it = o.find(key);
        return it != o.end() && it->second.is<std::string>() ? it->second.get<std::string>()
                                                             : fallback;
    };
    if (o.count("text") && o.at("text").is<std::string>()) {
        out.push_back({o.at("text").get<std::string>(), str("font", kRounded), where});
    }
    if (o.count("title") && o.at("title").is<std::string>()) {
        out.push_back({o.at("title").get<std::string>(), str("titleFont", kRounded), where});
    }
    // Goes into every member, "text" and "title" included; a plain string there is neither array
    // nor object, so the call returns at once and the text is not added twice.
    for (const auto& kv : o) layoutTexts(kv.second, where, out);
}

void appendUtf8(std::string& s, uint32_t cp) {
    FontChain::appendUtf8(s, cp);
}

// The caller must have checked the character with isxdigit; others give meaningless numbers.
// Setting bit 0x20 turns an upper-case letter into lower case, so 'B' and 'b' both give 11.
unsigned hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// The string literals of C++ source, escapes resolved; comments, character literals and
// #include lines are skipped. Raw strings are taken as they are.
std::vector<std::string> stringLiterals(const std::string& s) {
    std::vector<std::string> out;
    const size_t n = s.size();
    size_t i = 0;
    // Stays true over leading blanks, so an indented #include is recognised too.
    bool lineStart = true;
    auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < n) {
        const char c = s[i];
        if (lineStart && (c == ' ' || c == '\t')) {
            ++i;
            continue;
        }
        // Skipped because the quoted path of an #include would be taken for a text. The scan stops
        // on the line break without consuming it, so lineStart stays true for the next line.
        if (lineStart && c == '#' && s.compare(i, 8, "#include") == 0) {
            while (i < n && s[i] != '\n') ++i;
            continue;
        }
        lineStart = c == '\n';
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t e = s.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
            continue;
        }
        if (c == '\'') {
            // A quote inside a number is a digit separator (1'000), not a character literal.
            size_t b = i;
            while (b > 0 && isIdent(s[b - 1])) --b;
            // The walk back finds the start of the word before the quote. In 1'000 the word starts
            // with a digit, so just the quote is stepped over; in u8'a' it starts with a letter,
            // so a character literal follows.
            if (b < i && std::isdigit(static_cast<unsigned char>(s[b]))) {
                ++i;
                continue;
            }
            // A backslash skips two bytes, so the quote in '\'' does not end the literal. A line
            // break ends the scan too, which limits an unmatched quote to its own line.
            ++i;
            while (i < n && s[i] != '\'' && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
            ++i;
            continue;
        }
        if (c != '"') {
            ++i;
            continue;
        }
        // Raw string: R"delim( ... )delim", possibly after u8, u, U or L.
        if (i > 0 && s[i - 1] == 'R') {
            size_t b = i - 1;
            while (b > 0 && isIdent(s[b - 1])) --b;
            // What stands before the R in the same word. Another prefix means that the R is just
            // the end of an identifier, and the literal is then read as an ordinary one.
            const std::string prefix = s.substr(b, i - 1 - b);
            if (prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" ||
                prefix == "L") {
                const size_t open = s.find('(', i + 1);
                if (open != std::string::npos) {
                    // The delimiter between the quote and the parenthesis must come back at the
                    // end. For R"x(raw "text")x" the closing mark is )x" and so the inner quotes
                    // are kept as text.
                    const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
                    const size_t e = s.find(close, open + 1);
                    // Without a closing mark the text runs to the end of the source, and i is set
                    // to n to end the loop.
                    const size_t end = e == std::string::npos ? n : e;
                    out.push_back(s.substr(open + 1, end - open - 1));
                    i = e == std::string::npos ? n : e + close.size();
                    continue;
                }
            }
        }
        std::string lit;
        ++i;
        // A line break ends an ordinary literal even without a closing quote, so an unmatched
        // quote cannot swallow the following lines.
        while (i < n && s[i] != '"' && s[i] != '\n') {
            if (s[i] != '\\' || i + 1 >= n) {
                lit += s[i++];
                continue;
            }
            const char e = s[i + 1];
            // Steps over the backslash and the letter together. The numeric cases below then read
            // their digits from i.
            i += 2;
            switch (e) {
                case 'n':
                    lit += '\n';
                    break;
                case 't':
                    lit += '\t';
                    break;
                case 'r':
                    lit += '\r';
                    break;
                case 'a':
                    lit += '\a';
                    break;
                case 'b':
                    lit += '\b';
                    break;
                case 'f':
                    lit += '\f';
                    break;
                case 'v':
                    lit += '\v';
                    break;
                // Takes as many hex digits as follow, as C++ does, and keeps the low byte. The
                // result is a raw byte and not a code point: \xE3\x81\x84 adds three bytes that
                // together are い.
                case 'x': {
                    unsigned v = 0;
                    while (i < n && std::isxdigit(static_cast<unsigned char>(s[i]))) {
                        v = (v * 16 + hexValue(s[i])) & 0xFF;
                        ++i;
                    }
                    lit += static_cast<char>(v & 0xFF);
                    break;
                }
                case 'u':
                case 'U': {
                    uint32_t cp = 0;
                    for (size_t k = 0; k < (e == 'u' ? 4u : 8u) && i < n &&
                                       std::isxdigit(static_cast<unsigned char>(s[i]));
                         ++k, ++i) {
                        cp = cp * 16 + hexValue(s[i]);
                    }
                    appendUtf8(lit, cp);
                    break;
                }
                default:
                    // Octal escapes have up to three digits: the first is already in e, and two
                    // more may follow. \101 goes 1, 8, 65 and gives 'A'.
                    if (e >= '0' && e <= '7') {
                        unsigned v = e - '0';
                        for (int k = 0; k < 2 && i < n && s[i] >= '0' && s[i] <= '7'; ++k)
                            v = v * 8 + (s[i++] - '0');
                        lit += static_cast<char>(v & 0xFF);
                    } else {
                        lit += e;  // \\ \" \' \?
                    }
            }
        }
        // Steps over the closing quote, or over the line break that ended the literal.
        ++i;
        out.push_back(lit);
    }
    return out;
}

// Decoding turns each bad byte into U+FFFD, which encodes as three other bytes, so the round trip
// gives the same string just when the input was valid. A real U+FFFD in the text survives it.
bool validUtf8(const std::string& s) {
    std::string back;
    for (uint32_t cp : FontChain::decodeUtf8(s)) appendUtf8(back, cp);
    return back == s;
}

// Placeholders are replaced before a text is drawn, so their characters need no glyph. The scan
// with j follows the order of the parts in a printf conversion, and all but the last are optional:
// "%.1fs" leaves "s", and "%%" is removed whole.
std::string withoutPlaceholders(const std::string& s) {
    // printf conversions: %, flags, width, precision, length, conversion letter.
    static const std::string kFlags = "-+ #0", kLengths = "hljztL",
                             kConversions = "diouxXeEfFgGaAcspn%";
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        size_t j = i + 1;
        while (j < s.size() && kFlags.find(s[j]) != std::string::npos) ++j;
        while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '*')) ++j;
        if (j < s.size() && s[j] == '.') {
            ++j;
            while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '*'))
                ++j;
        }
        while (j < s.size() && kLengths.find(s[j]) != std::string::npos) ++j;
        if (j < s.size() && kConversions.find(s[j]) != std::string::npos) {
            // Leaves i on the conversion letter; the loop's own step then moves past it.
            i = j;
        } else {
            // Not a conversion, as in "50%" at the end of a text: the sign itself is drawn and
            // must be checked. i has not moved, so the characters after it are read as normal
            // text.
            out += s[i];
        }
    }
    return out;
}

// Characters that are never drawn: controls, and the default-ignorable format characters
// (zero-width spaces and joiners, direction marks, variation selectors, the BOM).
bool drawn(uint32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
    if (cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E))
        return false;
    if ((cp >= 0x2060 && cp <= 0x206F) || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF)
        return false;
    if (cp >= 0xE0100 && cp <= 0xE01EF) return false;
    return true;
}

std::string hex(uint32_t cp) {
    char b[16];
    std::snprintf(b, sizeof b, "U+%04X", static_cast<unsigned>(cp));
    return b;
}

// Files that do not parse are added to problems and skipped, so one broken file does not hide the
// texts of the others. The caller decides whether to report them.
std::vector<Text> collectTexts(std::vector<std::string>& problems) {
    std::vector<Text> texts;
    const fs::path src = VORN_TEST_SOURCE_DIR;
    for (const fs::path& p : filesUnder(src / "Resources", {".csv"})) {
        for (const std::string& f : csvFields(readAll(p)))
            texts.push_back({f, "", sourceRelative(p)});
    }
    for (const fs::path& p : filesUnder(src / "Resources", {".csb"})) {
        picojson::value v;
        // picojson returns its error message, which is empty when parsing succeeded.
        const std::string err = picojson::parse(v, readAll(p));
        if (!err.empty()) {
            problems.push_back(sourceRelative(p) + ": not JSON: " + err);
            continue;
        }
        layoutTexts(v, sourceRelative(p), texts);
    }
    for (const fs::path& p : filesUnder(src / "host", {".json"})) {
        picojson::value v;
        const std::string err = picojson::parse(v, readAll(p));
        if (!err.empty()) {
            problems.push_back(sourceRelative(p) + ": not JSON: " + err);
            continue;
        }
        std::vector<std::string> strings;
        jsonStrings(v, strings);
        for (const std::string& s : strings) texts.push_back({s, "", sourceRelative(p)});
    }
    for (const fs::path& p : filesUnder(src / "Classes", {".cpp", ".h"})) {
        for (const std::string& lit : stringLiterals(readAll(p))) {
            // Byte strings that are not UTF-8 are data, not text.
            if (validUtf8(lit)) texts.push_back({lit, "", sourceRelative(p)});
        }
    }
    texts.push_back({"♥", kRounded, "the guests' balloon"});
    return texts;
}

// Files and FontChain are process-wide singletons. The fixture therefore saves the root and search
// paths before changing them and puts them back afterwards, so the order of the tests does not
// matter.
class Glyphs : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        engine::Files& files = engine::Files::instance();
        savedRoot_ = files.resourceRoot();
        savedPaths_ = files.searchPaths();
        files.setResourceRoot(VORN_TEST_RESOURCES);
        files.setSearchPaths(kSearchPaths);
        // A test may have changed the fallbacks, so each one starts from the defaults.
        FontChain::instance().setFallbacks(FontChain::defaultFallbacks());
    }
    void TearDown() override {
        FontChain::instance().setFallbacks(FontChain::defaultFallbacks());
        engine::Files::instance().setResourceRoot(savedRoot_);
        engine::Files::instance().setSearchPaths(savedPaths_);
        // Tests may install a sink that captures their local variables by reference, which must
        // not be called by later tests.
        engine::setLogSink(nullptr);
        engine::setAbortOnCheck(true);
        // Comes last, since SDL_ttf fonts must not be used or closed after TTF_Quit.
        TTF_Quit();
    }

    // Gives "" for a null font or one without a family name, so a comparison with an expected
    // family fails as a normal test failure instead of crashing.
    static std::string family(TTF_Font* f) {
        const char* name = f ? TTF_FontFaceFamilyName(f) : nullptr;
        return name ? name : "";
    }

    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(Glyphs, EveryTextTheGameShowsHasAllItsGlyphs) {
    for (const std::string& font : kPrimaryFonts) {
        ASSERT_TRUE(engine::Files::instance().exists(font))
            << font << " is not in the resource tree";
    }
    std::vector<std::string> problems;
    const std::vector<Text> texts = collectTexts(problems);
    // Reported without stopping, so the texts that were collected are still checked.
    for (const std::string& p : problems) ADD_FAILURE() << p;
    FontChain& chain = FontChain::instance();
    for (const Text& t : texts) {
        const std::string text = withoutPlaceholders(t.text);
        const std::vector<std::string> fonts =
            t.font.empty() ? kPrimaryFonts : std::vector<std::string>{t.font};
        for (uint32_t cp : FontChain::decodeUtf8(text)) {
            if (!drawn(cp)) continue;
            for (const std::string& font : fonts) {
                // It is enough that one font of the chain has the glyph, whether the asked font or
                // a fallback.
                if (chain.covers(cp, font)) continue;
                std::string glyph;
                appendUtf8(glyph, cp);
                // Ends the test at the first character without a glyph, so further ones show up
                // when that one is solved.
                FAIL() << hex(cp) << " '" << glyph << "' of \"" << t.text << "\" (" << t.where
                       << ") has no glyph in any font of the chain of " << font;
            }
        }
    }
}

// Needed beside the glyph check, because covers() also succeeds through the fallbacks when the
// asked font is missing. The problems are not reported here, as the glyph test already does that.
TEST_F(Glyphs, LayoutsNameFontsThatExist) {
    std::vector<std::string> problems;
    std::set<std::string> fonts;
    for (const Text& t : collectTexts(problems)) {
        if (!t.font.empty()) fonts.insert(t.font);
    }
    for (const std::string& font : fonts) {
        EXPECT_TRUE(engine::Files::instance().exists(font))
            << font << " is not in the resource tree";
    }
}

TEST_F(Glyphs, ChainIsTheAskedFontThenTheFallbacks) {
    // The reference is used again after a request for another size, so the chain must keep a
    // returned list in place when it adds new ones.
    const std::vector<TTF_Font*>& fonts = FontChain::instance().fonts(kRounded, 24);
    ASSERT_GE(fonts.size(), 2u);
    EXPECT_NE(family(fonts[0]).find("M PLUS 1"), std::string::npos) << family(fonts[0]);
    EXPECT_NE(family(fonts[1]).find("Noto Sans CJK"), std::string::npos) << family(fonts[1]);
    // Cached: the same request gives the same fonts; another size other fonts.
    EXPECT_EQ(FontChain::instance().fonts(kRounded, 24), fonts);
    EXPECT_NE(FontChain::instance().fonts(kRounded, 30)[0], fonts[0]);
    // The bear font is its own face, heavier than the rounded one.
    EXPECT_NE(family(FontChain::instance().fonts(kBear, 24)[0]).find("M PLUS 2"),
              std::string::npos);
}

TEST_F(Glyphs, EachCharacterComesFromTheFirstFontThatHasIt) {
    struct Case {
        uint32_t cp;
        const char* family;  // of the font expected to draw it
        bool needsSymbols;   // only with the symbol fallback installed
    };
    const Case cases[] = {
        {'A', "M PLUS 1", false},
        {0x3042 /* あ */, "M PLUS 1", false},
        {0x5186 /* 円 */, "M PLUS 1", false},
        {0x2665 /* ♥ */, "Noto Sans CJK", false},
        {0xFF5E /* ～ */, "Noto Sans CJK", false},
        {0x1F600 /* 😀 */, "DejaVu Sans", true},
    };
    FontChain& chain = FontChain::instance();
    const bool symbols = engine::Files::instance().exists("res/fonts/fallback-symbols.ttf");
    for (const Case& c : cases) {
        // The symbol font is optional: where it is not installed, this case is left out instead of
        // failing.
        if (c.needsSymbols && !symbols) continue;
        SCOPED_TRACE(hex(c.cp));
        EXPECT_TRUE(chain.covers(c.cp, kRounded));
        EXPECT_NE(family(chain.fontFor(c.cp, kRounded, 24)).find(c.family), std::string::npos)
            << family(chain.fontFor(c.cp, kRounded, 24));
    }
    // A character no font has is drawn by the asked font (its missing-glyph box).
    EXPECT_FALSE(chain.covers(0x10FFFD, kRounded));
    EXPECT_EQ(chain.fontFor(0x10FFFD, kRounded, 24), chain.fonts(kRounded, 24)[0]);
}

TEST_F(Glyphs, RunsSplitTextWhereTheFontChanges) {
    FontChain& chain = FontChain::instance();
    const std::string text = "Hi♥\nあ～!";
    const std::vector<FontChain::Run> runs = chain.runs(text, kRounded, 24);
    // The line break does not start a run of its own but stays with the ♥ before it. The rounded
    // font appears three times, since runs follow the text order and are not grouped by font.
    ASSERT_EQ(runs.size(), 5u);
    const char* expected[] = {"Hi", "♥\n", "あ", "～", "!"};
    const char* families[] = {"M PLUS 1", "Noto Sans CJK", "M PLUS 1", "Noto Sans CJK", "M PLUS 1"};
    std::string joined;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, expected[i]);
        EXPECT_NE(family(runs[i].font).find(families[i]), std::string::npos) << i;
        joined += runs[i].text;
    }
    // Runs must join up to the input byte for byte, or text would be lost or drawn twice.
    EXPECT_EQ(joined, text);
    EXPECT_TRUE(chain.runs("", kRounded, 24).empty());
}

TEST_F(Glyphs, MissingFontLeavesTheFallbacksAndIsLoggedOnce) {
    std::vector<std::string> lines;
    engine::setLogSink([&](engine::LogLevel, const std::string& tag, const std::string& text) {
        if (tag == "Font" && text.find("none.ttf") != std::string::npos) lines.push_back(text);
    });
    FontChain& chain = FontChain::instance();
    const std::vector<TTF_Font*> fonts = chain.fonts("res/fonts/none.ttf", 20);
    ASSERT_FALSE(fonts.empty());
    EXPECT_NE(family(fonts[0]).find("Noto Sans CJK"), std::string::npos);
    EXPECT_TRUE(chain.covers('A', "res/fonts/none.ttf"));
    // A second size builds another list for the same missing file; the count below shows that the
    // warning is given per file and not per size.
    chain.fonts("res/fonts/none.ttf", 30);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("res/fonts/none.ttf"), std::string::npos);

    // With no usable font at all, nothing is drawn and nothing crashes.
    chain.setFallbacks({});
    // This font and size were requested above and gave a list that was not empty, so setFallbacks
    // must also drop the cached lists.
    EXPECT_TRUE(chain.fonts("res/fonts/none.ttf", 20).empty());
    EXPECT_EQ(chain.fontFor('A', "res/fonts/none.ttf", 20), nullptr);
    EXPECT_FALSE(chain.covers('A', "res/fonts/none.ttf"));
    // The text still comes back as one run, but with a null font, which users of runs() must check
    // for.
    const std::vector<FontChain::Run> runs = chain.runs("ab", "res/fonts/none.ttf", 20);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].font, nullptr);
}

TEST_F(Glyphs, AFontAskedForThatIsAlsoAFallbackIsNotRepeated) {
    const std::vector<TTF_Font*>& fonts =
        FontChain::instance().fonts("res/fonts/fallback-cjk.ttc", 20);
    const std::set<TTF_Font*> unique(fonts.begin(), fonts.end());
    // A set drops duplicates, so equal sizes mean that no font pointer occurs twice in the chain.
    EXPECT_EQ(unique.size(), fonts.size());
    EXPECT_NE(family(fonts[0]).find("Noto Sans CJK"), std::string::npos);
}

TEST_F(Glyphs, PointSizeBelowOneIsRefused) {
    // A failed check would otherwise abort the whole test program. With this off, the calls return
    // an empty list and null; TearDown turns it on again.
    engine::setAbortOnCheck(false);
    EXPECT_TRUE(FontChain::instance().fonts(kRounded, 0).empty());
    EXPECT_EQ(FontChain::instance().fontFor('A', kRounded, -3), nullptr);
}

TEST(FontChainUtf8, DecodesValidTextAndReplacesEachBadByte) {
    struct Case {
        std::string in;
        std::vector<uint32_t> out;
    };
    // The replacement character, expected once per bad byte and not once per sequence.
    // \xF4\x90\x80\x80 would decode to 0x110000, one above the limit, and gives four. After a lead
    // byte without its continuation, decoding resumes at the very next byte, which keeps the 'A'
    // in \xE3\x41\x82.
    const uint32_t R = 0xFFFD;
    const Case cases[] = {
        {"", {}},
        {"A\n", {'A', '\n'}},
        {"é♥😀", {0xE9, 0x2665, 0x1F600}},
        {"\xC0\xAF", {R, R}},                // overlong '/'
        {"\xED\xA0\x80", {R, R, R}},         // a surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}},  // above U+10FFFF
        {"a\xE3\x81", {'a', R, R}},          // cut short at the end
        {"\xE3\x41\x82", {R, 'A', R}},       // a lead byte without its continuation
        {"\xFF", {R}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontChain::decodeUtf8(c.in), c.out) << c.in;
    }
    std::string back;
    // One code point for each UTF-8 length, from one byte to four.
    for (uint32_t cp : {0x41u, 0xE9u, 0x3042u, 0x1F600u}) FontChain::appendUtf8(back, cp);
    EXPECT_EQ(back, "Aéあ😀");
}

TEST(GlyphTextCollection, StringLiteralsAreDecodedAndCommentsSkipped) {
    const std::string src =
        "#include \"engine/Files.h\"\n"
        "// \"not this\"\n"
        "/* \"nor this\" */\n"
        "int n = 1'000; char c = '\"';\n"
        "auto a = \"line\\none\\t\\\"q\\\"\";\n"
        "auto b = u8\"\\u3042\\xE3\\x81\\x84\";\n"
        "auto r = R\"x(raw \"text\")x\";\n";
    // The 1'000 line covers both uses of the single quote. If the separator were taken for a
    // character literal, it would end at the quote before the '"', and a false string would start
    // there.
    const std::vector<std::string> lits = stringLiterals(src);
    const std::vector<std::string> expected = {"line\none\t\"q\"", "あい", "raw \"text\""};
    EXPECT_EQ(lits, expected);
    EXPECT_EQ(withoutPlaceholders("%sコイン %.1fs %03d%%"), "コイン s ");
    EXPECT_EQ(csvFields("id,name\n1,\"a,b\"\"c\"\n"),
              (std::vector<std::string>{"id", "name", "1", "a,b\"c", ""}));
}

}  // namespace
