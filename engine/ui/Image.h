// Image: a widget that shows a picture (a PNG file or a sprite frame). By default it takes the
// picture's size (auto size); with a fixed size the picture is stretched to it. It takes no
// touch unless made touch-enabled.
//
// Ownership and lifecycle: the picture is shared with the texture and frame caches. An image
// whose picture cannot be found keeps its size and draws nothing (the caches log the name).
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {

class Image : public Widget {
  public:
    Image();
    static std::shared_ptr<Image> create() { return std::make_shared<Image>(); }
    // An image of `name` (see loadTexture).
    static std::shared_ptr<Image> create(const std::string& name, TexType type = TexType::File);
    const char* typeName() const override { return "Image"; }
    bool pictureForTree(std::string& out) const override { return sprite_->pictureForTree(out); }

    // Shows the PNG file or sprite frame `name`; false (picture unchanged) when it cannot be
    // found.
    bool loadTexture(const std::string& name, TexType type = TexType::File);
    const SpriteFramePtr& frame() const { return sprite_->frame(); }

    void setBlend(BlendMode blend) { sprite_->setBlend(blend); }
    void setFlipX(bool f) { sprite_->setFlipX(f); }
    void setFlipY(bool f) { sprite_->setFlipY(f); }

    void draw(Renderer& renderer, const Affine& world, Color4 color) override;

  protected:
    Size naturalSize() const override;
    void sizeChanged() override { sprite_->setContentSize(contentSize()); }
    void greyChanged() override { sprite_->setGrey(isGrey()); }

  private:
    void pictureChanged();
    // Drawn in the image's place; not a child, so the tree shows the image alone.
    SpritePtr sprite_;
};
using ImagePtr = std::shared_ptr<Image>;

}  // namespace engine
