/*
 * Tests a drawing surface against a per-side and a total-pixel limit, and shrinks an oversized one
 * roughly in proportion.
 */
#include "engine/platform/SurfaceLimit.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool surfaceFits(long long width, long long height) {
    // The sides are checked first, so the product is taken only of bounded values and cannot
    // overflow.
    return width >= 1 && height >= 1 && width <= MAX_SURFACE_SIDE && height <= MAX_SURFACE_SIDE &&
           width * height <= MAX_SURFACE_PIXELS;
}

std::string surfaceLimitText() {
    return std::to_string(MAX_SURFACE_SIDE) + " in each direction and " + std::to_string(MAX_SURFACE_PIXELS >> 20) +
           " megapixels in all";
}

void fitSurface(int& width, int& height) {
    if (width < 1 || height < 1 || surfaceFits(width, height)) return;
    double scale = std::min(double(MAX_SURFACE_SIDE) / width, double(MAX_SURFACE_SIDE) / height);
    // Area goes with the square of the scale: four times too many pixels halves each side.
    scale = std::min(scale, std::sqrt(double(MAX_SURFACE_PIXELS) / (double(width) * double(height))));
    // A very thin surface would otherwise round down to zero.
    width = std::max(1, int(std::floor(width * scale)));
    height = std::max(1, int(std::floor(height * scale)));
    // Rounding may leave it a pixel over the area.
    while (!surfaceFits(width, height)) {
        if (width >= height) --width;
        else
            --height;
    }
}

} // namespace engine
