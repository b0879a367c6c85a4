#pragma once
// The .pvr.ccz texture format: a 16-byte CCZ header ("CCZ!", compression
// type, version, reserved, uncompressed length; big-endian), a zlib stream,
// and inside it a PVR version 3 file (52-byte little-endian header, metadata,
// pixels). RGBA8888 and RGBA4444 are read and written; any other pixel format
// is refused.
#include "engine/formats/Image.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

constexpr std::size_t CCZ_HEADER_SIZE = 16;
constexpr std::size_t PVR3_HEADER_SIZE = 52;
constexpr std::uint32_t PVR3_VERSION = 0x03525650;
// 64-bit PVR v3 pixel formats: channel names in the low four bytes, bit
// counts in the high four.
constexpr std::uint64_t PVR3_FORMAT_RGBA8888 = 0x0808080861626772ull;
constexpr std::uint64_t PVR3_FORMAT_RGBA4444 = 0x0404040461626772ull;

// The pixel formats read and written. RGBA4444 packs a pixel into a
// little-endian 16-bit word, red in the top four bits and alpha in the
// bottom four.
enum class PvrFormat { RGBA8888, RGBA4444 };
const char* pvrFormatName(PvrFormat format); // "RGBA8888"
// What the pixels of a width x height texture take inside the PVR file (a
// decoded Image always has 8 bits a channel).
std::size_t pvrPixelBytes(int width, int height, PvrFormat format);

// Unpacks the CCZ container into the bytes it holds.
bool inflateCcz(const std::uint8_t* data, std::size_t size, PixelBytes& out, std::string& error);
// Decodes an uncompressed PVR version 3 file.
bool decodePvr(const std::uint8_t* data, std::size_t size, Image& out, std::string& error);
// Both steps; the second form also tells the pixel format the file holds.
bool decodePvrCcz(const std::uint8_t* data, std::size_t size, Image& out, std::string& error);
bool decodePvrCcz(const std::uint8_t* data, std::size_t size, Image& out, PvrFormat& format, std::string& error);

// The zlib level the resource pipeline packs atlases with: the smallest
// files, at a cost paid once per build.
constexpr int PVR_CCZ_ZLIB_LEVEL = 9;

// Writes a .pvr.ccz of an image with straight alpha (the flags word is 0)
// and no metadata. Used by the resource pipeline and by tests. Empty when the
// image is empty or cannot be compressed.
std::vector<std::uint8_t> encodePvrCcz(const Image& image, PvrFormat format = PvrFormat::RGBA8888,
                                       int zlibLevel = PVR_CCZ_ZLIB_LEVEL);
// The image as it reads back after encodePvrCcz in that format: itself for
// RGBA8888; for RGBA4444 each channel on one of 16 levels (colour dithered
// with a 4x4 ordered pattern, so gradients do not break into bands; alpha
// rounded, so edges stay where they were drawn).
Image quantizeForPvr(const Image& image, PvrFormat format);

} // namespace engine
