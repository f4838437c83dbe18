/*
 * Forwards text and style changes to an owned label and keeps the widget's size in step with it.
 * Setters that can alter the measurements change the label first, then mark an auto-sized widget's
 * size as pending. settleSize() later adapts that size, and sizeChanged() tells the label whether
 * to size itself or fill a fixed box.
 */
#include "engine/ui/Text.h"

namespace engine {

Text::Text() : label_(std::make_shared<Label>()) {
    setAnchor(Vec2(0.5f, 0.5f));
    // Switching auto size on reaches autoSizeChanged(), which uses label_, so the label must exist
    // before this body runs.
    setAutoSize(true);
}

std::shared_ptr<Text> Text::create(const std::string& text, const std::string& font, float size) {
    auto t = std::make_shared<Text>();
    t->setFont(font);
    t->setFontSize(size);
    t->setText(text);
    return t;
}

void Text::textChanged() {
    // An auto-sized text takes its label's size when its size is next read (see Label).
    if (isAutoSize()) setSizePending();
}

void Text::settleSize() {
    sizeSettled();
    adaptSize();
}

void Text::setText(const std::string& utf8) {
    label_->setText(utf8);
    textChanged();
}

void Text::setTextSource(std::function<std::string()> make) {
    label_->setTextSource(std::move(make));
    textChanged();
}

void Text::textSourceChanged() {
    label_->textSourceChanged();
    textChanged();
}

void Text::setFont(const std::string& file) {
    label_->setFont(file);
    textChanged();
}

void Text::setFontSize(float size) {
    label_->setFontSize(size);
    textChanged();
}

void Text::setOutline(Color4 color, float width) {
    label_->setOutline(color, width);
    textChanged();
}

void Text::clearOutline() {
    label_->clearOutline();
    textChanged();
}

void Text::setLineHeight(float units) {
    label_->setLineHeight(units);
    textChanged();
}

void Text::sizeChanged() {
    if (isAutoSize()) {
        label_->setAutoSize();
    } else {
        label_->setFixedSize(contentSize());
    }
}

void Text::draw(Renderer& renderer, const Affine& world, Color4 color) {
    // Drawing comes before the size check, so a changed measurement reaches contentSize() only
    // after this frame's text is drawn.
    label_->draw(renderer, world, color);
    // A new pixel scale (window resize) measures the text again.
    if (isAutoSize() && label_->textSize() != contentSize()) adaptSize();
}

}  // namespace engine
