// Plain value types of the engine: points, sizes, rectangles, colours and 2D affine
// transforms, all in design units (y upwards) unless a function says otherwise.
// Values only: no ownership, no lifecycle; usable from any thread.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison without tolerance: results that differ only by rounding are unequal, and a
    // NaN component makes a vector unequal even to itself.
    bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    bool operator!=(Vec2 o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(Size o) const { return width == o.width && height == o.height; }
    bool operator!=(Size o) const { return !(*this == o); }
};

// Stored as the corner with the smallest x and y plus a size; the far edges are derived, so
// changing the origin moves the whole rectangle.
struct Rect {
    Vec2 origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width * 0.5f; }
    float midY() const { return origin.y + size.height * 0.5f; }
    // All four edges count as inside, so a point on the shared edge of two adjoining rectangles is
    // in both. A negative width or height contains nothing.
    bool contains(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
};

struct Color3 {
    uint8_t r = 255, g = 255, b = 255;
    Color3() = default;
    Color3(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(Color3 o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(Color3 o) const { return !(*this == o); }
    static Color3 white() { return {255, 255, 255}; }
};

struct Color4 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    Color4() = default;
    Color4(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(Color4 o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(Color4 o) const { return !(*this == o); }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    // These defaults are the identity transform, which identity() relies on.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine identity() { return {}; }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (*this) after `inner`: first inner, then this. world = parent.then... see concat.
    Affine operator*(const Affine& inner) const {
        Affine r;
        r.a = a * inner.a + c * inner.b;
        r.b = b * inner.a + d * inner.b;
        r.c = a * inner.c + c * inner.d;
        r.d = b * inner.c + d * inner.d;
        // The inner translation goes through this transform's linear part before the own offset is
        // added, so order matters: scale 2 with tx 10 after a shift of 3 gives 2 * 3 + 10 = 16,
        // the other way round 10 + 3 = 13.
        r.tx = a * inner.tx + c * inner.ty + tx;
        r.ty = b * inner.tx + d * inner.ty + ty;
        return r;
    }
    Affine inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0 on one axis, has no inverse;
        // identity avoids dividing by zero, but the caller gets no undo.
        if (det == 0) return identity();
        float id = 1.0f / det;
        Affine r;
        r.a = d * id;
        r.b = -b * id;
        r.c = -c * id;
        r.d = a * id;
        // The offset is negated and taken back through the inverted linear part. With a = 2, d =
        // 4, tx = 10, ty = 8 the determinant is 8, giving scales 0.5 and 0.25 and an offset of
        // (-5, -2), which returns (10, 8) to (0, 0).
        r.tx = (c * ty - d * tx) * id;
        r.ty = (b * tx - a * ty) * id;
        return r;
    }
};

// The bounding rectangle of `r` after `t`.
Rect transformRect(const Affine& t, const Rect& r);

}  // namespace engine
