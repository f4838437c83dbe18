/*
 * Picks a font for each character of a text and caches what that costs. fonts() builds a chain by
 * opening the asked file and the fallbacks through open(), and fontFor(), covers() and runs() look
 * up glyphs in that chain. Opened fonts, outlined twins, chains and measured widths sit in
 * separate maps tied together by raw font pointers, so clear() must empty them all at once. The
 * UTF-8 helpers keep no state; runs() decodes with one and encodes again with the other.
 */
#include "engine/FontChain.h"

#include <algorithm>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr const char* kTag = "Font";
// Coverage is the same at every size; queries that name no size use this one.
constexpr int kProbeSize = 16;
constexpr uint32_t kReplacement = 0xFFFD;

// Covers U+0000 to U+001F, U+007F, and U+0080 to U+009F, so tabs and line breaks count as
// controls.
bool isControl(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

}  // namespace

FontChain& FontChain::instance() {
    // Never freed: fonts must be closed before TTF_Quit, which runs before static destructors.
    static FontChain* chain = new FontChain();
    return *chain;
}

FontChain::FontChain() : fallbacks_(defaultFallbacks()) {}

const std::vector<std::string>& FontChain::defaultFallbacks() {
    static const std::vector<std::string> kFallbacks = {"res/fonts/fallback-cjk.ttc",
                                                        "res/fonts/fallback-symbols.ttf"};
    return kFallbacks;
}

void FontChain::setFallbacks(const std::vector<std::string>& files) {
    // Cached chains were built with the old fallbacks, so they have to go before the new list
    // takes effect.
    clear();
    fallbacks_ = files;
}

void FontChain::clear() {
    const bool live = TTF_WasInit() > 0;
    for (auto& entry : open_) {
        // After TTF_Quit the fonts' library is gone; closing them then would touch freed memory.
        if (entry.second && live) TTF_CloseFont(entry.second);
    }
    for (auto& entry : outlined_) {
        if (entry.second && live) TTF_CloseFont(entry.second);
    }
    outlined_.clear();
    // The caches below hold pointers to the fonts just closed. lastChain_ points into chains_, and
    // widths_ is keyed by font address, which a newly opened font could reuse and so pick up
    // another font's widths. Emptying failed_ lets a file that still fails be logged again.
    open_.clear();
    chains_.clear();
    failed_.clear();
    lastFile_.clear();
    lastChain_ = nullptr;
    widths_.clear();
}

TTF_Font* FontChain::open(const std::string& name, int pointSize) {
    const std::string path = Files::instance().fullPath(name);
    if (path.empty()) {
        // insert().second is true only for a name not yet in the set, which limits the warning to
        // one per name, whatever sizes are asked for.
        if (failed_.insert(name).second) VLOGW(kTag, "%s: font file not found", name.c_str());
        return nullptr;
    }
    // Keyed by resolved path, not by name, so two names that lead to the same file share one
    // TTF_Font. The repeat test in fonts() compares pointers and depends on this.
    const auto key = std::make_pair(path, pointSize);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pointSize);
    if (!font && failed_.insert(name).second) {
        VLOGW(kTag, "%s: cannot open font (%s)", path.c_str(), TTF_GetError());
    }
    // A null is stored too, so a file that failed to open at this size is not tried again until
    // clear().
    open_[key] = font;
    return font;
}

TTF_Font* FontChain::outlined(TTF_Font* font, int outline) {
    if (!font || outline <= 0) return font;
    const auto key = std::make_pair(font, outline);
    auto it = outlined_.find(key);
    if (it != outlined_.end()) return it->second;
    TTF_Font* twin = nullptr;
    // The twin needs the path and size the font was opened with, and these are found by searching
    // open_ for the pointer. A font that is not in open_, such as a twin, gets null.
    for (const auto& entry : open_) {
        if (entry.second != font) continue;
        twin = TTF_OpenFont(entry.first.first.c_str(), entry.first.second);
        if (twin) {
            TTF_SetFontOutline(twin, outline);
        } else if (failed_.insert("(outline:" + entry.first.first + ")").second) {
            VLOGW(kTag, "%s: cannot open its outlined twin (%s)", entry.first.first.c_str(),
                  TTF_GetError());
        }
        break;
    }
    // A failure is remembered as null as well, which spares a new attempt on every draw.
    outlined_[key] = twin;
    return twin;
}

const std::vector<TTF_Font*>& FontChain::fonts(const std::string& file, int pointSize) {
    static const std::vector<TTF_Font*> kNone;
    VCHECK(pointSize >= 1, return kNone);
    // Skips building a key and searching the map when the same file and size are asked for in a
    // row.
    if (lastChain_ && pointSize == lastSize_ && file == lastFile_) return *lastChain_;
    const auto key = std::make_pair(file, pointSize);
    auto it = chains_.find(key);
    if (it != chains_.end()) {
        // The map's nodes stay where they are until clear(), so the pointer stays good.
        lastFile_ = file;
        lastSize_ = pointSize;
        lastChain_ = &it->second;
        return it->second;
    }
    if (TTF_WasInit() <= 0) {
        if (failed_.insert("(TTF_Init)").second) {
            VLOGE(kTag, "%s: SDL_ttf is not initialised, no font can be opened", file.c_str());
        }
        // Returned without caching, so a call made after SDL_ttf is initialised builds the chain
        // normally.
        return kNone;
    }
    std::vector<TTF_Font*> chain;
    std::vector<std::string> names = {file};
    names.insert(names.end(), fallbacks_.begin(), fallbacks_.end());
    for (const std::string& name : names) {
        TTF_Font* font = open(name, pointSize);
        // Asking for a file that is itself a fallback would list it twice. With the fallbacks cjk
        // and symbols, asking for cjk gives the names cjk, cjk, symbols and a chain of two fonts.
        if (font && std::find(chain.begin(), chain.end(), font) == chain.end()) {
            chain.push_back(font);
        }
    }
    if (chain.empty() && failed_.insert("(empty:" + file + ")").second) {
        VLOGE(kTag, "%s: no font of its chain can be opened; its text is not drawn", file.c_str());
    }
    // An empty chain is cached too. The returned reference points into a map node, so adding other
    // chains does not move it; clear() ends its life.
    return chains_.emplace(key, std::move(chain)).first->second;
}

bool FontChain::width(TTF_Font* font, const std::string& text, int& out) {
    VCHECK(font, return false);
    constexpr size_t kMaxWidths = 4096;
    // The key is the raw bytes of the font pointer followed by the text. The prefix has a fixed
    // length, so two different pairs of font and text cannot form the same key.
    std::string key(reinterpret_cast<const char*>(&font), sizeof font);
    key += text;
    auto it = widths_.find(key);
    if (it != widths_.end()) {
        out = it->second;
        return true;
    }
    int w = 0, h = 0;
    // A failed measurement leaves out unchanged and is not cached, so the next call tries again.
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return false;
    // The cache is emptied as a whole once it holds 4096 entries. Doing it before the insert keeps
    // the new width and holds the size at 4096 or less.
    if (widths_.size() >= kMaxWidths) widths_.clear();
    widths_.emplace(std::move(key), w);
    out = w;
    return true;
}

namespace {

// The chain's first font that has the glyph, else its first; null for an empty chain.
TTF_Font* firstCovering(const std::vector<TTF_Font*>& chain, uint32_t cp) {
    if (chain.empty()) return nullptr;
    for (TTF_Font* font : chain) {
        if (TTF_GlyphIsProvided32(font, cp)) return font;
    }
    return chain.front();
}

}  // namespace

TTF_Font* FontChain::fontFor(uint32_t cp, const std::string& file, int pointSize) {
    return firstCovering(fonts(file, pointSize), cp);
}

// Tests the fonts directly because fontFor() falls back to the first font and so cannot tell a
// missing glyph from a present one.
bool FontChain::covers(uint32_t cp, const std::string& file) {
    for (TTF_Font* font : fonts(file, kProbeSize)) {
        if (TTF_GlyphIsProvided32(font, cp)) return true;
    }
    return false;
}

std::vector<FontChain::Run> FontChain::runs(const std::string& text, const std::string& file,
                                            int pointSize) {
    std::vector<Run> out;
    const std::vector<uint32_t> cps = decodeUtf8(text);
    if (cps.empty()) return out;
    const std::vector<TTF_Font*>& chain = fonts(file, pointSize);
    TTF_Font* first = chain.empty() ? nullptr : chain.front();
    for (uint32_t cp : cps) {
        TTF_Font* font = nullptr;
        if (isControl(cp)) {
            // A control takes the font of the run before it, so a line break does not split a run;
            // at the start of the text it takes the chain's first font. If the first font has "a"
            // and "b" and only a fallback has U+3042, then "a", newline, "b", U+3042 gives two
            // runs: the first three characters, then the last.
            font = out.empty() ? first : out.back().font;
        } else {
            font = firstCovering(chain, cp);
        }
        // Only the latest run is compared, so going back to an earlier font starts a new run and
        // the text order is kept.
        if (out.empty() || out.back().font != font) out.push_back(Run{font, std::string()});
        appendUtf8(out.back().text, cp);
    }
    return out;
}

std::vector<uint32_t> FontChain::decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    // Each step consumes at least one byte and adds one codepoint, so the byte count is an upper
    // bound.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        int extra = 0;
        uint32_t cp = 0, min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
            // min is the smallest value that needs this sequence length; anything below it was
            // encoded longer than necessary and is rejected further down.
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
            min = 0x10000;
        } else {
            // Reached by a continuation byte with no lead (0x80 to 0xBF) and by 0xF8 to 0xFF,
            // which start no sequence.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The last continuation byte is at i + extra, so this keeps the loop within the text when
        // a sequence is cut off at the end.
        bool ok = i + static_cast<size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char c = s[i + k];
            if ((c & 0xC0) != 0x80) {
                ok = false;
            } else {
                // Each continuation byte adds six bits. For E3 81 82, cp goes from 0x3 to 0xC1 to
                // 0x3042.
                cp = (cp << 6) | (c & 0x3F);
            }
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Advances by one byte only, so a valid character after a broken lead survives: E3 41
            // gives U+FFFD and then "A". The overlong C0 80 gives U+FFFD twice, once per byte.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

void FontChain::appendUtf8(std::string& out, uint32_t cp) {
    // Values that UTF-8 cannot carry are replaced first, so the four-byte branch below sees at
    // most U+10FFFF.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // The lead byte takes the top four bits and the other two bytes six each: U+20AC becomes
        // E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        // Three bits go in the lead byte and six in each of the others: U+1F600 becomes F0 9F 98
        // 80.
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace engine
