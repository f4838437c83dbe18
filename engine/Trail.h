// Trail: a motion streak that follows a moving point, like the streak behind the player's
// finger in the park. The node's position is the head of the streak: every frame in which the
// head has moved at least the minimum segment since the last recorded point, a point is
// recorded there; each point fades out linearly over the fade time and is dropped when it
// has faded. The streak is drawn as one triangle strip of the given stroke width through the
// recorded points and the current head, in the node's colour and opacity (its own alpha going
// from opaque at the head to clear at the oldest point), textured when a texture is given
// (u across the stroke, from its left side seen along the motion to its right, v along it
// from the oldest point to the head), with normal or additive blending.
//
// Points are kept in the coordinates of the node's parent (where the position lives), so the
// streak stays where it was drawn while the head moves on; the node's own scale and rotation
// do not apply to it.
//
// Ownership and lifecycle: a node like any other (held by its parent); it shares its texture
// with the texture cache. It records and fades only while running and unpaused (its step).
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class Trail : public Node {
  public:
    // `fade` in seconds (> 0), `minSegment` and `strokeWidth` in the parent's units (>= 0 and
    // > 0), `color` the tint, `textureFile` a PNG found through the search paths ("" or a
    // missing file: a solid streak; a missing file is logged by the texture cache).
    static std::shared_ptr<Trail> create(float fade, float minSegment, float strokeWidth,
                                         Color3 color, const std::string& textureFile);
    static std::shared_ptr<Trail> create(float fade, float minSegment, float strokeWidth,
                                         Color3 color, const TexturePtr& texture);
    Trail(float fade, float minSegment, float strokeWidth, Color3 color, TexturePtr texture);

    const char* typeName() const override { return "Trail"; }

    const TexturePtr& texture() const { return texture_; }
    void setBlend(BlendMode blend) { blend_ = blend; }

    // Forgets every recorded point: the streak starts again at the head.
    void reset() {
        points_.clear();
        hasLast_ = false;
    }
    // Recorded points that have not faded yet.
    size_t pointCount() const { return points_.size(); }

    void step(float dt) override;
    void draw(Renderer& renderer, const Affine& world, Color4 color) override;

  private:
    struct Point {
        Vec2 position;  // parent coordinates
        float age;      // seconds since it was recorded
    };
    float fade_;
    float minSegment_;
    float width_;
    TexturePtr texture_;
    BlendMode blend_ = BlendMode::Normal;
    std::vector<Point> points_;  // oldest first
    Vec2 last_;                  // the last point recorded (it may have faded since)
    bool hasLast_ = false;
    std::vector<SDL_Vertex> vertices_;  // reused between frames
};
using TrailPtr = std::shared_ptr<Trail>;

}  // namespace engine
