/*
 * Turns a string and its style into lines of glyphs at output pixel scale, composes them on the
 * CPU and draws the result as one textured quad. Changes to the text or its metrics go through
 * markDirty(), while changes to the picture alone set only dirty_, so the lines already laid out
 * are kept. Work starts at a read or a draw: settleSize() takes a pending source text and runs
 * relayout(), which tries pixel sizes with layoutAt(), wrap() and measure(). render() then paints
 * from the members the layout left behind, so the layout must be settled first. draw() works in
 * design units, dividing those pixel values by scale_.
 */
#include "engine/Label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/FontChain.h"
#include "engine/LineBreak.h"
#include "engine/Log.h"
#include "engine/Textures.h"

namespace engine {

namespace {

constexpr const char* kTag = "Label";

// A failed start is tried again at each call, but logged only once.
bool ensureTtf() {
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() == 0) return true;
    static bool logged = false;
    if (!logged) {
        logged = true;
        VLOGE(kTag, "SDL_ttf cannot be started (%s); texts are not drawn", TTF_GetError());
    }
    return false;
}

// Encodes the half-open range [from, to), the same convention as the spans in wrap().
std::string encode(const std::vector<uint32_t>& cps, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) FontChain::appendUtf8(out, cps[i]);
    return out;
}

// Straight-alpha "source over destination" of one pixel; `a` is the source alpha 0..255.
void over(uint8_t* d, uint8_t r, uint8_t g, uint8_t b, uint32_t a) {
    if (a == 0) return;
    const uint32_t da = d[3];
    // Weights are kept multiplied by 255 so that rounding happens once, in the final division. Red
    // 255 at alpha 128 over black at alpha 128 gives keep 16256 and outA255 48896, hence alpha 192
    // and red 170. The largest product is about 16.6 million, well inside 32 bits.
    const uint32_t keep = da * (255 - a);     // destination weight × 255
    const uint32_t outA255 = a * 255 + keep;  // output alpha × 255
    if (outA255 == 0) return;
    d[0] = static_cast<uint8_t>((r * a * 255 + d[0] * keep + outA255 / 2) / outA255);
    d[1] = static_cast<uint8_t>((g * a * 255 + d[1] * keep + outA255 / 2) / outA255);
    d[2] = static_cast<uint8_t>((b * a * 255 + d[2] * keep + outA255 / 2) / outA255);
    d[3] = static_cast<uint8_t>((outA255 + 127) / 255);
}

// An RGBA canvas with straight alpha.
struct Canvas {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 0) {}
    // Unchecked: callers must clip first, as stamp() does, or size the canvas to fit, as render()
    // does.
    uint8_t* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

// Draws the coverage of an SDL_ttf surface at (x, y) of `dst` in `color`.
void stamp(Canvas& dst, SDL_Surface* src, int x, int y, Color4 color) {
    SDL_Surface* s = src;
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // In this format alpha is the top byte of each 32-bit pixel, which the shift by 24 below
        // relies on. The converted copy belongs to this function and is freed at the end; `src`
        // stays the caller's.
        s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!s) return;
    }
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int sy = 0; sy < s->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst.h) continue;
        // The pitch is in bytes and may include padding, so the row is found by bytes before it is
        // read as pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            sy * s->pitch);
        for (int sx = 0; sx < s->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst.w) continue;
            const uint32_t cover = row[sx] >> 24;
            if (cover == 0) continue;
            // Only the surface's alpha counts, scaled by the colour's own alpha: coverage 128 with
            // alpha 128 gives 64.
            over(dst.at(dx, dy), color.r, color.g, color.b, (cover * color.a + 127) / 255);
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (s != src) SDL_FreeSurface(s);
}

// Keeps printable characters; tabs become spaces, carriage returns and other controls go.
std::vector<uint32_t> printable(const std::string& text) {
    std::vector<uint32_t> out;
    for (uint32_t cp : FontChain::decodeUtf8(text)) {
        if (cp == '\t') cp = ' ';
        // This drops a line feed too, so layoutAt() has to split the text at "\n" before it comes
        // here.
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue;
        out.push_back(cp);
    }
    return out;
}

}  // namespace

Label::Label() {
    setAnchor(Vec2(0.5f, 0.5f));
}

Label::~Label() = default;

std::shared_ptr<Label> Label::create(const std::string& text, const std::string& font, float size) {
    auto l = std::make_shared<Label>();
    l->font_ = font;
    l->fontSize_ = std::max(1.0f, size);
    l->setText(text);
    return l;
}

// For changes that can move or resize glyphs. Setters for text colour, shadow, alignment and grey
// set dirty_ alone and cause no new layout.
void Label::markDirty() {
    // Measured when something reads the size or draws: a counter that changes its text on
    // every frame is laid out once a drawn frame, and not at all in a headless one.
    dirty_ = true;
    layoutStale_ = true;
    setSizePending();
}

void Label::settleSize() {
    // Must come before the test below, since a text that differs sets layoutStale_ through
    // markDirty().
    pullText();
    // A source that gave the text already shown changes nothing.
    if (layoutStale_)
        relayout();
    else
        sizeSettled();
}

void Label::setText(const std::string& utf8) {
    // The source goes before the comparison, so setting the text already shown still makes it a
    // fixed text.
    source_ = nullptr;
    sourcePending_ = false;
    if (utf8 == text_) return;
    text_ = utf8;
    markDirty();
}

void Label::setTextSource(std::function<std::string()> make) {
    if (!make) {
        // A pending text is taken while the source still exists; clearing source_ first would lose
        // it and leave pullText() with an empty function to call.
        pullText();
        source_ = nullptr;
        return;
    }
    source_ = std::move(make);
    textSourceChanged();
}

void Label::textSourceChanged() {
    if (!source_) return;
    sourcePending_ = true;
    // The size is asked for before a draw: the text is taken then.
    setSizePending();
}

void Label::pullText() {
    if (!sourcePending_) return;
    // Cleared before the call, so a source that reads text() gets the old text instead of calling
    // itself again. The flag is set only while source_ is set, so the call below has a target.
    sourcePending_ = false;
    std::string t = source_();
    if (t == text_) return;
    text_.swap(t);
    markDirty();
}

void Label::setFont(const std::string& file) {
    if (file == font_) return;
    font_ = file;
    markDirty();
}

void Label::setFontSize(float size) {
    // Clamped before the comparison, so asking for 0.5 on a label of size 1 counts as no change.
    size = std::max(1.0f, size);
    if (size == fontSize_) return;
    fontSize_ = size;
    markDirty();
}

void Label::setTextColor(Color4 color) {
    if (color == textColor_) return;
    textColor_ = color;
    dirty_ = true;
}

void Label::setOutline(Color4 color, float width) {
    width = std::max(0.0f, width);
    if (color == outlineColor_ && width == outlineWidth_) return;
    outlineColor_ = color;
    outlineWidth_ = width;
    // The outline is part of the text size and narrows the wrap width, so it needs a new layout.
    markDirty();
}

void Label::setShadow(Color4 color, Vec2 offset) {
    // shadow_ is tested as well, because the first call may pass exactly the stored default colour
    // and offset and must still turn the shadow on.
    if (shadow_ && color == shadowColor_ && offset == shadowOffset_) return;
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    dirty_ = true;
}

void Label::clearShadow() {
    if (!shadow_) return;
    shadow_ = false;
    dirty_ = true;
}

void Label::setHAlign(HAlign a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    dirty_ = true;
}

void Label::setVAlign(VAlign a) {
    if (a == vAlign_) return;
    vAlign_ = a;
    dirty_ = true;
}

void Label::setLineHeight(float units) {
    units = std::max(0.0f, units);
    if (units == lineHeight_) return;
    lineHeight_ = units;
    markDirty();
}

void Label::setGrey(bool grey) {
    if (grey == grey_) return;
    grey_ = grey;
    dirty_ = true;
}

void Label::setFixedSize(Size size) {
    if (size.width <= 0) {
        setAutoSize();
        return;
    }
    size.height = std::max(0.0f, size.height);
    // fixed_ survives a spell of auto size, so an equal size is no change only while the label is
    // already fixed.
    if (!auto_ && size == fixed_) return;
    auto_ = false;
    fixed_ = size;
    markDirty();
}

void Label::setAutoSize() {
    if (auto_) return;
    auto_ = true;
    markDirty();
}

// Measures at pointSize_, which layoutAt() must therefore set before wrapping. Runs without a font
// add nothing, just as render() skips them.
int Label::measure(const std::string& text) {
    int total = 0;
    for (const FontChain::Run& run : FontChain::instance().runs(text, font_, pointSize_)) {
        if (!run.font || run.text.empty()) continue;
        int w = 0;
        if (FontChain::instance().width(run.font, run.text, w)) total += w;
    }
    return total;
}

bool Label::wrap(const std::string& paragraph, int maxWidth, std::vector<Line>& out) {
    const std::vector<uint32_t> cps = printable(paragraph);
    // One element per code point, so the breaker's span indices are valid in `cps` as well.
    const std::u32string text(cps.begin(), cps.end());
    // The breaker measures a text that fits as one line, and the line is then that text:
    // shaping is what costs here, so the last width measured is kept for the line.
    size_t lastBegin = 0, lastEnd = 0;
    int lastWidth = -1;
    auto widthOf = [&](size_t b, size_t e) {
        if (lastWidth < 0 || b != lastBegin || e != lastEnd) {
            lastBegin = b;
            lastEnd = e;
            lastWidth = measure(encode(cps, b, e));
        }
        return lastWidth;
    };
    const linebreak::Result r = linebreak::wrap(text, maxWidth, widthOf);
    for (const linebreak::Span& span : r.lines) {
        std::string line = encode(cps, span.begin, span.end);
        // An empty line has width 0 without a measurement, and is still added so that it takes up
        // its height.
        const int w = line.empty() ? 0 : widthOf(span.begin, span.end);
        out.push_back(Line{std::move(line), w});
    }
    return !r.cut;
}

bool Label::layoutAt(int pixels, int maxWidth) {
    const std::vector<TTF_Font*>& chain = FontChain::instance().fonts(font_, pixels);
    // Returns before any member changes, so a failed attempt leaves the previous layout whole.
    if (chain.empty()) return false;
    pointSize_ = pixels;
    lines_.clear();
    TTF_Font* primary = chain.front();
    ascent_ = TTF_FontAscent(primary);
    fontHeight_ = TTF_FontHeight(primary);
    // A line height set by the owner shrinks with the glyphs. With font size 24, scale 2 and 36
    // pixels the share is 36 / 48 = 0.75, so a line height of 30 becomes 45 pixels.
    const float share = fontSize_ * scale_ > 0 ? pixels / (fontSize_ * scale_) : 1;
    lineSkip_ = lineHeight_ > 0
                    ? std::max(1, static_cast<int>(std::lround(lineHeight_ * scale_ * share)))
                    : TTF_FontLineSkip(primary);
    bool whole = true;
    size_t pos = 0;
    while (true) {
        size_t nl = text_.find('\n', pos);
        // wrap() stands left of the && so that it runs for every paragraph, even after an earlier
        // one had to be cut.
        whole = wrap(text_.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos),
                     maxWidth, lines_) &&
                whole;
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    blockW_ = 0;
    for (const Line& l : lines_) blockW_ = std::max(blockW_, l.width);
    // The last line counts with its full font height rather than a skip: three lines with skip 45
    // and height 50 make 140 pixels.
    blockH_ = (static_cast<int>(lines_.size()) - 1) * lineSkip_ + fontHeight_;
    const int boxH = static_cast<int>(std::floor(fixed_.height * scale_));
    // The outline is added to the height only, because relayout() has already taken it off
    // maxWidth. The result matters only for a fixed size; relayout() ignores it in auto size.
    fits_ = whole && (maxWidth <= 0 || blockW_ <= maxWidth) &&
            (fixed_.height <= 0 || blockH_ + 2 * outlinePx_ <= boxH);
    return true;
}

void Label::relayout() {
    sizeSettled();
    layoutStale_ = false;
    ++layouts_;
    scale_ = Renderer::instance().viewScale();
    if (scale_ <= 0) scale_ = 1;
    const int full = std::max(1, static_cast<int>(std::lround(fontSize_ * scale_)));
    pointSize_ = full;
    fitShare_ = 1;
    // A thin outline keeps at least one pixel: width 0.3 at scale 1 would otherwise round to none.
    outlinePx_ =
        outlineWidth_ > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth_ * scale_))) : 0;
    // Everything is reset first, so an empty text or a font that does not open leaves an empty
    // label rather than the old lines.
    lines_.clear();
    lineTexts_.clear();
    blockW_ = blockH_ = 0;
    ascent_ = fontHeight_ = lineSkip_ = 0;

    if (ensureTtf() && !text_.empty()) {
        // 0 stands for no width limit. A box 200 units wide at scale 1.5 with a 3 pixel outline
        // leaves 300 - 6 = 294 pixels for the glyphs.
        const int maxWidth =
            auto_
                ? 0
                : std::max(1, static_cast<int>(std::floor(fixed_.width * scale_)) - 2 * outlinePx_);
        const bool laid = layoutAt(full, maxWidth);
        if (laid && !auto_ && !fits_) {
            // Too wide or too tall for its box: the largest size down to the floor at which it
            // fits (wrapped where it must), else the floor, cut at the box when drawn.
            const int floor = std::min(
                full, std::max(1, static_cast<int>(std::ceil(fontSize_ * scale_ * kMinFitShare))));
            // Binary search, taking it that a text which fits at one size also fits at smaller
            // ones. Font size 24 at scale 2 has failed at 48, so 29 to 47 are searched, starting
            // at 38. When the floor equals the full size the range is empty and the floor is
            // chosen.
            int lo = floor, hi = full - 1, best = 0;
            while (lo <= hi) {
                const int mid = (lo + hi) / 2;
                if (!layoutAt(mid, maxWidth)) break;
                if (fits_) {
                    best = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            const int chosen = best > 0 ? best : floor;
            // The last size tried need not be the chosen one, and layoutAt() overwrites the lines
            // each time, so the chosen size is laid out once more.
            if (!layoutAt(chosen, maxWidth)) layoutAt(full, maxWidth);
            fitShare_ = pointSize_ / (fontSize_ * scale_);
        }
        for (const Line& l : lines_) lineTexts_.push_back(l.text);
    }
    const bool empty = lines_.empty();
    textSize_ =
        empty ? Size()
              : Size((blockW_ + 2 * outlinePx_) / scale_, (blockH_ + 2 * outlinePx_) / scale_);
    // The base method is called directly: the label's own override would go to setFixedSize(),
    // ending auto size and marking the label changed again.
    Node::setContentSize(auto_ ? textSize_ : fixed_);
}

void Label::render() {
    // Cleared even if nothing comes out below, so a failure is not repeated at each draw but waits
    // for the next change.
    dirty_ = false;
    ++renders_;
    texture_.reset();
    texW_ = texH_ = 0;
    if (lines_.empty() || blockW_ <= 0 || !Renderer::instance().sdl()) return;
    const int o = outlinePx_;
    Canvas body(blockW_ + 2 * o, blockH_ + 2 * o);
    // The outline of every line first, then the glyphs over it, so that the outline of one
    // character never covers its neighbour.
    for (int pass = o > 0 ? 0 : 1; pass < 2; ++pass) {
        const Color4 color = pass == 0 ? outlineColor_ : textColor_;
        for (size_t i = 0; i < lines_.size(); ++i) {
            const Line& line = lines_[i];
            int x = o;
            // Aligns each line against the widest one; draw() places the whole block in the box.
            if (hAlign_ == HAlign::Center) x += (blockW_ - line.width) / 2;
            if (hAlign_ == HAlign::Right) x += blockW_ - line.width;
            const int baseline = o + static_cast<int>(i) * lineSkip_ + ascent_;
            for (const FontChain::Run& run :
                 FontChain::instance().runs(line.text, font_, pointSize_)) {
                if (!run.font || run.text.empty()) continue;
                int w = 0, h = 0;
                // The advance comes from the font without outline in both passes, which keeps
                // outline and glyphs in step.
                if (TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h) != 0) continue;
                // Runs in different fonts share one baseline: with a primary ascent of 40, a
                // fallback font of ascent 36 starts 4 pixels lower.
                const int y = baseline - TTF_FontAscent(run.font);
                // The outline pass draws with the font's outlined twin, so neither loses its
                // rendered glyphs; without a twin the font is outlined for the pass.
                TTF_Font* font = pass == 0 ? FontChain::instance().outlined(run.font, o) : run.font;
                const bool toggle = pass == 0 && !font;
                if (toggle) {
                    font = run.font;
                    TTF_SetFontOutline(font, o);
                }
                SDL_Surface* s =
                    TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
                // The font is shared through FontChain, so the outline must be taken off again
                // before anyone else measures or draws with it.
                if (toggle) TTF_SetFontOutline(font, 0);
                if (s) {
                    // An outlined glyph grows by the outline on every side.
                    stamp(body, s, pass == 0 ? x - o : x, pass == 0 ? y - o : y, color);
                    SDL_FreeSurface(s);
                }
                x += w;
            }
        }
    }

    int sx = 0, sy = 0;  // shadow offset in texture pixels, y downwards
    if (shadow_) {
        sx = static_cast<int>(std::lround(shadowOffset_.x * scale_));
        // Design units run upwards and texture rows downwards, hence the sign.
        sy = static_cast<int>(std::lround(-shadowOffset_.y * scale_));
    }
    // The canvas grows by the offset, and the body moves only when the shadow goes left or up. For
    // sx = -3 and sy = 4 the body lies at (3, 0) and the shadow at (0, 4).
    Canvas out(body.w + std::abs(sx), body.h + std::abs(sy));
    bodyX_ = std::max(0, -sx);
    bodyY_ = std::max(0, -sy);
    if (shadow_) {
        for (int y = 0; y < body.h; ++y) {
            for (int x = 0; x < body.w; ++x) {
                const uint32_t a = body.at(x, y)[3];
                if (a) {
                    over(out.at(x + bodyX_ + sx, y + bodyY_ + sy), shadowColor_.r, shadowColor_.g,
                         shadowColor_.b, (a * shadowColor_.a + 127) / 255);
                }
            }
        }
    }
    for (int y = 0; y < body.h; ++y) {
        for (int x = 0; x < body.w; ++x) {
            const uint8_t* p = body.at(x, y);
            over(out.at(x + bodyX_, y + bodyY_), p[0], p[1], p[2], p[3]);
        }
    }
    if (grey_) {
        // The same desaturation as the greyed pictures (Textures::grey).
        for (size_t i = 0; i < out.px.size(); i += 4) {
            uint8_t* p = &out.px[i];
            // The weights add up to 256, so the shift keeps the range: white stays 255 and becomes
            // 191 after the darkening. Alpha is left alone.
            const int lum = (p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(lum * 3 / 4);
        }
    }
    // The surface points into out.px without copying it, so it has to be freed before `out` goes
    // out of scope.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(out.px.data(), out.w, out.h, 32, out.w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        VLOGW(kTag, "cannot make the surface of \"%s\": %s", text_.c_str(), SDL_GetError());
        return;
    }
    texture_ = Textures::instance().fromSurface(s, "");
    SDL_FreeSurface(s);
    if (texture_) {
        texW_ = out.w;
        texH_ = out.h;
    }
}

const Texture* Label::texture() {
    const float scale = Renderer::instance().viewScale();
    // Glyphs are made for one pixel scale, so a resized output needs a new layout. A scale of 0 or
    // less keeps the present one.
    if (scale > 0 && scale != scale_) markDirty();
    if (isSizePending()) settleSize();
    // Tested after settling, since a new source text sets dirty_ on the way. The pointer returned
    // holds only until the next render, which releases the texture.
    if (dirty_) render();
    return texture_.get();
}

void Label::draw(Renderer& renderer, const Affine& world, Color4 color) {
    const Texture* tex = texture();
    if (!tex) return;
    const Size content = contentSize();
    const float bw = (blockW_ + 2 * outlinePx_) / scale_;
    const float bh = (blockH_ + 2 * outlinePx_) / scale_;
    float x = 0, y = 0;  // the body's bottom-left corner in the content rectangle
    // In auto size the content is the body itself, so its corner stays at (0, 0). Left and Bottom
    // need no case, being 0 already.
    if (!auto_) {
        if (hAlign_ == HAlign::Center) x = (content.width - bw) * 0.5f;
        if (hAlign_ == HAlign::Right) x = content.width - bw;
        if (vAlign_ == VAlign::Top) y = content.height - bh;
        if (vAlign_ == VAlign::Center) y = (content.height - bh) * 0.5f;
    }
    // Snap to whole output pixels so the glyphs are not resampled between pixels.
    x = std::round(x * scale_) / scale_;
    y = std::round(y * scale_) / scale_;
    // The quad covers the whole texture, which reaches past the body where the shadow does: bodyX_
    // = 3 at scale 2 starts it 1.5 units further left.
    float x0 = x - bodyX_ / scale_;
    float y1 = y + bh + bodyY_ / scale_;
    float x1 = x0 + texW_ / scale_;
    float y0 = y1 - texH_ / scale_;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (!auto_) {
        // A text that does not fit even at its smallest size is cut at its box (its shadow may
        // lie outside by its offset).
        const float sx = shadow_ ? std::abs(shadowOffset_.x) : 0;
        const float sy = shadow_ ? std::abs(shadowOffset_.y) : 0;
        const float cx0 = -sx, cy0 = -sy, cx1 = content.width + sx, cy1 = content.height + sy;
        // Taken before the edges move, so that each cut is a share of the full quad. With x0 =
        // -10, a limit of 0 and a width of 100, u0 becomes 0.1.
        const float w = x1 - x0, h = y1 - y0;
        if (x0 < cx0) u0 = (cx0 - x0) / w, x0 = cx0;
        if (x1 > cx1) u1 = 1 - (x1 - cx1) / w, x1 = cx1;
        // v counts from the top of the texture, so cutting the upper edge raises v0 and cutting
        // the lower edge reduces v1.
        if (y1 > cy1) v0 = (y1 - cy1) / h, y1 = cy1;
        if (y0 < cy0) v1 = 1 - (cy0 - y0) / h, y0 = cy0;
        if (x1 <= x0 || y1 <= y0) return;
    }
    // Bottom-left, bottom-right, top-right, top-left, in the label's own space before `world` is
    // applied.
    const Vec2 corners[4] = {world.apply({x0, y0}), world.apply({x1, y0}), world.apply({x1, y1}),
                             world.apply({x0, y1})};
    renderer.drawQuad(tex, corners, u0, v0, u1, v1, color, BlendMode::Normal);
}

}  // namespace engine
