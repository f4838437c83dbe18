// Text: a widget that shows a Label's text (see engine/Label.h for the text rendering, the
// fallback fonts, outline, shadow, alignment and wrapping). By default it takes the size of
// its text (auto size). With auto size off it keeps a fixed size, its lines wrap to the width
// and the text is aligned inside it; turning auto size off returns to the size last given with
// setContentSize (for a layout's text, the `size` of the layout), or keeps the current size
// when none was given.
//
// Ownership and lifecycle: the text owns its label, which is not a child (the tree shows the
// Text alone, with its text). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Label.h"
#include "engine/ui/Widget.h"

namespace engine {

class Text : public Widget {
  public:
    Text();
    static std::shared_ptr<Text> create(const std::string& text = "",
                                        const std::string& font = Label::kDefaultFont,
                                        float size = Label::kDefaultSize);
    const char* typeName() const override { return "Text"; }
    bool textForTree(std::string& out) const override {
        out = label_->text();
        return true;
    }

    void setText(const std::string& utf8);
    const std::string& text() const { return label_->text(); }
    // The text from a source, formatted only when read or drawn (see Label::setTextSource).
    void setTextSource(std::function<std::string()> make);
    void textSourceChanged();
    void setFont(const std::string& file);
    void setFontSize(float size);
    void setTextColor(Color4 color) { label_->setTextColor(color); }
    void setOutline(Color4 color, float width);
    void clearOutline();
    void setShadow(Color4 color, Vec2 offset) { label_->setShadow(color, offset); }
    void clearShadow() { label_->clearShadow(); }
    void setHAlign(HAlign a) { label_->setHAlign(a); }
    void setVAlign(VAlign a) { label_->setVAlign(a); }
    void setLineHeight(float units);
    // The label that draws the text, for reading its style and lines.
    const Label& label() const { return *label_; }

    void draw(Renderer& renderer, const Affine& world, Color4 color) override;

  protected:
    Size naturalSize() const override { return label_->textSize(); }
    void sizeChanged() override;
    void greyChanged() override { label_->setGrey(isGrey()); }
    void autoSizeChanged(bool on) override {
        if (on) label_->setAutoSize();
    }

  private:
    void textChanged();
    void settleSize() override;
    LabelPtr label_;
};
using TextPtr = std::shared_ptr<Text>;

}  // namespace engine
