/*
 * Wraps OpenSSL's random, digest, HMAC and base64 calls in functions that take and return C++
 * strings. The random, digest and HMAC text all goes through toHex, so it is lower-case hex with
 * two digits a byte. Failures are reported by an empty string or false, not by exceptions, so
 * callers have to check. The functions share no state of their own.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <vector>

namespace crypto {

std::string toHex(const unsigned char* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // High half first: byte 0xaf gives "af".
        hex.push_back(digits[bytes[i] >> 4]);
        hex.push_back(digits[bytes[i] & 15]);
    }
    return hex;
}

std::string randomHex(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(bytes)) != 1) return {};
    return toHex(buffer.data(), bytes);
}

bool randomU64(uint64_t& value) {
    unsigned char bytes[8];
    // On failure value is left as it was.
    if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
    value = 0;
    for (unsigned char b : bytes) value = (value << 8) | b;
    return true;
}

std::string sha256Hex(std::string_view data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return toHex(digest, sizeof digest);
}

std::string sha1Hex(std::string_view data) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return toHex(digest, sizeof digest);
}

// Empty when HMAC fails; otherwise 64 digits, as length comes back as 32 bytes.
std::string hmacSha256Hex(std::string_view key, std::string_view message) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length)) {
        return {};
    }
    return toHex(mac, length);
}

bool equalConstantTime(std::string_view a, std::string_view b) {
    // The sizes are compared first because CRYPTO_memcmp reads the same count from both sides.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// bytes may already be overwritten when this returns false, so use it only after true. Empty text
// is valid and gives empty bytes.
bool decodeBase64(std::string_view text, std::string& bytes) {
    if (text.size() % 4 != 0) return false;
    bytes.assign(text.size() / 4 * 3, '\0');
    if (text.empty()) return true;
    // EVP_DecodeBlock skips leading and trailing blanks and keeps the padding's zero bytes:
    // blanks are refused here, and the padding is taken off by hand.
    for (char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
              c == '=')) {
            return false;
        }
    }
    size_t padding = text.back() == '=' ? (text[text.size() - 2] == '=' ? 2 : 1) : 0;
    // Padding may stand only at the end: "Q===" counts 2 as padding, finds another '=' in "Q=" and
    // is refused.
    if (text.substr(0, text.size() - padding).find('=') != std::string_view::npos) return false;
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0 || static_cast<size_t>(n) != bytes.size()) return false;
    // "QQ==" decodes to 3 bytes, less 2 of padding: "A". "QR==" also gives "A", but encodes back
    // as "QQ==", so the comparison below refuses it.
    bytes.resize(bytes.size() - padding);
    // The last character's unused bits must be zero: one record, one spelling.
    return encodeBase64(bytes) == text;
}

std::string encodeBase64(std::string_view bytes) {
    // Four characters for each 3 bytes begun, plus one for the zero EVP_EncodeBlock writes at the
    // end: 1 byte needs 5, and the resize to n leaves 4.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(n));
    return text;
}

} // namespace crypto
