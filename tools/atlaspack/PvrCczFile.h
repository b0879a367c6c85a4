#pragma once
// The atlas texture file: a 16-byte CCZ header (big-endian: "CCZ!", the
// compression type 0 = zlib, version 2, 4 reserved bytes, the uncompressed
// length), then a zlib stream holding a PVR version 3 file (a 52-byte
// little-endian header with no metadata, then the pixels, rows top to
// bottom).
//
// Alpha is straight, not premultiplied: the PVR flags word is 0 (its bit 1
// would announce premultiplied colour). The game's loader draws with
// ordinary "source alpha, one minus source alpha" blending to match.
//
// RGBA4444 packs each pixel into a little-endian 16-bit word with red in the
// top four bits and alpha in the bottom four.
#include "Bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace atlaspack {

enum class PixelFormat { RGBA8888, RGBA4444 };

constexpr std::uint64_t PVR_FORMAT_RGBA8888 = 0x0808080861626772ull; // 'r','g','b','a' then 8,8,8,8
constexpr std::uint64_t PVR_FORMAT_RGBA4444 = 0x0404040461626772ull; // 'r','g','b','a' then 4,4,4,4

std::vector<std::uint8_t> encodePvrCcz(const Bitmap& picture, PixelFormat format, int zlibLevel = 9);

// Reads what encodePvrCcz writes (and any RGBA8888/RGBA4444 .pvr.ccz). False
// with error set when the data is damaged or of another pixel format.
bool decodePvrCcz(const std::vector<std::uint8_t>& data, Bitmap& out, PixelFormat& format, std::string& error);

// The picture as it looks after a round trip through the format (RGBA4444
// keeps four bits a channel).
Bitmap quantize(const Bitmap& picture, PixelFormat format);

std::size_t decodedBytes(int width, int height, PixelFormat format);
const char* formatName(PixelFormat format);

} // namespace atlaspack
