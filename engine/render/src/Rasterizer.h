#pragma once
// Drawing straight into 32-bit pixels, for machines without a GPU.
//
// SDL's software renderer is general but slow for what a 2D game draws most:
// a copy that is scaled, mirrored, turned or tinted goes through a temporary
// picture or a per-pixel generic blitter, five to twenty times the cost of a
// plain copy. Here every textured quad, whatever its transform, is one pass
// over the pixels it covers: each row's covered span is solved from the
// inverse transform, and the texels are stepped across it in fixed point
// (nearest texel, like SDL's software copies).
//
// Pixels and texels are RGBA bytes, read as one little-endian 32-bit word
// (0xAABBGGRR): a texture's pixels are drawn from where they were loaded.
// Alpha is straight, and blending follows SDL's rules so that both paths
// give the same picture:
//   ALPHA     rgb = src * a + dst * (1 - a),  a = a + dst.a * (1 - a)
//   ADDITIVE  rgb = dst + src * a (saturated), dst alpha kept
//   NONE      dst = src
// where src is the texel times the colour modulation and a its alpha times
// the modulation's alpha.
#include "engine/base/Types.h"
#include "engine/core/Renderer.h"
#include <cstdint>

namespace engine {

struct RasterTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0; // pixels from one row to the next
};

struct RasterImage {
    const std::uint32_t* pixels = nullptr; // width * height, rows packed
    int width = 0;
    int height = 0;
};

// The pixels that may be written: x0 <= x < x1, y0 <= y < y1.
struct RasterClip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A parallelogram in window pixels: the picture's top left corner and the
// directions (and lengths) of its rows and columns.
struct RasterPlacement {
    Vec2 origin;
    Vec2 rowAxis;
    Vec2 columnAxis;
};

// The texels [x, x + w) x [y, y + h) of an image.
struct RasterSource {
    int x = 0, y = 0, w = 0, h = 0;
};

namespace raster {

// Whether the placement lays the source out texel for pixel, upright and
// unmirrored; if so, the first pixel it covers. Each pixel takes the texel
// under its centre, worked out exactly: such a picture covers the same
// pixels with the same texels wherever it lies within one pixel's step.
bool pixelAligned(const RasterPlacement& placement, const RasterSource& source, int& x, int& y);

// Texels that come in runs along a row (a picture barely turned, as when the
// screen shakes, or stretched from one column) are handed over run by run
// (on unless turned off); off, each is stepped to one by one. Both give the
// same pixels: tests compare them.
void useTexelRuns(bool on);

// Sets every pixel of the clip to the colour.
void clear(const RasterTarget& target, const RasterClip& clip, const Color4B& color);

// Draws the source texels of the image over the placement. A source that is
// empty or reaches outside the image draws nothing.
void drawImage(const RasterTarget& target, const RasterClip& clip, const RasterImage& image, const RasterSource& source,
               const RasterPlacement& placement, const Color4B& modulation, BlendMode blend);

// Fills the placement with one colour.
void fill(const RasterTarget& target, const RasterClip& clip, const RasterPlacement& placement, const Color4B& color,
          BlendMode blend);

} // namespace raster
} // namespace engine
