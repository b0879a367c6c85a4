/*
 * Computes an MD5 digest from input fed in pieces of any length. update() gathers bytes in a
 * 64-byte buffer and hands each full block to transform(), which mixes it into the four state
 * words. finalize() pads the message, adds its length through the same update() path and writes
 * the state out as the digest; hexdigest() then prints it. After finalize() the object takes no
 * more input, and nothing public resets it, so another message needs another object.
 */
#include "MD5.h"

#include <cstdio>
#include <cstring>

namespace {

// Per-round shift amounts of RFC 1321, section 3.4.
constexpr std::uint32_t S11 = 7, S12 = 12, S13 = 17, S14 = 22;
constexpr std::uint32_t S21 = 5, S22 = 9, S23 = 14, S24 = 20;
constexpr std::uint32_t S31 = 4, S32 = 11, S33 = 16, S34 = 23;
constexpr std::uint32_t S41 = 6, S42 = 10, S43 = 15, S44 = 21;

// Works bit by bit as a choice: where x has a 1 the result takes y, elsewhere z. G below does the
// same with z choosing between x and y.
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

// n must stay between 1 and 31, because a shift by 32 is undefined for a 32-bit value; the amounts
// used here run from 4 to 23.
inline std::uint32_t rotateLeft(std::uint32_t x, std::uint32_t n) { return (x << n) | (x >> (32 - n)); }

// One step of round 1; GG, HH and II differ only in the mixing function. Just the first argument
// is changed, and the sums rely on unsigned wrap-around modulo 2^32.
inline void FF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, std::uint32_t s,
               std::uint32_t ac) {
    a = rotateLeft(a + F(b, c, d) + x + ac, s) + b;
}
inline void GG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, std::uint32_t s,
               std::uint32_t ac) {
    a = rotateLeft(a + G(b, c, d) + x + ac, s) + b;
}
inline void HH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, std::uint32_t s,
               std::uint32_t ac) {
    a = rotateLeft(a + H(b, c, d) + x + ac, s) + b;
}
inline void II(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, std::uint32_t s,
               std::uint32_t ac) {
    a = rotateLeft(a + I(b, c, d) + x + ac, s) + b;
}

} // namespace

MD5::MD5() { init(); }

// Hashes the whole text at once and leaves the object finalized, so a later update() on it has no
// effect.
MD5::MD5(const std::string& text) {
    init();
    update(text.data(), static_cast<size_type>(text.size()));
    finalize();
}

void MD5::init() {
    finalized = false;
    std::memset(buffer, 0, sizeof buffer);
    count[0] = 0;
    count[1] = 0;
    // The starting values the MD5 standard fixes; any other value would change every digest.
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
    std::memset(digest, 0, sizeof digest);
}

// Reads bytes as little-endian words whatever the machine's own order: 78 56 34 12 becomes
// 0x12345678. length counts bytes and must be a multiple of 4. The casts come before the shifts so
// that a high byte isn't shifted into the sign bit of an int.
void MD5::decode(std::uint32_t output[], const std::uint8_t input[], size_type length) {
    for (size_type i = 0, j = 0; j < length; i++, j += 4) {
        output[i] = static_cast<std::uint32_t>(input[j]) | (static_cast<std::uint32_t>(input[j + 1]) << 8) |
                    (static_cast<std::uint32_t>(input[j + 2]) << 16) | (static_cast<std::uint32_t>(input[j + 3]) << 24);
    }
}

// The reverse of decode(), low byte first; length again counts output bytes, so 8 writes two words
// and 16 writes four.
void MD5::encode(std::uint8_t output[], const std::uint32_t input[], size_type length) {
    for (size_type i = 0, j = 0; j < length; i++, j += 4) {
        output[j] = static_cast<std::uint8_t>(input[i] & 0xff);
        output[j + 1] = static_cast<std::uint8_t>((input[i] >> 8) & 0xff);
        output[j + 2] = static_cast<std::uint8_t>((input[i] >> 16) & 0xff);
        output[j + 3] = static_cast<std::uint8_t>((input[i] >> 24) & 0xff);
    }
}

void MD5::transform(const std::uint8_t block[blocksize]) {
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], x[16];
    decode(x, block, blocksize);

    // Round 1
    FF(a, b, c, d, x[0], S11, 0xd76aa478);
    // The variables trade places from step to step, so each call updates the next one in the order
    // a, d, c, b and uses the results just made. The calls can't be reordered.
    FF(d, a, b, c, x[1], S12, 0xe8c7b756);
    FF(c, d, a, b, x[2], S13, 0x242070db);
    FF(b, c, d, a, x[3], S14, 0xc1bdceee);
    FF(a, b, c, d, x[4], S11, 0xf57c0faf);
    FF(d, a, b, c, x[5], S12, 0x4787c62a);
    FF(c, d, a, b, x[6], S13, 0xa8304613);
    FF(b, c, d, a, x[7], S14, 0xfd469501);
    FF(a, b, c, d, x[8], S11, 0x698098d8);
    FF(d, a, b, c, x[9], S12, 0x8b44f7af);
    FF(c, d, a, b, x[10], S13, 0xffff5bb1);
    FF(b, c, d, a, x[11], S14, 0x895cd7be);
    FF(a, b, c, d, x[12], S11, 0x6b901122);
    FF(d, a, b, c, x[13], S12, 0xfd987193);
    FF(c, d, a, b, x[14], S13, 0xa679438e);
    FF(b, c, d, a, x[15], S14, 0x49b40821);

    // Round 2
    GG(a, b, c, d, x[1], S21, 0xf61e2562);
    // Each round reads all 16 words once in its own order: here the index moves on by 5 modulo 16
    // (1, 6, 11, 0), in round 3 by 3 starting from 5, and in round 4 by 7 starting from 0.
    GG(d, a, b, c, x[6], S22, 0xc040b340);
    GG(c, d, a, b, x[11], S23, 0x265e5a51);
    GG(b, c, d, a, x[0], S24, 0xe9b6c7aa);
    GG(a, b, c, d, x[5], S21, 0xd62f105d);
    GG(d, a, b, c, x[10], S22, 0x02441453);
    GG(c, d, a, b, x[15], S23, 0xd8a1e681);
    GG(b, c, d, a, x[4], S24, 0xe7d3fbc8);
    GG(a, b, c, d, x[9], S21, 0x21e1cde6);
    GG(d, a, b, c, x[14], S22, 0xc33707d6);
    GG(c, d, a, b, x[3], S23, 0xf4d50d87);
    GG(b, c, d, a, x[8], S24, 0x455a14ed);
    GG(a, b, c, d, x[13], S21, 0xa9e3e905);
    GG(d, a, b, c, x[2], S22, 0xfcefa3f8);
    GG(c, d, a, b, x[7], S23, 0x676f02d9);
    GG(b, c, d, a, x[12], S24, 0x8d2a4c8a);

    // Round 3
    HH(a, b, c, d, x[5], S31, 0xfffa3942);
    HH(d, a, b, c, x[8], S32, 0x8771f681);
    HH(c, d, a, b, x[11], S33, 0x6d9d6122);
    HH(b, c, d, a, x[14], S34, 0xfde5380c);
    HH(a, b, c, d, x[1], S31, 0xa4beea44);
    HH(d, a, b, c, x[4], S32, 0x4bdecfa9);
    HH(c, d, a, b, x[7], S33, 0xf6bb4b60);
    HH(b, c, d, a, x[10], S34, 0xbebfbc70);
    HH(a, b, c, d, x[13], S31, 0x289b7ec6);
    HH(d, a, b, c, x[0], S32, 0xeaa127fa);
    HH(c, d, a, b, x[3], S33, 0xd4ef3085);
    HH(b, c, d, a, x[6], S34, 0x04881d05);
    HH(a, b, c, d, x[9], S31, 0xd9d4d039);
    HH(d, a, b, c, x[12], S32, 0xe6db99e5);
    HH(c, d, a, b, x[15], S33, 0x1fa27cf8);
    HH(b, c, d, a, x[2], S34, 0xc4ac5665);

    // Round 4
    II(a, b, c, d, x[0], S41, 0xf4292244);
    II(d, a, b, c, x[7], S42, 0x432aff97);
    II(c, d, a, b, x[14], S43, 0xab9423a7);
    II(b, c, d, a, x[5], S44, 0xfc93a039);
    II(a, b, c, d, x[12], S41, 0x655b59c3);
    II(d, a, b, c, x[3], S42, 0x8f0ccc92);
    II(c, d, a, b, x[10], S43, 0xffeff47d);
    II(b, c, d, a, x[1], S44, 0x85845dd1);
    II(a, b, c, d, x[8], S41, 0x6fa87e4f);
    II(d, a, b, c, x[15], S42, 0xfe2ce6e0);
    II(c, d, a, b, x[6], S43, 0xa3014314);
    II(b, c, d, a, x[13], S44, 0x4e0811a1);
    II(a, b, c, d, x[4], S41, 0xf7537e82);
    II(d, a, b, c, x[11], S42, 0xbd3af235);
    II(c, d, a, b, x[2], S43, 0x2ad7d2bb);
    II(b, c, d, a, x[9], S44, 0xeb86d391);

    // Added to the old state rather than replacing it, which chains each block to the ones before.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;

    // The block held message words; leave nothing of them on the stack.
    std::memset(x, 0, sizeof x);
}

void MD5::update(const unsigned char* input, size_type length) {
    if (finalized) return;
    // The bytes already waiting in the buffer, taken from the bit count, so it must be read before
    // the count grows.
    size_type index = count[0] / 8 % blocksize;

    // The bit count is 64 bits wide, kept as two words.
    if ((count[0] += (length << 3)) < (length << 3)) count[1]++;
    count[1] += (length >> 29);

    size_type firstpart = blocksize - index;
    size_type i = 0;
    // With 10 bytes waiting and 130 coming, 54 complete the buffered block, the next 64 are
    // transformed straight from the input, and the last 12 are kept for later.
    if (length >= firstpart) {
        std::memcpy(&buffer[index], input, firstpart);
        transform(buffer);
        for (i = firstpart; i + blocksize <= length; i += blocksize) transform(&input[i]);
        index = 0;
    }
    // Fewer than 64 bytes are left here, so they always fit behind index.
    std::memcpy(&buffer[index], &input[i], length - i);
}

void MD5::update(const char* input, size_type length) { update(reinterpret_cast<const unsigned char*>(input), length); }

MD5& MD5::finalize() {
    static const std::uint8_t padding[64] = {0x80};
    if (finalized) return *this;

    std::uint8_t bits[8];
    // Saved before padding, because the update() calls below also add to count.
    encode(bits, count, 8);

    // Pad to 56 mod 64, then append the original length in bits.
    size_type index = count[0] / 8 % 64;
    // Padding is 1 to 64 bytes, so the 0x80 marker always goes in. With 3 bytes waiting it is 53;
    // with 60 waiting the length no longer fits in this block, and 60 bytes carry the padding into
    // the next one.
    size_type padLen = (index < 56) ? (56 - index) : (120 - index);
    update(padding, padLen);
    // These 8 bytes complete the last block, so its transform has run before the state is written
    // out.
    update(bits, 8);

    encode(digest, state, 16);

    std::memset(buffer, 0, sizeof buffer);
    count[0] = 0;
    count[1] = 0;
    // Set last: update() ignores its input once this is true, and an earlier set would drop the
    // padding and the length.
    finalized = true;
    return *this;
}

std::string MD5::hexdigest() const {
    if (!finalized) return "";
    char text[33];
    // Each call writes two digits and a terminator that the next pair overwrites; the last
    // terminator lands in text[32], the end of the array.
    for (int i = 0; i < 16; i++) std::snprintf(text + i * 2, 3, "%02x", digest[i]);
    return std::string(text, 32);
}

// Prints nothing for an object that isn't finalized yet.
std::ostream& operator<<(std::ostream& out, const MD5& md5) { return out << md5.hexdigest(); }

std::string md5(const std::string& text) { return MD5(text).hexdigest(); }
