/*
 * Builds pictures in memory, compares and prints their pixels, and looks at the part of the
 * engine's log written after a chosen point. Pixels are handled as four bytes in the order red,
 * green, blue, alpha, by the painting and the reading code alike.
 */
#include "MediaTestSupport.h"

#include <cstdio>
#include <cstdlib>

namespace media_test {

Image solidImage(int width, int height, Color4B color) {
    Image image;
    image.width = width;
    image.height = height;
    // Widened before multiplying, so the product is not computed in int. A 2 by 3 picture takes 24
    // bytes.
    image.pixels.resize(std::size_t(width) * height * 4);
    fillImage(image, 0, 0, width, height, color);
    return image;
}

// The rectangle is not clipped here, so the caller keeps it inside the picture. A width or height
// of 0 paints nothing.
void fillImage(Image& image, int x, int y, int w, int h, Color4B color) {
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) {
            std::uint8_t* p = image.pixelAt(col, row);
            p[0] = color.r;
            p[1] = color.g;
            p[2] = color.b;
            p[3] = color.a;
        }
}

// Keeps an index rather than an iterator, which growth of the log could invalidate.
LogWatch::LogWatch() : start_(engine::Log::lines().size()) {}

std::vector<std::string> LogWatch::linesSince() const {
    const auto& lines = engine::Log::lines();
    // The log may have been cleared since the start and be shorter than start_. The iterator range
    // below needs start_ within the log.
    if (start_ >= lines.size()) return {};
    return std::vector<std::string>(lines.begin() + std::ptrdiff_t(start_), lines.end());
}

// Counts lines, not occurrences: a line that mentions the text twice adds one.
int LogWatch::count(const std::string& text) const {
    int n = 0;
    for (const auto& line : linesSince())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// The tolerance is inclusive and alpha counts too: with 3, channel values 100 and 103 are near,
// 100 and 104 are not.
bool near(const Color4B& a, const Color4B& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

Color4B pixel(const Image& frame, int x, int y) {
    const std::uint8_t* p = frame.pixelAt(x, y);
    return Color4B(p[0], p[1], p[2], p[3]);
}

std::string describe(const Color4B& c) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
    return buffer;
}

} // namespace media_test
