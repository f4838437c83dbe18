/*
 * Passes picture loading and drawing on to a private sprite, and after each successful load
 * settles the widget's size and gives it to the sprite.
 */
#include "engine/ui/Image.h"

namespace engine {

Image::Image() : sprite_(Sprite::create()) {
    setAnchor(Vec2(0.5f, 0.5f));
    setAutoSize(true);
}

std::shared_ptr<Image> Image::create(const std::string& name, TexType type) {
    auto image = std::make_shared<Image>();
    image->loadTexture(name, type);
    return image;
}

bool Image::loadTexture(const std::string& name, TexType type) {
    const bool ok = type == TexType::Frame ? sprite_->setFrame(name) : sprite_->setTexture(name);
    if (ok) pictureChanged();
    return ok;
}

void Image::pictureChanged() {
    adaptSize();
    // Comes after adaptSize() so the sprite gets the size the widget ended up with.
    sprite_->setContentSize(contentSize());
}

Size Image::naturalSize() const {
    const SpriteFramePtr& f = sprite_->frame();
    // With no picture, the present size is reported rather than zero.
    return f ? f->sourceSize() : contentSize();
}

void Image::draw(Renderer& renderer, const Affine& world, Color4 color) {
    sprite_->draw(renderer, world, color);
}

}  // namespace engine
