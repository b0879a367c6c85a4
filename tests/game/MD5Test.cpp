/*
 * Checks the MD5 digest code against known answers, through both the one-call md5() helper and an
 * MD5 object fed by update(), closed by finalize() and read by hexdigest(). The inputs gather
 * round the 64-byte block edge and the padding limit, where a buffering mistake would show. The
 * object cases also fix the order of calls: input, then finalize, then read, with input after the
 * end ignored.
 */
#include "MD5.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

struct DigestCase {
    const char* input;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const DigestCase RFC1321_SUITE[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5Test, MatchesTheRfc1321Suite) {
    for (const auto& c : RFC1321_SUITE) {
        EXPECT_EQ(md5(c.input), c.digest) << "input \"" << c.input << "\"";
    }
}

TEST(MD5Test, FeedingInPiecesGivesTheSameDigestAsOneUpdate) {
    const std::string text = RFC1321_SUITE[6].input; // 80 bytes: crosses a block edge
    // 0 and 80 leave one of the two updates empty, 55 and 56 lie either side of the padding limit,
    // and 63 to 65 lie round the block edge. Each split needs a new MD5, because a finalized one
    // takes no more input.
    for (std::size_t split : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 79u, 80u}) {
        MD5 digest;
        digest.update(text.data(), static_cast<MD5::size_type>(split));
        digest.update(text.data() + split, static_cast<MD5::size_type>(text.size() - split));
        EXPECT_EQ(digest.finalize().hexdigest(), RFC1321_SUITE[6].digest) << "split at " << split;
    }
}

TEST(MD5Test, PaddingEdgesAroundFiftySixBytes) {
    // Known digests of runs of 'a', where the padding needs one or two blocks.
    EXPECT_EQ(md5(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    // Padding adds at least one marker byte and an eight-byte length: 55 + 9 = 64 just fills a
    // block, while 56 + 9 = 65 spills into a second.
    EXPECT_EQ(md5(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(md5(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
    EXPECT_EQ(md5(std::string(1000, 'a')), "cabe45dcc9ae5b66ba86600cca6b8ba8");
}

TEST(MD5Test, BytesAboveSevenBitAreDigestedAsUnsigned) {
    // Where char is signed these bytes are negative, and widening them without a cast to unsigned
    // would smear sign bits over the neighbouring bytes of the word.
    EXPECT_EQ(md5("\xff\x80\x01"), "984df5f691901764666f4ed5d1e4fab1");
}

TEST(MD5Test, HexdigestIsEmptyUntilFinalizedAndFinalizeIsIdempotent) {
    MD5 digest;
    digest.update("abc", 3);
    EXPECT_EQ(digest.hexdigest(), "");
    digest.finalize();
    digest.finalize();
    EXPECT_EQ(digest.hexdigest(), "900150983cd24fb0d6963f7d28e17f72");
    // Input after the end is not taken.
    digest.update("more", 4);
    EXPECT_EQ(digest.hexdigest(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MD5Test, StreamOutputWritesTheHexDigest) {
    std::ostringstream out;
    out << MD5("a");
    EXPECT_EQ(out.str(), "0cc175b9c0f1b6a831c399e269772661");
}

} // namespace
