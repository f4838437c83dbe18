// Sprite: a node that draws a picture: a whole texture, a sprite frame from the frame cache,
// or a rectangle of a texture, tinted by its displayed colour and opacity. The content size is
// the picture's (untrimmed) size.
//
// Ownership: a sprite shares its texture/frame with the caches. A sprite whose picture could
// not be found stays in the tree and draws nothing. Main thread only.
#pragma once

#include <string>

#include "engine/FrameCache.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class Sprite : public Node {
  public:
    Sprite();
    static std::shared_ptr<Sprite> create() { return std::make_shared<Sprite>(); }
    // A sprite of a PNG file found through the search paths (logged and empty if missing).
    static std::shared_ptr<Sprite> create(const std::string& file);
    // A sprite of a frame of the frame cache (logged and empty if missing).
    static std::shared_ptr<Sprite> withFrame(const std::string& frameName);

    const char* typeName() const override { return "Sprite"; }
    bool pictureForTree(std::string& out) const override;

    // Shows a whole PNG; false (and the picture unchanged) when it cannot be loaded. The frame
    // then carries `file` as its name.
    bool setTexture(const std::string& file);
    void setTexture(const TexturePtr& texture);
    // Shows a frame of the frame cache; false (and the picture unchanged) when missing.
    bool setFrame(const std::string& frameName);
    void setFrame(const SpriteFramePtr& frame);
    const SpriteFramePtr& frame() const { return frame_; }
    const TexturePtr& texture() const;
    // Shows a rectangle (texture pixels, origin top-left) of the current texture.
    void setTextureRect(const Rect& pixels);

    void setBlend(BlendMode blend) { blend_ = blend; }
    BlendMode blend() const { return blend_; }
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    // Draws a greyed copy of the picture (the widgets' grey look).
    void setGrey(bool grey) { grey_ = grey; }

    void draw(Renderer& renderer, const Affine& world, Color4 color) override;

  private:
    SpriteFramePtr frame_;
    BlendMode blend_ = BlendMode::Normal;
    bool flipX_ = false, flipY_ = false, grey_ = false;
};
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
