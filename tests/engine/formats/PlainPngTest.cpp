// The quick PNG decoder against libpng: every kind of PNG it takes comes out
// byte for byte as libpng decodes it, whatever filters the rows use and
// however the data is cut into chunks, and the kinds it leaves (palettes,
// 16 bits, transparency chunks, damage) still decode, or fail, through libpng.
#include "engine/formats/Image.h"
#include "engine/formats/src/PlainPngDecoder.h"
#include "engine/formats/src/PngDecoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// PNG stores its numbers with the highest byte first.
void putBe32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// Appends length, type, body and CRC. The length counts the body alone, while the CRC covers type
// and body, hence the 4 added. The start of the type is kept as an index because the inserts may
// move the buffer.
void chunk(Bytes& png, const char* type, const Bytes& body) {
    putBe32(png, std::uint32_t(body.size()));
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    putBe32(png, std::uint32_t(crc32(0, png.data() + typeAt, uInt(body.size() + 4))));
}

// What a PNG row filter expects a byte to be, from its neighbours. The sums are made in int, so
// left + up does not wrap at 255 before it is halved or compared.
int predictor(int filter, int left, int up, int upLeft) {
    switch (filter) {
    case 1: return left;
    case 2: return up;
    case 3: return (left + up) / 2;
    case 4: {
        // Paeth takes the neighbour closest to left + up - upLeft. With 100, 50 and 60 the
        // estimate is 90 and the distances are 10, 40 and 30, so left wins. Ties go to left, then
        // up, an order the format fixes; another one would decode to other pixels.
        const int p = left + up - upLeft, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
        return pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
    }
    default: return 0;
    }
}

struct Png {
    int width, height, depth, colour;
    int dataChunks;           // the compressed rows cut into this many IDAT chunks
    std::vector<Bytes> extra; // whole chunks written before the data (PLTE, tRNS, ...)
};

Png kind(int width, int height, int depth, int colour, int dataChunks = 1, std::vector<Bytes> extra = {}) {
    return Png{width, height, depth, colour, dataChunks, std::move(extra)};
}

int channelsOf(int colour) { return colour == 0 || colour == 3 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : 4; }

// Samples from a fixed pattern, the rows under each filter in turn, so that
// every filter meets every kind of neighbour (palette indices stay below 4).
Bytes encode(const Png& spec) {
    // The distance to the left neighbour in bytes: 3 for 8-bit colour, 6 for 16-bit. One-channel
    // depths below 8 would give 0, so specs keep to 8 or 16.
    const int bytesPerPixel = channelsOf(spec.colour) * spec.depth / 8;
    const std::size_t stride = std::size_t(spec.width) * bytesPerPixel;
    // The row above the first one counts as zeros.
    Bytes rows, above(stride, 0), row(stride);
    std::uint32_t noise = 7;
    for (int y = 0; y < spec.height; ++y) {
        for (std::size_t i = 0; i < stride; ++i) {
            noise = noise * 1103515245u + 12345u;
            row[i] = spec.colour == 3 ? std::uint8_t((noise >> 16) % 4) : std::uint8_t(noise >> 16);
        }
        // Rows 4 to 6 of each seven are Paeth: two in a row are decoded together.
        const int filter = spec.depth == 8 && spec.colour != 3 ? std::min(y % 7, 4) : 0;
        // Each row starts with the number of its filter, ahead of the samples.
        rows.push_back(std::uint8_t(filter));
        for (std::size_t i = 0; i < stride; ++i) {
            const int left = i >= std::size_t(bytesPerPixel) ? row[i - bytesPerPixel] : 0;
            const int upLeft = i >= std::size_t(bytesPerPixel) ? above[i - bytesPerPixel] : 0;
            // The difference wraps modulo 256 (5 - 10 is stored as 251), and decoding adds it back
            // the same way. The neighbours are the plain samples, not the filtered ones.
            rows.push_back(std::uint8_t(row[i] - predictor(filter, left, above[i], upLeft)));
        }
        above = row;
    }
    uLongf packedSize = compressBound(uLong(rows.size()));
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 6);
    packed.resize(packedSize);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    putBe32(header, std::uint32_t(spec.width));
    putBe32(header, std::uint32_t(spec.height));
    // After depth and colour type come compression, filter method and interlacing, all 0: rows are
    // stored top to bottom without interlacing.
    header.insert(header.end(), {std::uint8_t(spec.depth), std::uint8_t(spec.colour), 0, 0, 0});
    chunk(png, "IHDR", header);
    // Palette and transparency chunks have to stand between the header and the data.
    for (const Bytes& whole : spec.extra) png.insert(png.end(), whole.begin(), whole.end());
    // Rounded up so that no small remainder makes one chunk too many: 100 bytes in three parts
    // gives 34, 34 and 32.
    const std::size_t part = packed.size() / std::size_t(spec.dataChunks) + 1;
    for (std::size_t at = 0; at < packed.size(); at += part)
        chunk(png, "IDAT",
              Bytes(packed.begin() + std::ptrdiff_t(at),
                    packed.begin() + std::ptrdiff_t(std::min(packed.size(), at + part))));
    chunk(png, "IEND", {});
    return png;
}

Bytes wholeChunk(const char* type, const Bytes& body) {
    Bytes out;
    chunk(out, type, body);
    return out;
}

// Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns
// an image.
Image withLibpng(const Bytes& png) {
    Image image;
    std::string error;
    EXPECT_TRUE(decodePngWithLibpng(png.data(), png.size(), image, error)) << error;
    return image;
}

} // namespace

// One pixel wide leaves every left neighbour at zero, and a single row uses filter 0 alone. The
// palette given with a colour picture is only a suggestion, so it must not alter the pixels.
TEST(PlainPng, DecodesAsLibpngDoesForEveryKindItTakes) {
    const struct Case {
        const char* name;
        Png spec;
    } cases[] = {
        {"grey", kind(17, 9, 8, 0)},
        {"grey and alpha", kind(17, 9, 8, 4)},
        {"colour", kind(33, 11, 8, 2)},
        {"colour and alpha", kind(33, 11, 8, 6)},
        {"one pixel wide", kind(1, 12, 8, 2)},
        {"one row", kind(40, 1, 8, 6)},
        {"data in three chunks", kind(21, 10, 8, 2, 3)},
        {"a suggested palette",
         kind(8, 6, 8, 2, 1, {wholeChunk("PLTE", {1, 2, 3}), wholeChunk("tEXt", {'a', 0, 'b'})})},
    };
    for (const Case& c : cases) {
        const Bytes png = encode(c.spec);
        Image quick;
        ASSERT_TRUE(decodePlainPng(png.data(), png.size(), quick)) << c.name;
        const Image expected = withLibpng(png);
        EXPECT_EQ(quick.width, expected.width) << c.name;
        EXPECT_EQ(quick.height, expected.height) << c.name;
        EXPECT_TRUE(quick.pixels == expected.pixels) << c.name;
    }
}

TEST(PlainPng, LeavesOtherKindsAndDamageToLibpng) {
    Bytes badCrc = encode(kind(9, 4, 8, 2));
    // The last 12 bytes are the end chunk and the 4 before them the data chunk's CRC, so 20 from
    // the end is the first byte of the zlib checksum. Neither the CRC nor that checksum matches
    // any more.
    badCrc[badCrc.size() - 20] ^= 0x10; // inside the IDAT chunk
    Bytes noEnd = encode(kind(9, 4, 8, 2));
    // An end chunk has no body: 4 bytes of length, 4 of type and 4 of CRC.
    noEnd.resize(noEnd.size() - 12);
    const struct Case {
        const char* name;
        Bytes png;
        bool libpngTakesIt;
    } cases[] = {
        {"palette", encode(kind(6, 5, 8, 3, 1, {wholeChunk("PLTE", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0})})), true},
        {"16 bits", encode(kind(6, 5, 16, 2)), true},
        {"transparency chunk", encode(kind(6, 5, 8, 2, 1, {wholeChunk("tRNS", {0, 1, 0, 2, 0, 3})})), true},
        {"a damaged data chunk", badCrc, false},
        {"no end chunk", noEnd, false},
    };
    for (const Case& c : cases) {
        Image quick;
        EXPECT_FALSE(decodePlainPng(c.png.data(), c.png.size(), quick)) << c.name;
        // A refusal must leave no half-decoded picture behind.
        EXPECT_TRUE(quick.empty()) << c.name;
        Image decoded;
        std::string error;
        EXPECT_EQ(decodeImage(c.png.data(), c.png.size(), decoded, error), c.libpngTakesIt) << c.name << ": " << error;
        // Searching backwards from position 0 can match only at the start, so the other branch
        // checks that the message begins with that prefix.
        if (c.libpngTakesIt) EXPECT_TRUE(decoded.pixels == withLibpng(c.png).pixels) << c.name;
        else
            EXPECT_EQ(error.rfind("damaged PNG: ", 0), 0u) << c.name << ": " << error;
    }
}
