// FontChain: which font draws each character of a text. A label asks for one font file
// ("res/fonts/bear.ttf"); when that font has no glyph for a character, the character is drawn
// from the first fallback font that has one. The chain for a file is that file followed by
// the fallbacks (by default "res/fonts/fallback-cjk.ttc", then "res/fonts/fallback-symbols.ttf"),
// every name resolved through engine::Files; a file that is missing or unreadable is left out
// of the chain (logged once, tag "Font", with the name and the reason).
//
// Glyph coverage comes from SDL_ttf (TTF_GlyphIsProvided32): a character is covered when some
// font of the chain maps it to a glyph. Coverage does not depend on the point size.
//
// Ownership and lifecycle: one process-wide context, `FontChain::instance()`, created on first
// use and never freed. It opens each (file, point size) once and owns every TTF_Font it hands
// out: callers never close them, and the pointers stay valid until clear() or setFallbacks().
// SDL_ttf must be initialised (TTF_Init) before fonts are asked for; the program calls clear()
// before TTF_Quit. Chains are cached by the asked name: after changing the resource root or the
// search paths, call clear(). Thread: main thread only (SDL_ttf fonts are not thread-safe).
#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class FontChain {
  public:
    static FontChain& instance();

    // The fallback files every chain ends with, in the order they are tried.
    static const std::vector<std::string>& defaultFallbacks();
    // Replaces the fallbacks (names resolved through Files). Closes every open font.
    void setFallbacks(const std::vector<std::string>& files);

    // The open fonts of the chain for `file` at `pointSize` (SDL_ttf points, which are pixels
    // at its 72 dpi): the asked font first, then each fallback, without repeats. Empty when
    // SDL_ttf is not initialised (logged), when no font of the chain can be opened, or when
    // `pointSize` < 1 (a programmer error: VCHECK). Owned by the chain.
    const std::vector<TTF_Font*>& fonts(const std::string& file, int pointSize);

    // The first font of the chain that provides codepoint `cp`. When none does, the chain's
    // first font (which draws its missing-glyph box); null when the chain is empty.
    TTF_Font* fontFor(uint32_t cp, const std::string& file, int pointSize);

    // Whether some font of the chain for `file` provides `cp`.
    bool covers(uint32_t cp, const std::string& file);

    // A stretch of text drawn with one font: the label renders each run with its font and
    // places the runs one after the other.
    struct Run {
        TTF_Font* font;    // owned by the chain; null only when the chain is empty
        std::string text;  // UTF-8
    };
    // Splits UTF-8 `text` into runs of consecutive characters that share a font. Control
    // characters (line breaks, tabs) stay in the run they are in and are never looked up.
    // Invalid UTF-8 bytes are replaced by U+FFFD. An empty text gives no runs.
    std::vector<Run> runs(const std::string& text, const std::string& file, int pointSize);

    // A twin of `font` (a font of this chain) that draws every glyph outlined by `outline`
    // pixels, opened on first use and owned by the chain. Changing the outline of a font
    // throws away its rendered glyphs, so outlined text that is drawn often keeps a font of
    // its own. Null (logged once) when the twin cannot be opened.
    TTF_Font* outlined(TTF_Font* font, int outline);

    // The width in pixels of UTF-8 `text` drawn with `font` (a font of this chain), as
    // TTF_SizeUTF8 measures it; false when SDL_ttf cannot measure it. Widths are kept per font
    // and text: labels whose counters climb measure the same few hundred texts again and
    // again, and shaping is what their layout costs.
    bool width(TTF_Font* font, const std::string& text, int& out);

    // Closes every font; the next request opens them again.
    void clear();

    // Decodes UTF-8; each byte that does not start a valid, shortest-form sequence of a
    // scalar value (no surrogates, at most U+10FFFF) becomes U+FFFD. Thread: any.
    static std::vector<uint32_t> decodeUtf8(const std::string& text);
    static void appendUtf8(std::string& out, uint32_t cp);

  private:
    FontChain();
    TTF_Font* open(const std::string& name, int pointSize);

    std::vector<std::string> fallbacks_;
    std::map<std::pair<std::string, int>, TTF_Font*> open_;    // by resolved path and size
    std::map<std::pair<TTF_Font*, int>, TTF_Font*> outlined_;  // by font and outline
    std::map<std::pair<std::string, int>, std::vector<TTF_Font*>> chains_;
    std::set<std::string> failed_;  // names already logged as unusable
    // The last chain asked for: a label asks for the same one for every run it measures.
    std::string lastFile_;
    int lastSize_ = 0;
    const std::vector<TTF_Font*>* lastChain_ = nullptr;
    // Measured widths by font and text, emptied when full (the texts shown at once are few).
    std::unordered_map<std::string, int> widths_;
};

}  // namespace engine
