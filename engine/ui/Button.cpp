/*
 * Keeps up to three pictures and a few state flags, and picks the picture afresh from them
 * whenever the button is drawn. Loading fills the picture slots, while touches and enabling change
 * only the flags, so no state change has to touch the sprite. Drawing hands the chosen picture to
 * one shared sprite, stretches it to the widget's size and then lays the title over it. The normal
 * picture alone decides the natural size.
 */
#include "engine/ui/Button.h"

#include "engine/FrameCache.h"
#include "engine/Textures.h"

namespace engine {

namespace {
// The share of the button's size its title may take (the rest is the picture's rim).
constexpr float kTitleShare = 0.86f;
// The pressed look of a button without a pressed picture: the normal one at this brightness.
constexpr float kPressedShade = 0.75f;
}  // namespace

Button::Button() : sprite_(Sprite::create()), title_(std::make_shared<Label>()) {
    setAnchor(Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
    setAutoSize(true);
}

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled, TexType type) {
    auto b = std::make_shared<Button>();
    b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::textForTree(std::string& out) const {
    if (title_->text().empty()) return false;
    out = title_->text();
    return true;
}

bool Button::pictureForTree(std::string& out) const {
    SpriteFramePtr f = currentFrame();
    if (!f) return false;
    out = f->name();
    return true;
}

// An empty name clears the slot and counts as success; a failed lookup leaves the slot as it was.
bool Button::load(SpriteFramePtr& slot, const std::string& name, TexType type) {
    if (name.empty()) {
        slot.reset();
        return true;
    }
    SpriteFramePtr f = type == TexType::Frame
                           ? FrameCache::instance().frame(name)
                           : SpriteFrame::whole(Textures::instance().get(name), name);
    if (!f) return false;
    slot = f;
    return true;
}

bool Button::loadNormal(const std::string& name, TexType type) {
    const bool ok = load(normalFrame_, name, type);
    // Only this loader adapts the size, because naturalSize() looks at the normal picture and at
    // no other.
    adaptSize();
    return ok;
}

bool Button::loadPressed(const std::string& name, TexType type) {
    // Set before the lookup and never cleared: a name that fails to load, or a later empty one,
    // still turns the darkening in draw() off.
    pressedGiven_ = pressedGiven_ || !name.empty();
    return load(pressedFrame_, name, type);
}

bool Button::loadDisabled(const std::string& name, TexType type) {
    return load(disabledFrame_, name, type);
}

bool Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TexType type) {
    // Separate results make all three loads run; chaining the calls with && would skip the rest
    // after the first failure.
    const bool a = loadNormal(normal, type);
    const bool b = loadPressed(pressed, type);
    const bool c = loadDisabled(disabled, type);
    return a && b && c;
}

// Disabled wins over pressed, and a state without its own picture falls through to the normal one,
// which may be null.
SpriteFramePtr Button::currentFrame() const {
    if (!enabled_ && disabledFrame_) return disabledFrame_;
    if (enabled_ && pressed_ && pressedFrame_) return pressedFrame_;
    return normalFrame_;
}

void Button::setEnabled(bool on) {
    enabled_ = on;
    if (!on) pressed_ = false;
}

void Button::setTitle(const std::string& text) {
    title_->setText(text);
}

Size Button::naturalSize() const {
    return normalFrame_ ? normalFrame_->sourceSize() : contentSize();
}

void Button::onTouchPhase(TouchPhase phase, const Touch& touch) {
    switch (phase) {
        case TouchPhase::Began:
            pressed_ = true;
            break;
        case TouchPhase::Moved:
            // Follows the finger both ways: sliding off lifts the pressed look, sliding back on
            // restores it.
            pressed_ = hitTest(touch.location);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            pressed_ = false;
            break;
    }
}

void Button::draw(Renderer& renderer, const Affine& world, Color4 color) {
    SpriteFramePtr f = currentFrame();
    if (f) {
        if (sprite_->frame() != f) sprite_->setFrame(f);
        // Set on every draw, after the frame, so looks of different picture sizes all fill the
        // same area.
        sprite_->setContentSize(contentSize());
        sprite_->setGrey(isGrey());
        Color4 c = color;
        // Darkens the picture only: a channel of 200 becomes 150, while alpha and the title's
        // colour stay as passed in.
        if (pressed_ && enabled_ && !pressedGiven_) {
            c.r = static_cast<uint8_t>(c.r * kPressedShade);
            c.g = static_cast<uint8_t>(c.g * kPressedShade);
            c.b = static_cast<uint8_t>(c.b * kPressedShade);
        }
        sprite_->draw(renderer, world, c);
    }
    if (!title_->text().empty()) {
        const Size s = contentSize();
        // A button without area gives the title no box to fit, so the label keeps the size it has.
        if (s.width > 0 && s.height > 0) {
            // The title keeps inside the picture's face: a long one is drawn smaller.
            title_->setHAlign(HAlign::Center);
            title_->setVAlign(VAlign::Center);
            title_->setFixedSize(Size(s.width * kTitleShare, s.height * kTitleShare));
        }
        const Size t = title_->contentSize();
        Affine at;
        // Half of the leftover space goes on each side: a title box 172 wide on a button 200 wide
        // starts at 14.
        at.tx = (s.width - t.width) * 0.5f;
        at.ty = (s.height - t.height) * 0.5f;
        // The shift is applied first, in the button's own units, so it scales and turns with the
        // button.
        title_->draw(renderer, world * at, color);
    }
}

}  // namespace engine
