#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/Textures.h"

namespace engine {

Sprite::Sprite() {
    setAnchor(Vec2(0.5f, 0.5f));
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    auto s = std::make_shared<Sprite>();
    s->setTexture(file);
    return s;
}

std::shared_ptr<Sprite> Sprite::withFrame(const std::string& frameName) {
    auto s = std::make_shared<Sprite>();
    s->setFrame(frameName);
    return s;
}

bool Sprite::setTexture(const std::string& file) {
    TexturePtr tex = Textures::instance().get(file);
    if (!tex) return false;
    // The frame keeps the file's name as given ("splash.png"), not the resolved path.
    setFrame(SpriteFrame::whole(tex, file));
    return true;
}

void Sprite::setTexture(const TexturePtr& texture) {
    setFrame(SpriteFrame::whole(texture));
}

bool Sprite::setFrame(const std::string& frameName) {
    SpriteFramePtr f = FrameCache::instance().frame(frameName);
    if (!f) return false;
    setFrame(f);
    return true;
}

void Sprite::setFrame(const SpriteFramePtr& frame) {
    // Frame animations set their current frame on every step: showing the frame already shown
    // at its own size changes nothing and must cost nothing (a copy of the pointer is a locked
    // instruction).
    if (frame_ != frame) frame_ = frame;
    if (frame_ && (contentSize().width != frame_->sourceSize().width ||
                   contentSize().height != frame_->sourceSize().height))
        setContentSize(frame_->sourceSize());
}

bool Sprite::pictureForTree(std::string& out) const {
    if (!frame_) return false;
    out = frame_->name();
    return true;
}

const TexturePtr& Sprite::texture() const {
    static const TexturePtr none;
    return frame_ ? frame_->texture() : none;
}

void Sprite::setTextureRect(const Rect& pixels) {
    VCHECK(frame_ && frame_->texture(), return );
    const Rect& r = frame_->rect();
    const bool same = r.origin.x == pixels.origin.x && r.origin.y == pixels.origin.y &&
                      r.size.width == pixels.size.width && r.size.height == pixels.size.height &&
                      frame_->offset().x == 0 && frame_->offset().y == 0 &&
                      frame_->sourceSize().width == pixels.size.width &&
                      frame_->sourceSize().height == pixels.size.height;
    if (!same)
        frame_ = std::make_shared<SpriteFrame>(frame_->texture(), pixels, Vec2(), pixels.size,
                                               frame_->name());
    setContentSize(pixels.size);
}

void Sprite::draw(Renderer& renderer, const Affine& world, Color4 color) {
    if (!frame_ || !frame_->texture()) return;
    const TexturePtr& base = frame_->texture();
    TexturePtr tex = grey_ ? Textures::instance().grey(base) : base;
    const Rect& r = frame_->rect();
    Size src = frame_->sourceSize();
    Size content = contentSize();
    // The trimmed rectangle sits inside the untrimmed picture by the frame's offset; the
    // picture is stretched to the content size if that was set differently.
    float sx = src.width > 0 ? content.width / src.width : 1;
    float sy = src.height > 0 ? content.height / src.height : 1;
    float x0 = (src.width * 0.5f + frame_->offset().x - r.size.width * 0.5f) * sx;
    float y0 = (src.height * 0.5f + frame_->offset().y - r.size.height * 0.5f) * sy;
    float x1 = x0 + r.size.width * sx, y1 = y0 + r.size.height * sy;
    Vec2 corners[4] = {world.apply({x0, y0}), world.apply({x1, y0}), world.apply({x1, y1}),
                       world.apply({x0, y1})};
    float tw = static_cast<float>(base->width()), th = static_cast<float>(base->height());
    float u0 = r.minX() / tw, u1 = r.maxX() / tw, v0 = r.minY() / th, v1 = r.maxY() / th;
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    renderer.drawQuad(tex.get(), corners, u0, v0, u1, v1, color, blend_);
}

}  // namespace engine
