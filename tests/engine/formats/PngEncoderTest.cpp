// The PNG writer: what it writes reads back through libpng as the very
// pixels it was given, opaque (written as RGB) or not, with rows unfiltered
// or Sub-filtered, at the fastest and the smallest level.
#include "engine/formats/Image.h"
#include "engine/formats/PngEncoder.h"
#include "engine/formats/src/PngDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A soft gradient with a hard edge and, unless opaque, alpha that varies:
// every byte differs from its left neighbour somewhere, and the sums wrap.
std::vector<std::uint8_t> picture(int width, int height, bool opaque) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = rgba.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            p[0] = std::uint8_t(x * 7 + y);
            p[1] = std::uint8_t(x < width / 2 ? 250 - y : 3 + y);
            p[2] = std::uint8_t((x * y) ^ 0x5A);
            p[3] = opaque ? 0xFF : std::uint8_t(255 - x * 3);
        }
    return rgba;
}

// The colour type in the header (2: RGB, 6: RGBA).
int colourType(const std::vector<std::uint8_t>& png) { return png.size() > 25 ? png[25] : -1; }

} // namespace

TEST(PngEncoder, ReadsBackAsTheSamePixelsWithEitherFilter) {
    struct Case {
        const char* name;
        bool opaque;
        PngFilter filter;
        int level;
        int width;
    };
    const Case cases[] = {
        {"opaque, unfiltered, fastest", true, PngFilter::NONE, PNG_FASTEST, 37},
        {"opaque, sub, smallest", true, PngFilter::SUB, 12, 37},
        {"translucent, unfiltered, fastest", false, PngFilter::NONE, PNG_FASTEST, 37},
        {"translucent, sub, fastest", false, PngFilter::SUB, PNG_FASTEST, 37},
        {"one pixel wide, sub", true, PngFilter::SUB, 12, 1},
    };
    for (const Case& c : cases) {
        const int width = c.width, height = 11;
        const std::vector<std::uint8_t> rgba = picture(width, height, c.opaque);
        const std::vector<std::uint8_t> png = encodePng(rgba.data(), width, height, c.level, c.filter);
        ASSERT_FALSE(png.empty()) << c.name;
        EXPECT_EQ(colourType(png), c.opaque ? 2 : 6) << c.name;
        Image decoded;
        std::string error;
        ASSERT_TRUE(decodePngWithLibpng(png.data(), png.size(), decoded, error)) << c.name << ": " << error;
        EXPECT_EQ(decoded.width, width) << c.name;
        EXPECT_EQ(decoded.height, height) << c.name;
        EXPECT_TRUE(std::vector<std::uint8_t>(decoded.pixels.data(), decoded.pixels.data() + decoded.pixels.size()) ==
                    rgba)
            << c.name;
    }
}

TEST(PngEncoder, SubMakesADrawnGradientSmaller) {
    const int width = 256, height = 64;
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = rgba.data() + (std::size_t(y) * width + std::size_t(x)) * 4;
            p[0] = std::uint8_t(x), p[1] = std::uint8_t(x / 2 + y), p[2] = std::uint8_t(255 - x), p[3] = 0xFF;
        }
    EXPECT_LT(encodePng(rgba.data(), width, height, 12, PngFilter::SUB).size(),
              encodePng(rgba.data(), width, height, 12, PngFilter::NONE).size());
}
