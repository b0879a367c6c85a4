// Inflating into a buffer of a stated size: every way a stream can miss that
// size is told apart, on libdeflate's path and on zlib's.
#include "engine/formats/src/ExactInflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Makes a zlib stream. compressBound gives the worst-case size, and compress2 overwrites it with
// the length really written, to which the buffer is then cut.
Bytes deflated(const Bytes& plain) {
    uLongf size = compressBound(uLong(plain.size()));
    Bytes out(size);
    compress2(out.data(), &size, plain.data(), uLong(plain.size()), 9);
    out.resize(size);
    return out;
}

// The same noise on each run. It takes higher bits of the generator's state, as the lowest ones
// repeat after a few steps.
Bytes pattern(std::size_t size) {
    Bytes bytes(size);
    std::uint32_t noise = 3;
    for (std::uint8_t& b : bytes) b = std::uint8_t((noise = noise * 1103515245u + 12345u) >> 20);
    return bytes;
}

} // namespace

TEST(ExactInflate, TellsHowAStreamMissesItsStatedSize) {
    const Bytes plain = pattern(5000);
    const Bytes stream = deflated(plain);
    Bytes trailing = stream;
    trailing.insert(trailing.end(), {1, 2, 3});
    Bytes corrupt = stream;
    // Starts past the two-byte zlib header, so the damage is met in the compressed data and not in
    // the header check.
    for (std::size_t i = 2; i < corrupt.size(); ++i) corrupt[i] ^= 0x5A;
    // A zlib stream ends in a four-byte Adler-32. Taking two of them off leaves all of the
    // compressed data in place.
    const Bytes adlerOnlyCut(stream.begin(), stream.end() - 2);
    const Bytes cut(stream.begin(), stream.begin() + std::ptrdiff_t(stream.size() / 2));
    const Bytes empty = deflated({});
    const Bytes nothing;

    // The inputs are held by reference, so the buffers above must outlive the table.
    const struct Case {
        const char* name;
        const Bytes& in;
        std::size_t stated;
        InflateEnd end;
        std::size_t produced, leftOver;
    } cases[] = {
        {"exact", stream, 5000, InflateEnd::COMPLETE, 5000, 0},
        {"bytes after the stream", trailing, 5000, InflateEnd::COMPLETE, 5000, 3},
        {"a stream that holds less", stream, 5001, InflateEnd::ENDS_SHORT, 5000, 0},
        {"a stream that holds more", stream, 4999, InflateEnd::TOO_LONG, 4999, 0},
        {"cut in the middle", cut, 5000, InflateEnd::TRUNCATED, 0, 0},
        {"cut in its checksum", adlerOnlyCut, 5000, InflateEnd::TRUNCATED, 5000, 0},
        {"corrupt", corrupt, 5000, InflateEnd::CORRUPT, 0, 0},
        {"empty, stated empty", empty, 0, InflateEnd::COMPLETE, 0, 0},
        {"empty input", nothing, 10, InflateEnd::TRUNCATED, 0, 0},
    };
    for (const Case& c : cases) {
        // One byte more than stated, set to a marker that shows a write past the end.
        Bytes out(c.stated + 1, 0xEE);
        const InflateOutcome got = inflateExactly(c.in.data(), c.in.size(), out.data(), c.stated);
        EXPECT_EQ(int(got.end), int(c.end)) << c.name;
        // How much came out before a truncated or corrupt stream was given up is not compared, so
        // the table's figure for those rows has no effect.
        if (c.end != InflateEnd::TRUNCATED && c.end != InflateEnd::CORRUPT) {
            EXPECT_EQ(got.produced, c.produced) << c.name;
        }
        EXPECT_EQ(got.leftOver, c.leftOver) << c.name;
        EXPECT_EQ(out[c.stated], 0xEE) << c.name << ": written past the stated size";
        if (c.end == InflateEnd::COMPLETE) {
            EXPECT_TRUE(std::equal(out.begin(), out.begin() + std::ptrdiff_t(c.stated), plain.begin())) << c.name;
        }
    }
}
