/*
 * Small value types that hold no resources and are passed around by copy. Vec2, Size and Rect
 * default to zero, the colours to full white and a transform to the identity. Rect stores one
 * corner and an extent and derives its far edges on demand. AffineTransform moves points with
 * apply, chains maps with concat and undoes them with inverse. Equality is exact throughout, with
 * no tolerance for float rounding.
 */
#pragma once
// Plain value types of the 2D space: points, sizes, rectangles, colours and
// the affine transform that places a node in its parent.
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }

    // A class is incomplete inside its own body, so these constants can only be declared here and
    // need their definition outside it.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }

    static const Size ZERO;
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    // Points on the edge count as inside.
    constexpr bool containsPoint(const Vec2& p) const {
        // Two rectangles that share an edge both contain its points: (0, 0, 10, 10) and (10, 0,
        // 10, 10) both hold (10, 5). A zero size still contains its origin; a negative one
        // contains nothing.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }

    static const Rect ZERO;
};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }

    static const Color3B WHITE;
    static const Color3B BLACK;
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    static const Color4B WHITE;
    static const Color4B BLACK;
    static const Color4B RED;
};

// Column form of a 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this ∘ other: first other, then this.
    AffineTransform concat(const AffineTransform& other) const {
        // Order matters. A move by 10 in x concatenated with a scale by 2 gives a = 2, tx = 10, so
        // x = 3 lands on 16; the scale concatenated with the move gives tx = 20, and 3 lands on
        // 26.
        return {a * other.a + c * other.b, b * other.a + d * other.b,        a * other.c + c * other.d,
                b * other.c + d * other.d, a * other.tx + c * other.ty + tx, b * other.tx + d * other.ty + ty};
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A map that flattens the plane, such as a scale of 0 on one axis, cannot be undone; the
        // result is then the identity, which the caller cannot tell from a real inverse.
        if (det == 0.0f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The offset is the old one sent through the inverted matrix and negated. With a = 2, d =
        // 4, tx = 6, ty = 8 the determinant is 8, giving ia = 0.5, id = 0.25 and the offset (-3,
        // -2); (1, 1) maps to (8, 12) and back.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // The axis-aligned box around the image of r.
    Rect applyToRect(const Rect& r) const;

    static const AffineTransform IDENTITY;
};

} // namespace engine
