/*
 * Turns bitmaps into compressed texture files and back. encodePvrCcz builds the inner file in
 * memory, header and then pixels, compresses it and puts the outer header in front; decodePvrCcz
 * undoes these steps and checks each size before relying on it. quantize and the encoder share
 * packFourBits, so a preview shows the same dither as the file.
 */
#include "PvrCczFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace atlaspack {
namespace {

// The header sizes must equal the sum of the fields the encoder writes: 4 + 2 + 2 + 4 + 4 = 16 for
// the outer one, and eleven 4-byte fields and one of 8 bytes, 52, for the inner one.
constexpr std::size_t CCZ_HEADER = 16;
constexpr std::size_t PVR_HEADER = 52;
constexpr std::uint32_t PVR_VERSION = 0x03525650;
constexpr std::uint32_t CHANNEL_UNSIGNED_BYTE_NORM = 0;
constexpr std::uint32_t CHANNEL_UNSIGNED_SHORT_NORM = 4;

// These helpers shift bytes out one at a time, so the file comes out the same on a machine of
// either byte order. The readers below do the reverse and need no alignment.
void putLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putLe64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putBe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint64_t le64(const std::uint8_t* p) { return std::uint64_t(le32(p)) | std::uint64_t(le32(p + 4)) << 32; }
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// Rounds to the nearest of 16 levels: 128 gives (1920 + 127) / 255 = 8.
std::uint8_t toFourBits(std::uint8_t v) { return static_cast<std::uint8_t>((v * 15 + 127) / 255); }

// Colour channels are dithered with a 4x4 ordered pattern before they lose
// their low bits, so sky gradients do not break into bands; alpha is rounded
// plainly so edges stay where they were drawn.
std::uint8_t toFourBitsDithered(std::uint8_t v, int x, int y) {
    static constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The pattern shifts the value by up to about half a four-bit level either way. For 100, which
    // is 5.88 levels, pattern value 0 gives 1472 and level 5, while 15 gives 1727 and level 6.
    // Over the 4x4 block, 2 pixels get 5 and 14 get 6, an average of 5.875.
    const int shifted = v * 16 + (BAYER[y & 3][x & 3] - 8) * 17 + 8; // in sixteenths of a level
    // Multiples of 17 come out unchanged under every pattern value, so flat black and white get no
    // speckles, and packing an already quantized picture alters nothing more.
    const int level = (shifted * 15 + 255 * 8) / (255 * 16);
    return static_cast<std::uint8_t>(std::clamp(level, 0, 15));
}

// Red lands in the top bits: opaque pure red becomes 0xF00F. x and y choose the dither cell, so
// every caller must pass positions in the same picture.
std::uint16_t packFourBits(const std::uint8_t* p, int x, int y) {
    return static_cast<std::uint16_t>(toFourBitsDithered(p[0], x, y) << 12 | toFourBitsDithered(p[1], x, y) << 8 |
                                      toFourBitsDithered(p[2], x, y) << 4 | toFourBits(p[3]));
}
// Multiplying by 17 spreads 0 to 15 evenly over 0 to 255: 8 becomes 136 and 15 becomes 255.
std::uint8_t fromFourBits(std::uint8_t v) { return static_cast<std::uint8_t>(v * 17); }

} // namespace

// The cast comes first so that the product is computed in size_t, not int. A 1024x1024 picture
// takes 4 MiB with four bytes a pixel and 2 MiB with two.
std::size_t decodedBytes(int width, int height, PixelFormat format) {
    return static_cast<std::size_t>(width) * height * (format == PixelFormat::RGBA8888 ? 4 : 2);
}

const char* formatName(PixelFormat format) { return format == PixelFormat::RGBA8888 ? "RGBA8888" : "RGBA4444"; }

Bitmap quantize(const Bitmap& picture, PixelFormat format) {
    Bitmap out = picture;
    if (format == PixelFormat::RGBA4444)
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                std::uint8_t* p = out.at(x, y);
                const std::uint16_t v = packFourBits(p, x, y);
                p[0] = fromFourBits((v >> 12) & 15);
                p[1] = fromFourBits((v >> 8) & 15);
                p[2] = fromFourBits((v >> 4) & 15);
                p[3] = fromFourBits(v & 15);
            }
    return out;
}

// Returns an empty vector when compression fails, for instance on a level zlib does not accept, so
// callers must check for that.
std::vector<std::uint8_t> encodePvrCcz(const Bitmap& picture, PixelFormat format, int zlibLevel) {
    std::vector<std::uint8_t> pvr;
    pvr.reserve(PVR_HEADER + decodedBytes(picture.width, picture.height, format));
    putLe32(pvr, PVR_VERSION);
    putLe32(pvr, 0); // flags: straight alpha
    putLe64(pvr, format == PixelFormat::RGBA8888 ? PVR_FORMAT_RGBA8888 : PVR_FORMAT_RGBA4444);
    putLe32(pvr, 0); // colour space: linear RGB
    putLe32(pvr, format == PixelFormat::RGBA8888 ? CHANNEL_UNSIGNED_BYTE_NORM : CHANNEL_UNSIGNED_SHORT_NORM);
    // Height goes before width in this header; the decoder reads them at offsets 24 and 28. Any
    // change in the order or size of these fields moves the offsets it uses.
    putLe32(pvr, static_cast<std::uint32_t>(picture.height));
    putLe32(pvr, static_cast<std::uint32_t>(picture.width));
    putLe32(pvr, 1); // depth
    putLe32(pvr, 1); // surfaces
    putLe32(pvr, 1); // faces
    putLe32(pvr, 1); // mipmap levels: the base level only
    putLe32(pvr, 0); // metadata size
    if (format == PixelFormat::RGBA8888) {
        pvr.insert(pvr.end(), picture.rgba.begin(), picture.rgba.end());
    } else {
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const std::uint16_t v = packFourBits(picture.at(x, y), x, y);
                // Low byte first, as the decoder joins them.
                pvr.push_back(static_cast<std::uint8_t>(v));
                pvr.push_back(static_cast<std::uint8_t>(v >> 8));
            }
    }

    // compressBound gives the worst case, so the buffer is large enough at first. compress2 then
    // stores the true size in packedSize, and the last resize cuts off the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(pvr.size()));
    std::vector<std::uint8_t> out;
    out.reserve(CCZ_HEADER + packedSize);
    out.insert(out.end(), {'C', 'C', 'Z', '!'});
    putBe16(out, 0); // zlib
    putBe16(out, 2); // version
    putBe32(out, 0); // reserved
    putBe32(out, static_cast<std::uint32_t>(pvr.size()));
    out.resize(CCZ_HEADER + packedSize);
    if (compress2(out.data() + CCZ_HEADER, &packedSize, pvr.data(), static_cast<uLong>(pvr.size()), zlibLevel) != Z_OK)
        return {};
    out.resize(CCZ_HEADER + packedSize);
    return out;
}

// out is assigned only at the end, so it keeps its old value on failure; format is set as soon as
// it is recognised, before the size checks.
bool decodePvrCcz(const std::vector<std::uint8_t>& data, Bitmap& out, PixelFormat& format, std::string& error) {
    if (data.size() < CCZ_HEADER || std::memcmp(data.data(), "CCZ!", 4) != 0) {
        error = "not a CCZ file (no \"CCZ!\" header)";
        return false;
    }
    if (data[4] != 0 || data[5] != 0) {
        error = "CCZ compression type is not zlib";
        return false;
    }
    const std::uint32_t length = be32(data.data() + 12);
    // Checked before the buffer is allocated, so a damaged length cannot ask for more than 1 GiB.
    // The lower bound makes the fixed-offset header reads below stay inside the buffer.
    if (length < PVR_HEADER || length > (1u << 30)) {
        error = "CCZ uncompressed length " + std::to_string(length) + " is impossible";
        return false;
    }
    std::vector<std::uint8_t> pvr(length);
    // Holds the buffer's capacity going in and the bytes produced coming out. A stream that ends
    // early can decompress without an error, so the two lengths are compared as well.
    uLongf unpacked = length;
    if (uncompress(pvr.data(), &unpacked, data.data() + CCZ_HEADER, static_cast<uLong>(data.size() - CCZ_HEADER)) !=
            Z_OK ||
        unpacked != length) {
        error = "the zlib stream is damaged or shorter than the header says";
        return false;
    }
    if (le32(pvr.data()) != PVR_VERSION) {
        error = "not a PVR version 3 texture";
        return false;
    }
    const std::uint64_t pixelFormat = le64(pvr.data() + 8);
    if (pixelFormat == PVR_FORMAT_RGBA8888) format = PixelFormat::RGBA8888;
    else if (pixelFormat == PVR_FORMAT_RGBA4444) format = PixelFormat::RGBA4444;
    else {
        error = "unsupported PVR pixel format (only RGBA8888 and RGBA4444 are read)";
        return false;
    }
    const std::uint32_t height = le32(pvr.data() + 24), width = le32(pvr.data() + 28);
    const std::uint32_t metadata = le32(pvr.data() + 48);
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        error = "PVR size " + std::to_string(width) + "x" + std::to_string(height) + " is impossible";
        return false;
    }
    const std::size_t pixelBytes = decodedBytes(int(width), int(height), format);
    // The subtractions are unsigned, so metadata must be checked first or the second one could
    // wrap round. With length 1076 and 24 bytes of metadata, 1000 remain; a 16x16 RGBA8888 picture
    // needs 1024 and is refused. Extra bytes after the pixels are allowed.
    if (metadata > length - PVR_HEADER || pixelBytes > length - PVR_HEADER - metadata) {
        error = "PVR pixels are shorter than its header says";
        return false;
    }
    const std::uint8_t* pixels = pvr.data() + PVR_HEADER + metadata;
    Bitmap bitmap(static_cast<int>(width), static_cast<int>(height));
    if (format == PixelFormat::RGBA8888) {
        std::memcpy(bitmap.rgba.data(), pixels, pixelBytes);
    } else {
        // Rows follow one another without padding on both sides, so a single index covers the
        // whole picture.
        for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
            const std::uint16_t v = static_cast<std::uint16_t>(pixels[2 * i] | pixels[2 * i + 1] << 8);
            std::uint8_t* p = bitmap.rgba.data() + 4 * i;
            p[0] = fromFourBits((v >> 12) & 15);
            p[1] = fromFourBits((v >> 8) & 15);
            p[2] = fromFourBits((v >> 4) & 15);
            p[3] = fromFourBits(v & 15);
        }
    }
    out = std::move(bitmap);
    return true;
}

} // namespace atlaspack
