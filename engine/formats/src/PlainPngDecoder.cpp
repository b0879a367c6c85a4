#include "PlainPngDecoder.h"

#include "ByteOrder.h"
#include "ExactInflate.h"

#include <libdeflate.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

namespace {

using bytes::readBe32;

// The filters that look left (Sub, Average, Paeth) chain each pixel to the
// one before it. With SSE2 they run a pixel at a time, its channels side by
// side in 16-bit lanes (as libpng does); elsewhere (the web) a byte at a
// time, the channels of a pixel apart by the stride of the loop.
#if defined(__SSE2__)
using Pixel = __m128i;

// Bytes gathered with shifts, not through memory: a short store read back
// whole stalls every pixel.
template <int CHANNELS>
Pixel loadPixel(const std::uint8_t* at) {
    int bytes = 0;
    for (int k = 0; k < CHANNELS; ++k) bytes |= int(at[k]) << (8 * k);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), _mm_setzero_si128());
}

template <int CHANNELS>
void storePixel(std::uint8_t* at, Pixel pixel) {
    const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(pixel, pixel));
    for (int k = 0; k < CHANNELS; ++k) at[k] = std::uint8_t(bytes >> (8 * k));
}

Pixel noPixel() { return _mm_setzero_si128(); }

// Each lane holds a byte: adding low bytes wraps as PNG's sums do, and the
// high bytes stay zero.
Pixel addWrapping(Pixel a, Pixel b) { return _mm_add_epi8(a, b); }

Pixel average(Pixel a, Pixel b) { return _mm_srli_epi16(_mm_add_epi16(a, b), 1); }

Pixel magnitude(Pixel v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

Pixel choose(Pixel mask, Pixel yes, Pixel no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The neighbour nearest to left + up - upLeft, ties to left, then up.
Pixel paeth(Pixel left, Pixel up, Pixel upLeft) {
    const Pixel leftward = _mm_sub_epi16(up, upLeft); // the guess less left
    const Pixel upward = _mm_sub_epi16(left, upLeft); // the guess less up
    const Pixel toLeft = magnitude(leftward), toUp = magnitude(upward);
    const Pixel toUpLeft = magnitude(_mm_add_epi16(leftward, upward));
    const Pixel nearest = _mm_min_epi16(toUpLeft, _mm_min_epi16(toLeft, toUp));
    return choose(_mm_cmpeq_epi16(nearest, toLeft), left, choose(_mm_cmpeq_epi16(nearest, toUp), up, upLeft));
}
#endif

enum Filter : std::uint8_t { NONE = 0, SUB = 1, UP = 2, AVERAGE = 3, PAETH = 4 };

// One row of filtered bytes back to its samples, with the row above (zeros
// above the first). False for a filter PNG does not have.
template <int CHANNELS>
bool unfilterRow(std::uint8_t filter, const std::uint8_t* in, const std::uint8_t* above, std::uint8_t* row,
                 std::size_t width) {
    const std::size_t bytes = width * CHANNELS;
    switch (filter) {
    case NONE: std::memcpy(row, in, bytes); return true;
    case UP:
        for (std::size_t i = 0; i < bytes; ++i) row[i] = std::uint8_t(in[i] + above[i]);
        return true;
#if defined(__SSE2__)
    case SUB: {
        Pixel left = noPixel();
        for (std::size_t x = 0; x < bytes; x += CHANNELS) {
            left = addWrapping(loadPixel<CHANNELS>(in + x), left);
            storePixel<CHANNELS>(row + x, left);
        }
        return true;
    }
    case AVERAGE: {
        Pixel left = noPixel();
        for (std::size_t x = 0; x < bytes; x += CHANNELS) {
            left = addWrapping(loadPixel<CHANNELS>(in + x), average(left, loadPixel<CHANNELS>(above + x)));
            storePixel<CHANNELS>(row + x, left);
        }
        return true;
    }
    case PAETH: {
        Pixel left = noPixel(), upLeft = noPixel();
        for (std::size_t x = 0; x < bytes; x += CHANNELS) {
            const Pixel up = loadPixel<CHANNELS>(above + x);
            left = addWrapping(loadPixel<CHANNELS>(in + x), paeth(left, up, upLeft));
            upLeft = up;
            storePixel<CHANNELS>(row + x, left);
        }
        return true;
    }
#else
    case SUB:
        std::memcpy(row, in, CHANNELS);
        for (std::size_t i = CHANNELS; i < bytes; ++i) row[i] = std::uint8_t(in[i] + row[i - CHANNELS]);
        return true;
    case AVERAGE:
        for (std::size_t i = 0; i < CHANNELS; ++i) row[i] = std::uint8_t(in[i] + (above[i] >> 1));
        for (std::size_t i = CHANNELS; i < bytes; ++i)
            row[i] = std::uint8_t(in[i] + ((row[i - CHANNELS] + above[i]) >> 1));
        return true;
    case PAETH:
        for (std::size_t i = 0; i < CHANNELS; ++i) row[i] = std::uint8_t(in[i] + above[i]); // left is zeros
        for (std::size_t i = CHANNELS; i < bytes; ++i) {
            const int a = row[i - CHANNELS], b = above[i], c = above[i - CHANNELS];
            const int toLeft = std::abs(b - c), toUp = std::abs(a - c), toUpLeft = std::abs(a + b - c - c);
            row[i] = std::uint8_t(in[i] + (toLeft <= toUp && toLeft <= toUpLeft ? a : toUp <= toUpLeft ? b : c));
        }
        return true;
#endif
    default: return false;
    }
}

// A row of samples as RGBA: grey spreads to the three colours, a missing
// alpha is opaque.
template <int CHANNELS>
void widenRow(const std::uint8_t* row, std::uint8_t* rgba, std::size_t width) {
    if (CHANNELS == 4) {
        std::memcpy(rgba, row, width * 4);
        return;
    }
    for (std::size_t x = 0; x < width; ++x, row += CHANNELS, rgba += 4) {
        const bool grey = CHANNELS < 3;
        rgba[0] = row[0];
        rgba[1] = row[grey ? 0 : 1];
        rgba[2] = row[grey ? 0 : 2];
        rgba[3] = CHANNELS == 2 ? row[1] : 0xFF;
    }
}

#if defined(__SSE2__)
// Two Paeth rows at once, the lower one a pixel behind: pixel x of the
// first row and pixel x - 1 of the second share a register, each half its
// own chain. A pixel of Paeth waits on the one before it, so one row alone
// leaves the core idle most of the time.
template <int CHANNELS>
void paethTwoRows(const std::uint8_t* in0, const std::uint8_t* in1, const std::uint8_t* above, std::uint8_t* row0,
                  std::uint8_t* row1, std::size_t width) {
    const Pixel firstHalf = _mm_set_epi32(0, 0, -1, -1);
    // Step 0: pixel 0 of the first row; nothing of the second (its pixel -1 is zeros).
    Pixel before = _mm_and_si128(
        addWrapping(loadPixel<CHANNELS>(in0), paeth(noPixel(), loadPixel<CHANNELS>(above), noPixel())), firstHalf);
    storePixel<CHANNELS>(row0, before);
    Pixel twoBefore = noPixel();
    for (std::size_t x = 1; x < width; ++x) {
        const std::size_t at = x * CHANNELS, left = at - CHANNELS;
        const Pixel in = _mm_unpacklo_epi64(loadPixel<CHANNELS>(in0 + at), loadPixel<CHANNELS>(in1 + left));
        // Above the first row's pixel: the row before; above the second's: the first row.
        const Pixel up = _mm_unpacklo_epi64(loadPixel<CHANNELS>(above + at), before);
        const Pixel upLeft = _mm_unpacklo_epi64(loadPixel<CHANNELS>(above + left), twoBefore);
        const Pixel made = addWrapping(in, paeth(before, up, upLeft));
        storePixel<CHANNELS>(row0 + at, made);
        storePixel<CHANNELS>(row1 + left, _mm_srli_si128(made, 8));
        twoBefore = before;
        before = made;
    }
    // The last step: the second row's last pixel only.
    const std::size_t last = (width - 1) * CHANNELS;
    const Pixel in = _mm_unpacklo_epi64(noPixel(), loadPixel<CHANNELS>(in1 + last));
    const Pixel made =
        addWrapping(in, paeth(before, _mm_unpacklo_epi64(noPixel(), before), _mm_unpacklo_epi64(noPixel(), twoBefore)));
    storePixel<CHANNELS>(row1 + last, _mm_srli_si128(made, 8));
}
#endif

template <int CHANNELS>
bool unfilterImage(const std::uint8_t* filtered, std::uint8_t* rgba, std::size_t width, std::size_t height) {
    const std::size_t bytes = width * CHANNELS, stride = bytes + 1;
    std::vector<std::uint8_t> rows(bytes * 3, 0);
    std::uint8_t* above = rows.data();
    std::uint8_t* row = rows.data() + bytes;
#if defined(__SSE2__)
    std::uint8_t* next = rows.data() + 2 * bytes; // the second of two Paeth rows
#endif
    // The filtered rows taken are read whole before their pixels are
    // written: those may lie over the filtered bytes of these rows (never
    // of a row below).
    for (std::size_t y = 0; y < height;) {
        const std::uint8_t* in = filtered + y * stride;
#if defined(__SSE2__)
        if (y + 1 < height && in[0] == PAETH && in[stride] == PAETH) {
            paethTwoRows<CHANNELS>(in + 1, in + stride + 1, above, row, next, width);
            widenRow<CHANNELS>(row, rgba + y * width * 4, width);
            widenRow<CHANNELS>(next, rgba + (y + 1) * width * 4, width);
            std::swap(above, next);
            y += 2;
            continue;
        }
#endif
        if (!unfilterRow<CHANNELS>(in[0], in + 1, above, row, width)) return false;
        widenRow<CHANNELS>(row, rgba + y * width * 4, width);
        std::swap(above, row);
        ++y;
    }
    return true;
}

bool isCritical(const std::uint8_t* type) { return (type[0] & 0x20) == 0; }

bool chunkIs(const std::uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

} // namespace

bool decodePlainPng(const std::uint8_t* data, std::size_t size, Image& out) {
    // The chunks, each checked as libpng checks them; anything it would
    // refuse or warn of sends the file to it.
    const std::uint8_t* header = nullptr;
    const std::uint8_t* onlyData = nullptr; // the image data when it is one chunk
    std::size_t dataBytes = 0;
    std::vector<std::uint8_t> joined;
    int dataChunks = 0;
    bool dataOver = false, ended = false;
    for (std::size_t at = 8; !ended;) {
        if (size - at < 12) return false;
        const std::uint32_t length = readBe32(data + at);
        const std::uint8_t* type = data + at + 4;
        if (length > 0x7FFFFFFFu || size - at - 12 < length) return false;
        const std::uint8_t* body = type + 4;
        if (isCritical(type) && libdeflate_crc32(0, type, length + 4) != readBe32(body + length)) return false;
        const bool first = at == 8;
        at += 12 + std::size_t(length);
        if (chunkIs(type, "IHDR")) {
            if (!first || length != 13) return false;
            header = body;
            continue;
        }
        if (first) return false;
        if (chunkIs(type, "IDAT")) {
            if (dataOver) return false;
            if (dataChunks++ == 0) {
                onlyData = body;
            } else {
                if (dataChunks == 2) {
                    // The two chunks so far and at most the rest of the file: one allocation.
                    joined.reserve(dataBytes + length + (size - at));
                    joined.assign(onlyData, onlyData + dataBytes);
                }
                joined.insert(joined.end(), body, body + length);
            }
            dataBytes += length;
            continue;
        }
        if (dataChunks > 0) dataOver = true;
        if (chunkIs(type, "IEND")) ended = true;
        // A colour picture may suggest a palette, which changes nothing drawn.
        else if (chunkIs(type, "PLTE") && dataChunks == 0 && (header[9] == 2 || header[9] == 6))
            continue;
        else if (isCritical(type) || chunkIs(type, "tRNS"))
            return false;
    }
    if (!header || dataChunks == 0) return false;
    const std::size_t width = readBe32(header), height = readBe32(header + 4);
    const std::uint8_t depth = header[8], colour = header[9];
    if (depth != 8 || header[10] != 0 || header[11] != 0 || header[12] != 0) return false;
    const int channels = colour == 0 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : colour == 6 ? 4 : 0;
    if (channels == 0 || width == 0 || height == 0) return false;

    // The filtered rows are inflated into the end of the picture's own bytes
    // and turned into pixels from its start: each row's pixels end before
    // the next row's filtered bytes begin, so nothing else is allocated.
    const std::size_t filteredBytes = height * (width * std::size_t(channels) + 1);
    const std::size_t pictureBytes = width * height * 4;
    Image image;
    image.pixels.resize(std::max(pictureBytes, filteredBytes));
    std::uint8_t* filtered = image.pixels.data() + image.pixels.size() - filteredBytes;
    const std::uint8_t* compressed = dataChunks == 1 ? onlyData : joined.data();
    if (!inflateExactly(compressed, dataBytes, filtered, filteredBytes).complete()) return false;
    std::uint8_t* rgba = image.pixels.data();
    const bool unfiltered = channels == 1   ? unfilterImage<1>(filtered, rgba, width, height)
                            : channels == 2 ? unfilterImage<2>(filtered, rgba, width, height)
                            : channels == 3 ? unfilterImage<3>(filtered, rgba, width, height)
                                            : unfilterImage<4>(filtered, rgba, width, height);
    if (!unfiltered) return false;
    image.pixels.resize(pictureBytes);
    image.width = int(width);
    image.height = int(height);
    out = std::move(image);
    return true;
}

} // namespace engine
