// Button: a touchable picture with three looks — normal, pressed (while a touch it took is
// down and inside it) and disabled — and an optional title drawn centred on it. Each look is a
// PNG file or a sprite frame; the pressed and disabled looks fall back to the normal one. When
// no pressed picture was ever given, the pressed look is the normal picture darkened. The title
// is fitted to the button (engine/Label.h): one too long for it is drawn smaller.
//
// Touches: a button starts touch-enabled and swallowing. A disabled button (setEnabled(false))
// shows its disabled look and takes no touch, so touches reach what lies behind it; the same
// holds for a button that is not touch-enabled, which keeps its normal look. The grey look
// (Widget::setGrey) draws the current picture greyed.
//
// Size: by default the button takes the normal picture's size (auto size); with a fixed size
// every look is stretched to it.
//
// Ownership and lifecycle: pictures are shared with the caches; the title label is owned and
// is not a child. A picture that cannot be found is logged by the caches and that look shows
// nothing. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {

class Button : public Widget {
  public:
    Button();
    static std::shared_ptr<Button> create() { return std::make_shared<Button>(); }
    // A button with these pictures (empty names fall back to `normal`).
    static std::shared_ptr<Button> create(const std::string& normal,
                                          const std::string& pressed = "",
                                          const std::string& disabled = "",
                                          TexType type = TexType::File);
    const char* typeName() const override { return "Button"; }
    bool textForTree(std::string& out) const override;
    bool pictureForTree(std::string& out) const override;

    // Each returns false (and keeps that look) when the picture cannot be found; an empty
    // name makes the look fall back to the normal picture.
    bool loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TexType type = TexType::File);
    bool loadNormal(const std::string& name, TexType type = TexType::File);
    bool loadPressed(const std::string& name, TexType type = TexType::File);
    bool loadDisabled(const std::string& name, TexType type = TexType::File);
    // The picture the button shows now (after state and fallbacks); null when none.
    SpriteFramePtr currentFrame() const;

    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Whether the pressed look shows: a touch the button took is down and inside it.
    bool isPressed() const { return pressed_; }

    // The title; an empty text shows none.
    void setTitle(const std::string& text);
    const std::string& title() const { return title_->text(); }
    void setTitleFont(const std::string& file) { title_->setFont(file); }
    void setTitleSize(float size) { title_->setFontSize(size); }
    void setTitleColor(Color4 color) { title_->setTextColor(color); }
    const Label& titleLabel() const { return *title_; }

    void draw(Renderer& renderer, const Affine& world, Color4 color) override;

  protected:
    Size naturalSize() const override;
    bool acceptsTouch() const override { return enabled_; }
    void onTouchPhase(TouchPhase phase, const Touch& touch) override;
    void greyChanged() override { title_->setGrey(isGrey()); }

  private:
    bool load(SpriteFramePtr& slot, const std::string& name, TexType type);

    SpriteFramePtr normalFrame_, pressedFrame_, disabledFrame_;
    bool pressedGiven_ = false;
    bool enabled_ = true;
    bool pressedLook_ = false;
    bool pressed_ = false;
    SpritePtr sprite_;  // draws the current look
    LabelPtr title_;
};
using ButtonPtr = std::shared_ptr<Button>;

}  // namespace engine
