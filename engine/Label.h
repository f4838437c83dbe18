// Label: a node that draws TrueType text. The text is UTF-8 with "\n" line breaks; each
// character is drawn with the first font of the label's FontChain that has it, so Japanese
// text and symbols show whole whatever font the label asks for. Style: font file (resolved
// through engine::Files) and size in design units, text colour, an outline (colour, width in
// design units) around the glyphs, a hard shadow (colour, offset in design units, no blur)
// behind text and outline, horizontal and vertical alignment, line height.
//
// Size: by default the label takes the size of its text (auto size): the text block plus the
// outline on every side; the shadow is drawn outside that rectangle. With a fixed size
// (setFixedSize, or setContentSize) the text is fitted to the rectangle: lines wrap to the
// width by the rules of engine/LineBreak.h (Japanese line breaking, words kept whole); a text
// that is still too wide or too tall (a title on its ribbon, a one-line message, a button
// label) is drawn smaller, down to 60 % of its font size, wrapping again where it must; only
// past that floor is it cut, at the rectangle's edges, so nothing is drawn past its box. The
// text block is aligned inside the rectangle. A fixed height of 0 leaves the height open.
//
// Rendering: the text is drawn with SDL_ttf into a surface at the output's pixel scale
// (Renderer::viewScale()), so it stays sharp in a large window, then outline and shadow are
// composed on the CPU and the result is made a texture that the label owns. The texture is
// made again only when the text, the style or the pixel scale changes. A setter only marks the
// measurement out of date; the text is laid out when its size, lines or fit are next read or it
// is drawn, so a text changed on every frame of a headless run is never measured. A text can
// also come from a source (setTextSource): a function the label calls for its text only when
// the text is next read (text(), the tree, the size or lines) or drawn, after the owner said
// that it may have changed (textSourceChanged()); a counter that climbs on every frame of a
// headless run is then never formatted.
//
// Ownership and lifecycle: a label owns its texture; fonts belong to FontChain. A label whose
// fonts cannot be opened measures as empty and draws nothing (FontChain logs it). SDL_ttf is
// initialised on first use when the program has not done it. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Types.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class Label : public Node {
  public:
    // The font the layouts use when they name none.
    static constexpr const char* kDefaultFont = "res/fonts/rounded-x-mplus-1p-bold.ttf";
    static constexpr float kDefaultSize = 24;

    Label();
    ~Label() override;
    // A label showing `text` in `font` at `size` design units.
    static std::shared_ptr<Label> create(const std::string& text,
                                         const std::string& font = kDefaultFont,
                                         float size = kDefaultSize);

    const char* typeName() const override { return "Label"; }
    bool textForTree(std::string& out) const override {
        out = text();
        return true;
    }

    // --- text and style; each setter re-measures when the size is next read, and re-renders
    // at the next draw.
    // A fixed text; it replaces a text source.
    void setText(const std::string& utf8);
    const std::string& text() const {
        if (sourcePending_) const_cast<Label*>(this)->pullText();
        return text_;
    }
    // The text is `make()`, asked for when the text is next needed and again after each
    // textSourceChanged(); a null `make` keeps the current text as a fixed one. `make` runs on
    // the main thread inside a read or a draw of the label, and must not change the label.
    void setTextSource(std::function<std::string()> make);
    // The source's text may differ now (nothing happens without a source).
    void textSourceChanged();
    // The source (empty for a fixed text), so an owner can tell its own source.
    const std::function<std::string()>& textSource() const { return source_; }
    // A font file name ("res/fonts/bear.ttf"), found through the search paths.
    void setFont(const std::string& file);
    const std::string& font() const { return font_; }
    // Design units (the font's em size); values below 1 are taken as 1.
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    // The glyphs' colour (alpha included); the node's colour and opacity multiply it.
    void setTextColor(Color4 color);
    Color4 textColor() const { return textColor_; }
    // An outline `width` design units wide around the glyphs; width <= 0 removes it.
    void setOutline(Color4 color, float width);
    void clearOutline() { setOutline(outlineColor_, 0); }
    bool hasOutline() const { return outlineWidth_ > 0; }
    Color4 outlineColor() const { return outlineColor_; }
    float outlineWidth() const { return outlineWidth_; }
    // A copy of text and outline in `color`, moved by `offset` (design units, y upwards),
    // drawn behind them without blur.
    void setShadow(Color4 color, Vec2 offset);
    void clearShadow();
    bool hasShadow() const { return shadow_; }
    Color4 shadowColor() const { return shadowColor_; }
    Vec2 shadowOffset() const { return shadowOffset_; }
    void setHAlign(HAlign a);
    HAlign hAlign() const { return hAlign_; }
    void setVAlign(VAlign a);
    VAlign vAlign() const { return vAlign_; }
    // Distance between baselines in design units; <= 0 uses the font's own line spacing.
    void setLineHeight(float units);
    float lineHeight() const { return lineHeight_; }
    // The desaturated, darkened look of a greyed widget.
    void setGrey(bool grey);

    // --- size
    // Fixes the content size (lines wrap to its width); a size with a zero width returns to
    // auto size.
    void setFixedSize(Size size);
    // Back to taking the text's size.
    void setAutoSize();
    // Same as setFixedSize.
    void setContentSize(Size s) override { setFixedSize(s); }
    // The text block (lines plus outline) in design units, whatever the mode.
    Size textSize() const {
        settle();
        return textSize_;
    }
    // The lines as laid out (after wrapping).
    const std::vector<std::string>& lines() const {
        settle();
        return lineTexts_;
    }
    // The share of the font size the text is drawn at: 1, or less when a fixed size made it
    // shrink to fit (never below kMinFitShare).
    float fitShare() const {
        settle();
        return fitShare_;
    }
    static constexpr float kMinFitShare = 0.6f;

    void draw(Renderer& renderer, const Affine& world, Color4 color) override;
    // Renders the texture now if it is out of date (draw() does it itself); null when there is
    // nothing to draw or no renderer.
    const Texture* texture();
    // How many times the texture was made (the label renders only after a change).
    uint64_t renderCount() const { return renders_; }
    // How many times the text was laid out (measured): once per read after a change.
    uint64_t layoutCount() const { return layouts_; }

  private:
    struct Line {
        std::string text;
        int width = 0;  // pixels
    };
    void relayout();
    void settleSize() override;
    // Lays the text out now if a change put it off.
    void settle() const {
        if (isSizePending()) const_cast<Label*>(this)->settleSize();
    }
    // Takes the source's text if it may have changed.
    void pullText();
    // Lays the text out at the point size `pixels` and sets fits_; false (nothing laid out)
    // when no font of the chain opens at that size.
    bool layoutAt(int pixels, int maxWidth);
    void render();
    void markDirty();
    // Pixel width of `text` drawn through the chain.
    int measure(const std::string& text);
    // Appends the lines of one paragraph; false when a line had to be cut inside a word.
    bool wrap(const std::string& paragraph, int maxWidth, std::vector<Line>& out);

    std::string text_;
    std::function<std::string()> source_;
    bool sourcePending_ = false;  // the source's text was not asked for since its last change
    bool layoutStale_ = true;     // the text or its style changed since the last layout
    std::string font_ = kDefaultFont;
    float fontSize_ = kDefaultSize;
    Color4 textColor_{255, 255, 255, 255};
    Color4 outlineColor_{0, 0, 0, 255};
    float outlineWidth_ = 0;
    bool shadow_ = false;
    Color4 shadowColor_{0, 0, 0, 255};
    Vec2 shadowOffset_;
    HAlign hAlign_ = HAlign::Left;
    VAlign vAlign_ = VAlign::Top;
    float lineHeight_ = 0;
    bool grey_ = false;
    bool auto_ = true;
    Size fixed_;

    // Layout, in pixels at `scale_`.
    float scale_ = 1;
    int pointSize_ = 0;
    int outlinePx_ = 0;
    int ascent_ = 0, fontHeight_ = 0, lineSkip_ = 0;
    int blockW_ = 0, blockH_ = 0;
    std::vector<Line> lines_;
    std::vector<std::string> lineTexts_;
    Size textSize_;
    bool fits_ = true;    // the last layout fits the fixed rectangle
    float fitShare_ = 1;  // pointSize_ as a share of the full size

    bool dirty_ = true;
    uint64_t renders_ = 0;
    uint64_t layouts_ = 0;
    TexturePtr texture_;
    int texW_ = 0, texH_ = 0;
    int bodyX_ = 0, bodyY_ = 0;  // where the body (text plus outline) lies in the texture
};
using LabelPtr = std::shared_ptr<Label>;

}  // namespace engine
