#pragma once
// The .pvr.ccz texture format: a 16-byte CCZ header ("CCZ!", compression
// type, version, reserved, uncompressed length; big-endian), a zlib stream,
// and inside it a PVR version 3 file (52-byte little-endian header, metadata,
// pixels). RGBA8888 and RGBA4444 are read; any other pixel format is refused.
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

// Unpacks the CCZ container into the bytes it holds.
bool inflateCcz(const std::uint8_t* data, std::size_t size, PixelBytes& out, std::string& error);
// Decodes an uncompressed PVR version 3 file.
bool decodePvr(const std::uint8_t* data, std::size_t size, Image& out, std::string& error);
// Both steps.
bool decodePvrCcz(const std::uint8_t* data, std::size_t size, Image& out, std::string& error);

// Writes a .pvr.ccz of an image (RGBA8888 or, when rgba4444 is set,
// RGBA4444). Used by the resource pipeline and by tests.
std::vector<std::uint8_t> encodePvrCcz(const Image& image, bool rgba4444 = false, int zlibLevel = 6);

} // namespace engine
