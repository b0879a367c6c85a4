/*
 * Fits a parallelogram, given as a corner and two edge vectors, to what SDL can draw as one copy.
 * SdlRenderer::drawQuad tries the exact fit first, then the one that squares up a slight shear and
 * passes the result back through the exact fit. When both refuse, it draws triangles. A refusal
 * leaves the output arguments untouched.
 */
#include "SdlCopy.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float RADIANS_TO_DEGREES = 57.29577951308232f;

} // namespace

SDL_BlendMode toSdlBlendMode(BlendMode blend) {
    switch (blend) {
    case BlendMode::ADDITIVE: return SDL_BLENDMODE_ADD;
    case BlendMode::NONE: return SDL_BLENDMODE_NONE;
    case BlendMode::ALPHA: break;
    }
    return SDL_BLENDMODE_BLEND;
}

bool placeAsSdlCopy(Vec2 origin, Vec2 rowAxis, Vec2 columnAxis, SDL_FRect& dst, double& angle, SDL_RendererFlip& flip) {
    float w = rowAxis.length();
    float h = columnAxis.length();
    // Written negated so that NaN lengths are refused along with zero ones.
    if (!(w > 0.0f) || !(h > 0.0f)) return false;
    float dot = rowAxis.x * columnAxis.x + rowAxis.y * columnAxis.y;
    if (std::fabs(dot) > 1e-3f * w * h) return false;
    // Taken before rowAxis may be negated below, which would shift the centre.
    Vec2 centre = origin + rowAxis * 0.5f + columnAxis * 0.5f;
    int flags = SDL_FLIP_NONE;
    // A mirror image is cheaper as a flip than as a half turn.
    if (rowAxis.x < 0 && std::fabs(rowAxis.y) <= 1e-4f * w) {
        rowAxis = -rowAxis;
        flags |= SDL_FLIP_HORIZONTAL;
    }
    float cross = rowAxis.x * columnAxis.y - rowAxis.y * columnAxis.x;
    if (cross < 0) flags |= SDL_FLIP_VERTICAL;
    flip = SDL_RendererFlip(flags);
    // Snapped to exactly 0 because drawQuad compares with 0.0 to choose the cheaper unrotated
    // copy.
    angle = std::fabs(rowAxis.y) <= 1e-4f * w ? 0.0 : double(std::atan2(rowAxis.y, rowAxis.x) * RADIANS_TO_DEGREES);
    dst = SDL_FRect{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    return true;
}

bool placeNearlyRectangular(Vec2 origin, Vec2 rowAxis, Vec2 columnAxis, SDL_FRect& dst, double& angle,
                            SDL_RendererFlip& flip) {
    constexpr float MAX_CORNER_SHIFT = 1.0f; // pixels
    const float w = rowAxis.length(), h = columnAxis.length();
    if (!(w > 0.0f) || !(h > 0.0f)) return false;
    const float side = rowAxis.x * columnAxis.y - rowAxis.y * columnAxis.x >= 0 ? 1.0f : -1.0f;
    const float rowAngle = std::atan2(rowAxis.y, rowAxis.x);
    float skew = std::atan2(columnAxis.y, columnAxis.x) - (rowAngle + side * float(M_PI / 2));
    // Wraps a full-turn difference: row at 170 and column at -100 degrees give -360, which becomes
    // 0.
    skew = std::remainder(skew, float(2 * M_PI));
    // Each axis turns by half the skew; a far corner moves by about that times the longer side.
    if (std::fabs(skew) * 0.5f * std::max(w, h) > MAX_CORNER_SHIFT) return false;
    const float mid = rowAngle + skew * 0.5f;
    const Vec2 centre = origin + rowAxis * 0.5f + columnAxis * 0.5f;
    const Vec2 u(w * std::cos(mid), w * std::sin(mid));
    // Exactly perpendicular to u, with side keeping any mirroring.
    const Vec2 v(-side * h * std::sin(mid), side * h * std::cos(mid));
    return placeAsSdlCopy(centre - u * 0.5f - v * 0.5f, u, v, dst, angle, flip);
}

} // namespace engine
