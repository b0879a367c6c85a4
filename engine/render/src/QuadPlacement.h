#pragma once
// Where a quad lands in window pixels, as every backend needs it: the
// corner where the picture's first stored texel goes, and the directions
// (and lengths) along which its stored rows and columns run.
#include "engine/core/Renderer.h"

namespace engine {

struct QuadPlacement {
    Vec2 origin;
    Vec2 rowAxis;
    Vec2 columnAxis;
};

inline QuadPlacement placeQuad(const Quad& quad, const AffineTransform& m) {
    // The picture's top left corner and the directions of its rows (u) and
    // columns (v, downwards) in window pixels; node space has y up.
    const Rect& d = quad.destination;
    Vec2 u(m.a * d.size.width, m.b * d.size.width);
    Vec2 v(-m.c * d.size.height, -m.d * d.size.height);
    Vec2 topLeft = m.apply(Vec2(d.origin.x, d.origin.y + d.size.height));
    if (quad.flipX) {
        topLeft += u;
        u = -u;
    }
    if (quad.flipY) {
        topLeft += v;
        v = -v;
    }
    // A picture stored turned clockwise: its stored rows run down the
    // picture's columns from the bottom, its stored columns along its rows.
    if (quad.sourceRotated) return QuadPlacement{topLeft + v, -v, u};
    return QuadPlacement{topLeft, u, v};
}

} // namespace engine
