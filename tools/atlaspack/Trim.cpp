/*
 * Finds the part of a picture worth packing by scanning its alpha, expresses that rectangle as a
 * shift between centres, and spreads edge colours into invisible pixels. The functions share no
 * state: trimOffset works on a rectangle such as opaqueBounds returns, while
 * bleedColourIntoTransparent edits the picture in place. Bleeding writes colour and never alpha,
 * so the bounds come out the same before or after it.
 */
#include "Trim.h"

#include <algorithm>
#include <vector>

namespace atlaspack {

IntRect opaqueBounds(const engine::Image& picture) {
    // The bounds start inverted so that the first visible pixel sets all four; maxX still at -1
    // after the scan means there was none.
    int minX = picture.width, minY = picture.height, maxX = -1, maxY = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.pixelAt(x, y)[3] != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return {picture.width / 2, picture.height / 2, 1, 1};
    // The maxima are inclusive, hence the + 1: visible columns 3 to 5 give a width of 3.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Offset trimOffset(int sourceWidth, int sourceHeight, const IntRect& trimmed) {
    // A 10x10 picture trimmed to {2, 1, 4, 5} gives x = 2 + 2 - 5 = -1 and y = 5 - (1 + 2.5) =
    // 1.5.
    return {trimmed.x + trimmed.w / 2.0 - sourceWidth / 2.0, sourceHeight / 2.0 - (trimmed.y + trimmed.h / 2.0)};
}

void bleedColourIntoTransparent(engine::Image& picture, int passes) {
    const int w = picture.width, h = picture.height;
    // 1 once a pixel has a colour worth spreading (visible, or filled by an
    // earlier pass).
    std::vector<std::uint8_t> known(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) known[static_cast<std::size_t>(y) * w + x] = picture.pixelAt(x, y)[3] != 0;

    // Pixels coloured in a pass become known only once its scan is over, so each pass grows the
    // colour by one ring; marking them at once would smear it along the scan direction.
    std::vector<std::size_t> filled;
    for (int pass = 0; pass < passes; ++pass) {
        filled.clear();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (known[static_cast<std::size_t>(y) * w + x]) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        if (!known[static_cast<std::size_t>(ny) * w + nx]) continue;
                        const std::uint8_t* p = picture.pixelAt(nx, ny);
                        r += p[0];
                        g += p[1];
                        b += p[2];
                        ++n;
                    }
                if (n == 0) continue;
                std::uint8_t* p = picture.pixelAt(x, y);
                p[0] = static_cast<std::uint8_t>(r / n);
                p[1] = static_cast<std::uint8_t>(g / n);
                p[2] = static_cast<std::uint8_t>(b / n);
                filled.push_back(static_cast<std::size_t>(y) * w + x);
            }
        if (filled.empty()) break;
        for (std::size_t i : filled) known[i] = 1;
    }
}

} // namespace atlaspack
