#include "engine/formats/PngEncoder.h"

#include "ByteOrder.h"

#include "engine/base/Log.h"
#include "engine/base/AtomicFile.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace engine {
namespace {

using bytes::putBe32;

// Screenshots' rows are not filtered: at libdeflate's fastest level a game's
// screenshot takes about a tenth of libpng's time and comes out smaller than
// its default (flat colours and repeated pictures are what deflate finds by
// itself; filtering only hides them).
constexpr std::uint8_t FILTER_NONE = 0, FILTER_SUB = 1;
constexpr int SMALLEST_LEVEL = 12;

void putChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data, std::size_t size) {
    putBe32(out, std::uint32_t(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    // The CRC covers the type and the data.
    putBe32(out, libdeflate_crc32(0, out.data() + typeAt, size + 4));
}

} // namespace

std::vector<std::uint8_t> encodePng(const Image& image, int level, PngFilter filter) {
    if (!image.holdsItsPixels()) return {};
    return encodePng(image.pixels.data(), image.width, image.height, level, filter);
}

bool savePng(const std::uint8_t* rgba, int width, int height, const std::string& path) {
    const std::vector<std::uint8_t> png = encodePng(rgba, width, height);
    std::string error = png.empty() ? "cannot encode it" : "";
    if (png.empty() || !writeFileAtomically(path, png.data(), png.size(), error)) {
        Log::print("%s: cannot save picture (%s)", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::vector<std::uint8_t> encodePng(const std::uint8_t* rgba, int width, int height, int level, PngFilter filter) {
    if (!rgba || width <= 0 || height <= 0) return {};
    // A frame is opaque: its alpha is left out, a quarter less to compress
    // and to write.
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    bool opaque = true;
    for (std::size_t i = 0; i < pixels && opaque; ++i) opaque = rgba[i * 4 + 3] == 0xFF;
    const std::size_t channels = opaque ? 3 : 4;
    // Rows, each behind its filter byte.
    const std::size_t rowBytes = std::size_t(width) * channels;
    PixelBytes filtered;
    filtered.resize((rowBytes + 1) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = rgba + std::size_t(y) * std::size_t(width) * 4;
        std::uint8_t* out = filtered.data() + std::size_t(y) * (rowBytes + 1);
        *out++ = filter == PngFilter::SUB ? FILTER_SUB : FILTER_NONE;
        if (!opaque) {
            std::memcpy(out, in, rowBytes);
        } else {
            for (int x = 0; x < width; ++x, in += 4)
                for (int k = 0; k < 3; ++k) out[std::size_t(x) * 3 + k] = in[k];
        }
        // Each byte less the same channel of the pixel to its left; from the
        // right end, so that the left neighbour is still the sample.
        if (filter == PngFilter::SUB)
            for (std::size_t i = rowBytes; i-- > channels;) out[i] = std::uint8_t(out[i] - out[i - channels]);
    }
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(std::clamp(level, PNG_FASTEST, SMALLEST_LEVEL));
    if (!compressor) return {};
    PixelBytes compressed;
    compressed.resize(libdeflate_zlib_compress_bound(compressor, filtered.size()));
    compressed.resize(
        libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(), compressed.data(), compressed.size()));
    libdeflate_free_compressor(compressor);
    if (compressed.empty()) return {};

    std::vector<std::uint8_t> png(std::begin(bytes::PNG_SIGNATURE), std::end(bytes::PNG_SIGNATURE));
    png.reserve(png.size() + compressed.size() + 64);
    std::vector<std::uint8_t> header;
    putBe32(header, std::uint32_t(width));
    putBe32(header, std::uint32_t(height));
    // 8 bits, RGB or RGBA, deflate, adaptive filters, not interlaced.
    header.insert(header.end(), {8, std::uint8_t(opaque ? 2 : 6), 0, 0, 0});
    putChunk(png, "IHDR", header.data(), header.size());
    putChunk(png, "IDAT", compressed.data(), compressed.size());
    putChunk(png, "IEND", nullptr, 0);
    return png;
}

} // namespace engine
