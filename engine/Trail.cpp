#include "engine/Trail.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Textures.h"

namespace engine {

namespace {
// A guard against a head that moves every frame for a very long fade.
const size_t kMaxPoints = 4096;
}  // namespace

std::shared_ptr<Trail> Trail::create(float fade, float minSegment, float strokeWidth, Color3 color,
                                     const std::string& textureFile) {
    TexturePtr texture = textureFile.empty() ? nullptr : Textures::instance().get(textureFile);
    return create(fade, minSegment, strokeWidth, color, texture);
}

std::shared_ptr<Trail> Trail::create(float fade, float minSegment, float strokeWidth, Color3 color,
                                     const TexturePtr& texture) {
    return std::make_shared<Trail>(fade, minSegment, strokeWidth, color, texture);
}

Trail::Trail(float fade, float minSegment, float strokeWidth, Color3 color, TexturePtr texture)
    : fade_(fade), minSegment_(minSegment), width_(strokeWidth), texture_(std::move(texture)) {
    VCHECK(fade > 0, fade_ = 1.0f);
    VCHECK(minSegment >= 0, minSegment_ = 0);
    VCHECK(strokeWidth > 0, width_ = 1.0f);
    setColor(color);
    scheduleStep();  // takes effect when the trail enters the tree
}

void Trail::step(float dt) {
    for (Point& p : points_) p.age += dt;
    // Ages grow from the newest point to the oldest: the faded ones are a prefix.
    auto alive = std::find_if(points_.begin(), points_.end(),
                              [this](const Point& p) { return p.age < fade_; });
    points_.erase(points_.begin(), alive);

    // Measured from the last point recorded, faded or not: a head at rest records nothing.
    Vec2 head = position();
    float moved = head.distance(last_);
    if (!hasLast_ || (moved > 0 && moved >= minSegment_)) {
        points_.push_back(Point{head, 0});
        if (points_.size() > kMaxPoints) points_.erase(points_.begin());
        last_ = head;
        hasLast_ = true;
    }
}

void Trail::draw(Renderer& renderer, const Affine& world, Color4 color) {
    // The head counts as a point of age 0 when it has moved since the last recorded one.
    std::vector<Point> pts = points_;
    Vec2 head = position();
    if (!pts.empty() && head.distance(pts.back().position) > 0) pts.push_back(Point{head, 0});
    const size_t n = pts.size();
    if (n < 2 || color.a == 0) return;

    // Points live in the parent's space: undo this node's own transform.
    const Affine parentWorld = world * localTransform().inverse();
    const float half = width_ * 0.5f;
    std::vector<SDL_FPoint> left(n), right(n);
    std::vector<uint8_t> alpha(n);
    Vec2 lastNormal(0, 1);
    for (size_t i = 0; i < n; ++i) {
        Vec2 d = pts[std::min(i + 1, n - 1)].position - pts[i > 0 ? i - 1 : 0].position;
        float len = d.length();
        Vec2 normal = len > 1e-6f ? Vec2(-d.y / len, d.x / len) : lastNormal;
        lastNormal = normal;
        Vec2 l = parentWorld.apply(pts[i].position + normal * half);
        Vec2 r = parentWorld.apply(pts[i].position - normal * half);
        left[i] = SDL_FPoint{l.x, l.y};
        right[i] = SDL_FPoint{r.x, r.y};
        float life = std::clamp(1.0f - pts[i].age / fade_, 0.0f, 1.0f);
        alpha[i] = static_cast<uint8_t>(std::lround(color.a * life));
    }

    vertices_.clear();
    vertices_.reserve((n - 1) * 6);
    auto vertex = [&](size_t i, bool isLeft) {
        float v = static_cast<float>(i) / static_cast<float>(n - 1);
        vertices_.push_back(SDL_Vertex{isLeft ? left[i] : right[i],
                                       SDL_Color{color.r, color.g, color.b, alpha[i]},
                                       SDL_FPoint{isLeft ? 0.0f : 1.0f, v}});
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        vertex(i, true);
        vertex(i, false);
        vertex(i + 1, true);
        vertex(i, false);
        vertex(i + 1, false);
        vertex(i + 1, true);
    }
    renderer.drawTriangles(texture_.get(), vertices_, blend_);
}

}  // namespace engine
