// The texture format: what we write reads back, and every kind of damage is
// refused with a message that says what is wrong.
#include "MediaTestSupport.h"
#include "engine/resources/ResourceFiles.h"
#include "engine/formats/Image.h"
#include "engine/formats/PvrCcz.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

using namespace engine;
using namespace media_test;

namespace {

// Besides opaque pixels it holds half-transparent red and a fully transparent corner. If colours
// were multiplied by alpha on the way, the red of 255 would come back as about 128.
Image testPicture() {
    Image image = solidImage(5, 3, Color4B(10, 20, 30, 255));
    fillImage(image, 1, 1, 2, 1, Color4B(255, 0, 0, 128));
    fillImage(image, 4, 2, 1, 1, Color4B(0, 0, 0, 0));
    return image;
}

// A PVR file (uncompressed) with the given header fields and pixel bytes.
std::vector<std::uint8_t> pvrFile(std::uint64_t format, std::uint32_t width, std::uint32_t height,
                                  std::uint32_t metadataSize, std::size_t pixelBytes) {
    // The filler is not zero, so metadata or pixels read from the wrong place show up. The pixel
    // byte count is separate from width and height, which lets a test make a header that does not
    // fit its data.
    std::vector<std::uint8_t> out(PVR3_HEADER_SIZE + metadataSize + pixelBytes, 0x55);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        // PVR fields are stored lowest byte first, unlike the CCZ header around them.
        for (int i = 0; i < 4; ++i) out[at + i] = std::uint8_t(v >> (8 * i));
    };
    put32(0, PVR3_VERSION);
    put32(4, 0);
    put32(8, std::uint32_t(format));
    put32(12, std::uint32_t(format >> 32));
    put32(16, 0);
    put32(20, 0);
    // Height comes before width in this header.
    put32(24, height);
    put32(28, width);
    put32(32, 1);
    put32(36, 1);
    put32(40, 1);
    put32(44, 1);
    put32(48, metadataSize);
    return out;
}

// Wraps bytes in a CCZ header whose length field says whatever the caller claims, true or not. The
// compressed bytes are written straight behind the 16 header bytes, and the buffer is then cut to
// what compress2 reports.
std::vector<std::uint8_t> wrapCcz(const std::vector<std::uint8_t>& pvr, std::uint32_t claimedLength) {
    uLongf bound = compressBound(uLong(pvr.size()));
    std::vector<std::uint8_t> out{'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(claimedLength >> shift));
    std::size_t header = out.size();
    out.resize(header + bound);
    compress2(out.data() + header, &bound, pvr.data(), uLong(pvr.size()), 6);
    out.resize(header + bound);
    return out;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// The same with the true length, so that a refusal comes from the PVR data inside and not from the
// wrapper.
std::vector<std::uint8_t> wrapCcz(const std::vector<std::uint8_t>& pvr) {
    return wrapCcz(pvr, std::uint32_t(pvr.size()));
}

} // namespace

TEST(PvrCcz, Rgba8888ReadsBackExactly) {
    Image picture = testPicture();
    std::vector<std::uint8_t> file = encodePvrCcz(picture);
    Image decoded;
    std::string error;
    ASSERT_TRUE(decodePvrCcz(file.data(), file.size(), decoded, error)) << error;
    EXPECT_EQ(decoded.width, 5);
    EXPECT_EQ(decoded.height, 3);
    EXPECT_EQ(decoded.pixels, picture.pixels);
}

// Four bits hold 0 to 15 and expand to 17 times that: 136 is 8 * 17 and 17, 34, 51, 68 are 1 to 4
// times 17. These values therefore survive exactly, and four different ones reveal swapped
// channels.
TEST(PvrCcz, Rgba4444ExpandsEachChannel) {
    Image picture = solidImage(2, 2, Color4B(255, 0, 136, 255));
    fillImage(picture, 1, 0, 1, 1, Color4B(17, 34, 51, 68));
    std::vector<std::uint8_t> file = encodePvrCcz(picture, PvrFormat::RGBA4444);
    Image decoded;
    std::string error;
    ASSERT_TRUE(decodePvrCcz(file.data(), file.size(), decoded, error)) << error;
    EXPECT_EQ(describe(pixel(decoded, 0, 0)), describe(Color4B(255, 0, 136, 255)));
    EXPECT_EQ(describe(pixel(decoded, 1, 0)), describe(Color4B(17, 34, 51, 68)));
}

TEST(PvrCcz, WrittenHeadersSayWhatTheFileHolds) {
    struct Case {
        PvrFormat format;
        std::uint32_t bytesPerPixel, channelType;
    } cases[] = {{PvrFormat::RGBA8888, 4, 0}, {PvrFormat::RGBA4444, 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(pvrFormatName(c.format));
        const std::vector<std::uint8_t> file = encodePvrCcz(solidImage(3, 2, Color4B(9, 8, 7, 255)), c.format);
        // Comes to 76 bytes for RGBA8888 and 64 for RGBA4444. Both are below 256, so the length
        // fits in the last byte of the header compared below.
        const std::uint32_t length = std::uint32_t(PVR3_HEADER_SIZE) + 3 * 2 * c.bytesPerPixel;
        ASSERT_GE(file.size(), CCZ_HEADER_SIZE);
        // "CCZ!", zlib, version 2, reserved, then the inflated length; big-endian.
        const std::uint8_t ccz[] = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, std::uint8_t(length)};
        EXPECT_TRUE(std::equal(std::begin(ccz), std::end(ccz), file.begin()));
        PixelBytes pvr;
        std::string error;
        ASSERT_TRUE(inflateCcz(file.data(), file.size(), pvr, error)) << error;
        ASSERT_EQ(pvr.size(), length);
        auto field = [&](std::size_t at) {
            return std::uint32_t(pvr[at]) | std::uint32_t(pvr[at + 1]) << 8 | std::uint32_t(pvr[at + 2]) << 16 |
                   std::uint32_t(pvr[at + 3]) << 24;
        };
        const std::uint64_t format = c.format == PvrFormat::RGBA8888 ? PVR3_FORMAT_RGBA8888 : PVR3_FORMAT_RGBA4444;
        EXPECT_EQ(field(0), PVR3_VERSION);
        EXPECT_EQ(field(4), 0u) << "straight alpha";
        // The upper half is widened to 64 bits before the shift, as shifting a 32-bit value by 32
        // is undefined.
        EXPECT_EQ(field(8) | std::uint64_t(field(12)) << 32, format);
        EXPECT_EQ(field(20), c.channelType);
        EXPECT_EQ(field(24), 2u) << "height";
        EXPECT_EQ(field(28), 3u) << "width";
        EXPECT_EQ(field(48), 0u) << "no metadata";
    }
}

TEST(PvrCcz, MetadataIsSkipped) {
    std::vector<std::uint8_t> pvr = pvrFile(PVR3_FORMAT_RGBA8888, 1, 1, 12, 4);
    // The pixel lies behind 12 bytes of metadata filled with 0x55. A reader that did not skip them
    // would return 85 in all four channels.
    std::memcpy(pvr.data() + PVR3_HEADER_SIZE + 12, "\x01\x02\x03\x04", 4);
    Image decoded;
    std::string error;
    ASSERT_TRUE(decodePvr(pvr.data(), pvr.size(), decoded, error)) << error;
    EXPECT_EQ(describe(pixel(decoded, 0, 0)), describe(Color4B(1, 2, 3, 4)));
}

TEST(PvrCcz, DamagedFilesAreRefusedWithTheReason) {
    std::vector<std::uint8_t> good = encodePvrCcz(testPicture());
    auto truncated = [&](std::size_t keep) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(keep));
    };
    std::vector<std::uint8_t> corrupt = good;
    // Leaves the 16 header bytes and the two-byte zlib header whole, so the damage is found while
    // inflating.
    for (std::size_t i = 18; i < corrupt.size(); ++i) corrupt[i] ^= 0xA5;
    std::vector<std::uint8_t> badMagic = good;
    badMagic[0] = 'X';
    std::vector<std::uint8_t> bzip = good;
    // The low byte of the big-endian compression type, 0 for zlib.
    bzip[5] = 1;
    std::vector<std::uint8_t> lyingLength = good;
    // The top byte of the length, which turns 112 into a claim of about two thousand million
    // bytes.
    lyingLength[12] = 0x7f;
    std::vector<std::uint8_t> shortLength = good;
    // The picture inflates to 52 + 5 * 3 * 4 = 112 bytes. The header now says 108, so the stream
    // goes on after the stated size is full.
    shortLength[15] = std::uint8_t(shortLength[15] - 4);

    // The rows run from outer to inner damage: first the CCZ wrapper and its stream, then sound
    // wrappers around bad PVR data. 60 zero bytes are long enough to reach the version check while
    // 40 are not, and 63 pixel bytes are one short of 4 * 4 * 4.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* expected;
    } cases[] = {
        {"empty", {}, "shorter than the 16-byte CCZ header"},
        {"header only", truncated(16), "more than 0 compressed bytes"},
        {"cut in the stream", truncated(good.size() - 6), "truncated"},
        {"corrupt stream", corrupt, "corrupt"},
        {"not CCZ", badMagic, "not a CCZ file"},
        {"bzip2 compression", bzip, "compression type 1 is not supported"},
        {"length beyond what the data can hold", lyingLength, "more than"},
        {"stream longer than the header says", shortLength, "holds more than"},
        {"unsupported pixel format", wrapCcz(pvrFile(3, 4, 4, 0, 64)), "PVRTC 4bpp RGBA is not supported"},
        {"RGB565", wrapCcz(pvrFile(0x0005060500626772ull, 2, 2, 0, 8)), "RGB565 is not supported"},
        {"PVR version 2", wrapCcz(std::vector<std::uint8_t>(60, 0)), "not a PVR version 3 file"},
        {"metadata past the end", wrapCcz(cut(pvrFile(PVR3_FORMAT_RGBA8888, 1, 1, 1000, 4), 60)), "metadata size 1000"},
        {"pixels cut short", wrapCcz(pvrFile(PVR3_FORMAT_RGBA8888, 4, 4, 0, 63)), "pixel data truncated"},
        {"zero width", wrapCcz(pvrFile(PVR3_FORMAT_RGBA8888, 0, 4, 0, 0)), "out of range"},
        {"huge", wrapCcz(pvrFile(PVR3_FORMAT_RGBA8888, 100000, 100000, 0, 0)), "out of range"},
        {"PVR header cut", wrapCcz(std::vector<std::uint8_t>(40, 0)), "shorter than its 52-byte header"},
    };
    for (const Case& c : cases) {
        Image decoded;
        std::string error;
        EXPECT_FALSE(decodePvrCcz(c.bytes.data(), c.bytes.size(), decoded, error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": got \"" << error << "\"";
        // Nothing of a refused file may be left in the image.
        EXPECT_TRUE(decoded.empty()) << c.name;
    }
}

// A header may claim no more than the largest picture the renderer takes
// needs (with room for metadata), whatever the compressed bytes could hold:
// a few megabytes of noise must not make the game take gigabytes. The limit
// is lowered here so that a small file shows the refusal.
TEST(PvrCcz, AHeaderClaimingMoreThanTheLargestPictureIsNotInflated) {
    std::vector<std::uint8_t> pvr = pvrFile(PVR3_FORMAT_RGBA8888, 128, 128, 0, 128 * 128 * 4);
    std::uint32_t noise = 12345; // incompressible, so the claim passes the inflate-ratio check
    for (std::size_t i = PVR3_HEADER_SIZE; i < pvr.size(); ++i)
        pvr[i] = std::uint8_t((noise = noise * 1103515245u + 12345u) >> 24);
    // The data really inflates to 52 + 65536 bytes, well short of the claim, so the file is
    // refused under either limit. What differs between the two calls is the reason given.
    const std::vector<std::uint8_t> claimsTwoMegabytes = wrapCcz(pvr, 2u << 20);
    const int before = largestPictureSide();
    Image decoded;
    std::string error;
    EXPECT_FALSE(decodePvrCcz(claimsTwoMegabytes.data(), claimsTwoMegabytes.size(), decoded, error));
    EXPECT_EQ(error.find("largest picture"), std::string::npos) << "inflated, then refused: " << error;

    setLargestPictureSide(64);
    const bool ok = decodePvrCcz(claimsTwoMegabytes.data(), claimsTwoMegabytes.size(), decoded, error);
    // The limit is shared by the whole process, so it is put back before the result is checked.
    setLargestPictureSide(before);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("more than the largest picture taken (64x64)"), std::string::npos) << error;
    EXPECT_TRUE(decoded.empty());
}

TEST(PvrCcz, ABrokenFileOnDiskGivesOneLineNamingIt) {
    TempDir dir;
    std::vector<std::uint8_t> good = encodePvrCcz(testPicture());
    // Keeps the 16 header bytes and 4 of the stream, so the header can be read and the failure
    // comes from the stream.
    std::string path = dir.write("broken.pvr.ccz", std::vector<std::uint8_t>(good.begin(), good.begin() + 20));
    // Starts watching after the file is written, so that only lines logged by the load are
    // counted.
    LogWatch log;
    Image decoded;
    EXPECT_FALSE(loadImageFile(path, decoded));
    ASSERT_EQ(log.linesSince().size(), 1u);
    EXPECT_NE(log.linesSince()[0].find("broken.pvr.ccz"), std::string::npos);
}

TEST(PvrCcz, PngFilesLoadThroughTheSameCall) {
    TempDir dir;
    Image picture = testPicture();
    ASSERT_TRUE(saveImagePng(picture, dir.file("p.png")));
    Image decoded;
    ASSERT_TRUE(loadImageFile(dir.file("p.png"), decoded));
    EXPECT_EQ(decoded.pixels, picture.pixels);
}

TEST(PvrCcz, PicturesTogetherStayWithinTheBudgetAndWhatGoesIsGivenBack) {
    // Each picture is small and within the largest size; a budget of 1 MB
    // more than is held now takes two of them (each decode promises twice its
    // file's inflated size while it runs) and refuses the third.
    const std::vector<std::uint8_t> file = encodePvrCcz(solidImage(256, 256, Color4B(1, 2, 3, 255)));
    const std::size_t before = decodedPicturesBudget();
    // Set relative to what is held at this moment, so pictures kept alive elsewhere do not change
    // the outcome.
    setDecodedPicturesBudget(PixelBytes::liveBytes() + (1u << 20));
    std::vector<Image> held;
    std::string error;
    // A picture is 262144 bytes and its inflated file 52 more, so each decode promises 524392.
    // With two held, at least 524288 bytes, the third would need 1048680 or more against the
    // 1048576 allowed. The loop stops at that first error; 4 is only an upper bound.
    for (int i = 0; i < 4 && error.empty(); ++i) {
        Image decoded;
        if (decodeImage(file.data(), file.size(), decoded, error)) held.push_back(std::move(decoded));
    }
    EXPECT_EQ(held.size(), 2u);
    EXPECT_NE(error.find("over the budget of"), std::string::npos) << error;
    EXPECT_NE(error.find("for all pictures together (not decoded)"), std::string::npos) << error;
    // Dropping the pictures must lower the count again, or the next decode would be refused too.
    held.clear();
    Image again;
    EXPECT_TRUE(decodeImage(file.data(), file.size(), again, error)) << error;
    setDecodedPicturesBudget(before);
}

// A picture of several megabytes takes its bytes from a mapping of its own
// rather than new[]: growing, copying, moving and dropping its front keep every
// byte, and giving it back leaves the count of held bytes where it was.
TEST(PixelBytesTest, ABigPictureKeepsItsBytesAndGivesThemBack) {
    const std::size_t held = PixelBytes::liveBytes();
    const std::size_t big = (5u << 20) + 13; // past the mapping threshold, not a page multiple
    {
        PixelBytes bytes;
        bytes.resize(100);
        for (std::size_t i = 0; i < 100; ++i) bytes[i] = std::uint8_t(i * 7);
        bytes.resize(big); // grows from new[] into a mapping
        for (std::size_t i = 100; i < big; ++i) bytes[i] = std::uint8_t(i * 7);
        PixelBytes copy(bytes);
        EXPECT_TRUE(copy == bytes);
        // Byte i of the result is now byte i + 64 of the original, which the comparison below
        // allows for. The pattern repeats every 256 bytes, so a shift of 64 cannot pass unnoticed.
        copy.dropFront(64);
        PixelBytes moved(std::move(copy));
        ASSERT_EQ(moved.size(), big - 64);
        // Gathers the result in a flag, so a mismatch gives one failure and not millions.
        bool same = true;
        for (std::size_t i = 0; i < moved.size() && same; ++i) same = moved[i] == std::uint8_t((i + 64) * 7);
        EXPECT_TRUE(same);
        // Two full buffers: the dropped front still counts as held because its memory stays in
        // place, and the moved-from copy holds nothing.
        EXPECT_EQ(PixelBytes::liveBytes(), held + 2 * big);
    }
    EXPECT_EQ(PixelBytes::liveBytes(), held);
    // And a texture that big decodes to what was encoded.
    const Image picture = solidImage(1300, 1100, Color4B(9, 8, 7, 200));
    // 1300 * 1100 * 4 is 5720000 bytes, more than the buffer above, so the decoded pixels are past
    // the mapping threshold as well.
    const std::vector<std::uint8_t> file = encodePvrCcz(picture);
    Image decoded;
    std::string error;
    ASSERT_TRUE(decodeImage(file.data(), file.size(), decoded, error)) << error;
    EXPECT_TRUE(decoded.pixels == picture.pixels);
}
