/*
 * Reads and writes pictures stored as PVR version 3, bare or packed with zlib behind a CCZ header.
 * On the way in, inflateCcz unpacks to exactly the length the header gives, readLayout checks the
 * PVR header and finds the pixels, and the result becomes straight-alpha RGBA with 8 bits a
 * channel. The later steps do no bounds checks of their own, so readLayout has to succeed first.
 * encodePvrCcz goes the other way, and shares its 4-bit packing with quantizeForPvr, which shows
 * the loss without writing a file.
 */
#include "engine/formats/PvrCcz.h"

#include "ByteOrder.h"
#include "ExactInflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace engine {

namespace {

using namespace bytes;

// zlib cannot expand data by more than about 1032:1; a header claiming more
// is lying, and believing it would mean allocating for nothing.
constexpr std::uint64_t MAX_INFLATE_RATIO = 1032;
// Room for the metadata a PVR file carries before its pixels (the packer
// writes none; other tools write a few dozen bytes).
constexpr std::uint64_t MAX_PVR_METADATA = 1u << 20;

// Words a format for the error message. Low bytes 'r', 'g', 'b', 0 with high bytes 5, 6, 5, 0 give
// "RGB565"; with the high half zero, the number is looked up in the table instead.
std::string formatName(std::uint64_t format) {
    // Formats with a known number (the high 32 bits are zero).
    static const char* const named[] = {"PVRTC 2bpp RGB", "PVRTC 2bpp RGBA",
                                        "PVRTC 4bpp RGB", "PVRTC 4bpp RGBA",
                                        "PVRTC-II 2bpp",  "PVRTC-II 4bpp",
                                        "ETC1",           "DXT1",
                                        "DXT2",           "DXT3",
                                        "DXT4",           "DXT5"};
    char buffer[64];
    if ((format >> 32) == 0) {
        if (format < sizeof named / sizeof named[0]) return named[format];
        std::snprintf(buffer, sizeof buffer, "compressed format %llu", static_cast<unsigned long long>(format));
        return buffer;
    }
    // Channel letters in the low bytes, bit counts in the high bytes.
    std::string name;
    for (int i = 0; i < 4; ++i) {
        char c = char((format >> (8 * i)) & 0xFF);
        // Lower case becomes upper case, and a byte that cannot be printed becomes '?', so a
        // damaged header puts no control characters into the message.
        if (c) name.push_back(c >= 'a' && c <= 'z' ? char(c - 32) : (c >= ' ' && c < 127 ? c : '?'));
    }
    for (int i = 0; i < 4; ++i) {
        unsigned bits = unsigned((format >> (32 + 8 * i)) & 0xFF);
        if (bits) name += std::to_string(bits);
    }
    return name;
}

} // namespace

// The CCZ header is big-endian, unlike the PVR header inside it: compression type at byte 4,
// version at 6, unpacked length at 12. On false, out is empty.
bool inflateCcz(const std::uint8_t* data, std::size_t size, PixelBytes& out, std::string& error) {
    out.clear();
    if (size < CCZ_HEADER_SIZE) {
        error = "truncated: " + std::to_string(size) + " bytes, shorter than the 16-byte CCZ header";
        return false;
    }
    if (std::memcmp(data, "CCZ!", 4) != 0) {
        error = "not a CCZ file (the first four bytes are not \"CCZ!\")";
        return false;
    }
    std::uint16_t compression = readBe16(data + 4);
    std::uint16_t version = readBe16(data + 6);
    std::uint32_t length = readBe32(data + 12);
    if (compression != 0) {
        error = "CCZ compression type " + std::to_string(compression) + " is not supported (only zlib, 0)";
        return false;
    }
    if (version > 2) {
        error = "CCZ version " + std::to_string(version) + " is not supported (2 or older)";
        return false;
    }
    std::size_t compressed = size - CCZ_HEADER_SIZE;
    if (length == 0) {
        error = "CCZ header gives an uncompressed length of 0";
        return false;
    }
    // Worked in 64 bits so the product cannot wrap. Ten compressed bytes allow 10 * 1032 + 64 =
    // 10384; the 64 is slack for very small streams.
    if (std::uint64_t(length) > std::uint64_t(compressed) * MAX_INFLATE_RATIO + 64) {
        error = "CCZ header claims " + std::to_string(length) + " bytes, more than " + std::to_string(compressed) +
                " compressed bytes can hold (truncated or corrupt)";
        return false;
    }
    // The largest picture taken bounds what a texture can inflate to, so a
    // header claiming more is refused before any memory is taken for it.
    const std::uint64_t side = static_cast<std::uint64_t>(largestPictureSide());
    // Four bytes a pixel is the larger of the two formats readLayout takes. With a side of 4096
    // the limit is 52 + 1048576 + 67108864 = 68157492 bytes.
    const std::uint64_t largestPvr = PVR3_HEADER_SIZE + MAX_PVR_METADATA + side * side * 4;
    if (length > largestPvr) {
        error = "CCZ header claims " + std::to_string(length) + " bytes, more than the largest picture taken (" +
                std::to_string(side) + "x" + std::to_string(side) + ") needs (not inflated)";
        return false;
    }
    out.resize(length);
    const InflateOutcome inflated = inflateExactly(data + CCZ_HEADER_SIZE, compressed, out.data(), length);
    switch (inflated.end) {
    case InflateEnd::COMPLETE: return true; // bytes after the stream were never read, and still are not
    case InflateEnd::TOO_LONG:
        error = "compressed data holds more than the " + std::to_string(length) + " bytes the header gives";
        break;
    case InflateEnd::TRUNCATED:
        error = "compressed data ends early (truncated) after " + std::to_string(inflated.produced) + " of " +
                std::to_string(length) + " bytes";
        break;
    // Here the stream came to its proper end but gave too little, whereas in the case above the
    // input itself ran out.
    case InflateEnd::ENDS_SHORT:
        error = "compressed data holds " + std::to_string(inflated.produced) + " bytes, the header gives " +
                std::to_string(length);
        break;
    case InflateEnd::CORRUPT:
        error = "compressed data is corrupt" +
                (inflated.zlibMessage.empty() ? std::string() : " (zlib: " + inflated.zlibMessage + ")");
        break;
    case InflateEnd::NO_START: error = "zlib could not start"; break;
    }
    // Reached by the failures alone, since COMPLETE has returned; a partly filled buffer is not
    // handed back.
    out.clear();
    return false;
}

namespace {

// Where a PVR file's pixels are and how they are stored.
struct PvrLayout {
    std::uint32_t width = 0, height = 0, flags = 0;
    int bytesPerPixel = 4;
    std::size_t pixelsAt = 0; // offset of the first pixel
};

// Sets layout only on success. True means that the whole base level, from pixelsAt on, lies inside
// size, which the pixel loops rely on.
bool readLayout(const std::uint8_t* data, std::size_t size, PvrLayout& layout, std::string& error) {
    if (size < PVR3_HEADER_SIZE) {
        error = "truncated PVR: " + std::to_string(size) + " bytes, shorter than its 52-byte header";
        return false;
    }
    std::uint32_t version = readLe32(data);
    if (version != PVR3_VERSION) {
        // The first number is the version 3 mark with its bytes in the opposite order. Version 2
        // has its own mark at byte 44, which the size check above has put within reach.
        if (version == 0x50565203) error = "big-endian PVR files are not supported";
        else if (readLe32(data + 44) == 0x21525650)
            error = "PVR version 2 files are not supported (only version 3)";
        else
            error = "not a PVR version 3 file";
        return false;
    }
    std::uint32_t flags = readLe32(data + 4);
    std::uint64_t format = readLe64(data + 8);
    // Height comes before width in the file. The colour space and channel type at bytes 16 to 23
    // are not read, nor is the mipmap count at byte 44.
    std::uint32_t height = readLe32(data + 24);
    std::uint32_t width = readLe32(data + 28);
    std::uint32_t depth = readLe32(data + 32);
    std::uint32_t surfaces = readLe32(data + 36);
    std::uint32_t faces = readLe32(data + 40);
    std::uint32_t metadataSize = readLe32(data + 48);

    int bytesPerPixel;
    if (format == PVR3_FORMAT_RGBA8888) bytesPerPixel = 4;
    else if (format == PVR3_FORMAT_RGBA4444)
        bytesPerPixel = 2;
    else {
        error = "pixel format " + formatName(format) + " is not supported (only RGBA8888 and RGBA4444)";
        return false;
    }
    const auto largest = static_cast<std::uint32_t>(largestPictureSide());
    if (width == 0 || height == 0 || width > largest || height > largest) {
        error = "PVR size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range (1 to " +
                std::to_string(largest) + ")";
        return false;
    }
    // A count of 0 passes like 1.
    if (depth > 1 || surfaces > 1 || faces > 1) {
        error = "PVR volume, array and cube textures are not supported";
        return false;
    }
    std::uint64_t available = size - PVR3_HEADER_SIZE;
    // Must come before the subtraction below: available is unsigned and would wrap to a huge
    // number, letting the pixel check pass.
    if (metadataSize > available) {
        error = "PVR metadata size " + std::to_string(metadataSize) + " runs past the end of the data";
        return false;
    }
    available -= metadataSize;
    // The cast makes the whole product 64-bit. More bytes than needed are accepted, so smaller
    // mipmap levels after the base level do no harm.
    std::uint64_t needed = std::uint64_t(width) * height * std::uint64_t(bytesPerPixel);
    if (needed > available) {
        error = "PVR pixel data truncated: " + std::to_string(available) + " bytes for a " + std::to_string(width) +
                "x" + std::to_string(height) + " picture that needs " + std::to_string(needed);
        return false;
    }
    layout = PvrLayout{width, height, flags, bytesPerPixel, PVR3_HEADER_SIZE + std::size_t(metadataSize)};
    return true;
}

// The pixels as straight-alpha RGBA8888, from a copy of the file's.
void expandPixels(const std::uint8_t* pixels, const PvrLayout& layout, Image& out) {
    std::size_t count = std::size_t(layout.width) * layout.height;
    out.pixels.resize(count * 4);
    std::uint8_t* dst = out.pixels.data();
    if (layout.bytesPerPixel == 4) {
        std::memcpy(dst, pixels, count * 4);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Two bytes, low one first, with red in the top four bits. Times 17 spreads 0 to 15 evenly
        // over 0 to 255: 0xF84C gives 255, 136, 68, 204.
        unsigned v = unsigned(pixels[2 * i]) | (unsigned(pixels[2 * i + 1]) << 8);
        dst[4 * i + 0] = std::uint8_t(((v >> 12) & 0xF) * 17);
        dst[4 * i + 1] = std::uint8_t(((v >> 8) & 0xF) * 17);
        dst[4 * i + 2] = std::uint8_t(((v >> 4) & 0xF) * 17);
        dst[4 * i + 3] = std::uint8_t((v & 0xF) * 17);
    }
}

// Works on the widened 8-bit pixels, so it must run after expansion; both source formats then
// share it.
void unpremultiplyIfNeeded(const PvrLayout& layout, Image& out) {
    if (!(layout.flags & 0x02)) return;
    // Premultiplied: the renderer blends straight alpha, so undo it.
    std::uint8_t* dst = out.pixels.data();
    std::size_t count = std::size_t(layout.width) * layout.height;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned a = dst[4 * i + 3];
        // Alpha 0 would divide by zero and has no colour to recover; at 255 the division would
        // change nothing.
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. A
            // channel larger than its alpha goes past 255, as 200 at alpha 100 gives 510, and is
            // capped before the cast could wrap it.
            unsigned value = (unsigned(dst[4 * i + c]) * 255 + a / 2) / a;
            dst[4 * i + c] = std::uint8_t(value > 255 ? 255 : value);
        }
    }
}

} // namespace

// Takes a PVR without the CCZ wrapper. The bytes belong to the caller, so both formats are copied
// here, unlike in decodePvrCcz. On false, out is an empty picture.
bool decodePvr(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    out = Image();
    PvrLayout layout;
    if (!readLayout(data, size, layout, error)) return false;
    out.width = int(layout.width);
    out.height = int(layout.height);
    expandPixels(data + layout.pixelsAt, layout, out);
    unpremultiplyIfNeeded(layout, out);
    return true;
}

bool decodePvrCcz(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    PvrFormat format;
    return decodePvrCcz(data, size, out, format, error);
}

// format is set only once the PVR header has been accepted; on false it keeps what the caller had
// in it.
bool decodePvrCcz(const std::uint8_t* data, std::size_t size, Image& out, PvrFormat& format, std::string& error) {
    out = Image();
    PixelBytes pvr;
    if (!inflateCcz(data, size, pvr, error)) return false;
    PvrLayout layout;
    if (!readLayout(pvr.data(), pvr.size(), layout, error)) return false;
    out.width = int(layout.width);
    out.height = int(layout.height);
    format = layout.bytesPerPixel == 4 ? PvrFormat::RGBA8888 : PvrFormat::RGBA4444;
    if (layout.bytesPerPixel == 4) {
        // The inflated file becomes the picture once its header is dropped:
        // an atlas takes its size once while it loads, and is not copied.
        pvr.dropFront(layout.pixelsAt);
        // Cuts off whatever follows the base level, leaving exactly width * height * 4 bytes. This
        // has to come after dropFront, or the cut would count the header and lose pixels at the
        // end.
        pvr.resize(std::size_t(layout.width) * layout.height * 4);
        out.pixels = std::move(pvr);
    } else {
        expandPixels(pvr.data() + layout.pixelsAt, layout, out);
    }
    unpremultiplyIfNeeded(layout, out);
    return true;
}

namespace {

constexpr std::uint32_t CHANNEL_UNSIGNED_BYTE_NORMALISED = 0;
constexpr std::uint32_t CHANNEL_UNSIGNED_SHORT_NORMALISED = 4;

// Rounds to the nearest level: 128 gives (1920 + 127) / 255 = 8. A multiple of 17 comes back as
// its own level.
std::uint8_t toFourBits(std::uint8_t v) { return std::uint8_t((v * 15 + 127) / 255); }

// The level a colour channel keeps: shifted by a 4x4 ordered pattern before
// it loses its low bits, so a sky gradient does not break into bands.
std::uint8_t toFourBitsDithered(std::uint8_t v, int x, int y) {
    // Less 8 and times 17, the entries move a value by up to about half a level either way. 128
    // lies between levels 7 and 8: entry 0 gives 1920 and level 7, entry 15 gives 2175 and level
    // 8.
    static constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int shifted = v * 16 + (BAYER[y & 3][x & 3] - 8) * 17 + 8; // in sixteenths of a level
    // Rounds to nearest. The shift is too small to move an exact multiple of 17 to another level,
    // so 0 and 255 stay flat, and a picture already quantized packs to the same values again.
    const int level = (shifted * 15 + 255 * 8) / (255 * 16);
    return std::uint8_t(std::clamp(level, 0, 15));
}

// The bit order must match what expandPixels unpacks. Alpha is rounded without the pattern, so an
// evenly transparent area stays even.
std::uint16_t packFourBits(const std::uint8_t* p, int x, int y) {
    return std::uint16_t(toFourBitsDithered(p[0], x, y) << 12 | toFourBitsDithered(p[1], x, y) << 8 |
                         toFourBitsDithered(p[2], x, y) << 4 | toFourBits(p[3]));
}

} // namespace

const char* pvrFormatName(PvrFormat format) { return format == PvrFormat::RGBA8888 ? "RGBA8888" : "RGBA4444"; }

std::size_t pvrPixelBytes(int width, int height, PvrFormat format) {
    return std::size_t(width) * std::size_t(height) * (format == PvrFormat::RGBA8888 ? 4 : 2);
}

// Gives the colours a picture has after encodePvrCcz and decodePvrCcz: the same packing at the
// same x and y, then the same widening by 17. RGBA8888 loses nothing, so that copy is returned as
// it is.
Image quantizeForPvr(const Image& image, PvrFormat format) {
    Image out = image;
    if (format != PvrFormat::RGBA4444 || !out.holdsItsPixels()) return out;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            std::uint8_t* p = out.pixelAt(x, y);
            const std::uint16_t v = packFourBits(p, x, y);
            // c = 0 shifts by 12 and takes red, c = 3 shifts by 0 and takes alpha.
            for (int c = 0; c < 4; ++c) p[c] = std::uint8_t(((v >> (12 - 4 * c)) & 0xF) * 17);
        }
    return out;
}

// Returns an empty vector if the picture lacks its pixels or zlib fails. The thirteen 32-bit
// fields below make up the 52-byte PVR header, and their order fixes the offsets readLayout reads.
std::vector<std::uint8_t> encodePvrCcz(const Image& image, PvrFormat format, int zlibLevel) {
    if (!image.holdsItsPixels()) return {};
    const bool rgba8888 = format == PvrFormat::RGBA8888;
    std::vector<std::uint8_t> pvr;
    pvr.reserve(PVR3_HEADER_SIZE + pvrPixelBytes(image.width, image.height, format));
    putLe32(pvr, PVR3_VERSION);
    // With bit 0x02 clear, unpremultiplyIfNeeded leaves the colours alone when the file is read
    // back.
    putLe32(pvr, 0); // flags: straight alpha
    const std::uint64_t pixelFormat = rgba8888 ? PVR3_FORMAT_RGBA8888 : PVR3_FORMAT_RGBA4444;
    // Low half first, so that the two halves read back as one little-endian 64-bit number.
    putLe32(pvr, std::uint32_t(pixelFormat));
    putLe32(pvr, std::uint32_t(pixelFormat >> 32));
    putLe32(pvr, 0); // colour space: linear
    putLe32(pvr, rgba8888 ? CHANNEL_UNSIGNED_BYTE_NORMALISED : CHANNEL_UNSIGNED_SHORT_NORMALISED);
    putLe32(pvr, std::uint32_t(image.height));
    putLe32(pvr, std::uint32_t(image.width));
    putLe32(pvr, 1); // depth
    putLe32(pvr, 1); // surfaces
    putLe32(pvr, 1); // faces
    putLe32(pvr, 1); // mipmap levels: the base level only
    putLe32(pvr, 0); // metadata size
    if (rgba8888) {
        pvr.insert(pvr.end(), image.pixels.begin(),
                   image.pixels.begin() + std::ptrdiff_t(pvrPixelBytes(image.width, image.height, format)));
    } else {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const std::uint16_t v = packFourBits(image.pixelAt(x, y), x, y);
                // Low byte first, as expandPixels expects: 0xF84C is stored as 4C F8.
                pvr.push_back(std::uint8_t(v));
                pvr.push_back(std::uint8_t(v >> 8));
            }
    }
    // The worst-case size, so compress2 cannot run out of room. packed goes in as the capacity and
    // comes out as the bytes really used.
    uLongf packed = compressBound(uLong(pvr.size()));
    std::vector<std::uint8_t> out{'C', 'C', 'Z', '!'};
    putBe16(out, 0); // zlib
    putBe16(out, 2); // version
    putBe32(out, 0); // reserved
    // The length before compression, PVR header included; inflateCcz refuses a stream that gives
    // any other amount.
    putBe32(out, std::uint32_t(pvr.size()));
    const std::size_t headerSize = out.size();
    out.resize(headerSize + packed);
    // A level zlib does not know also ends here with an empty result.
    if (compress2(out.data() + headerSize, &packed, pvr.data(), uLong(pvr.size()), zlibLevel) != Z_OK) return {};
    // Drops the unused part of the worst-case room.
    out.resize(headerSize + packed);
    return out;
}

} // namespace engine
