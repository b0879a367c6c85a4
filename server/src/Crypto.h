#pragma once
// The few cryptographic pieces the server needs, all from OpenSSL: random bytes, SHA-256,
// HMAC-SHA256, a comparison that takes the same time whatever the bytes, and base64.

#include <cstdint>
#include <string>
#include <string_view>

namespace crypto {

// Hex of `bytes` random bytes from the system's generator; empty if it failed.
std::string randomHex(size_t bytes);
bool randomU64(uint64_t& value);
std::string sha256Hex(std::string_view data);
// Only to name a Redis script, as Redis does; never for anything that must resist forgery.
std::string sha1Hex(std::string_view data);
std::string hmacSha256Hex(std::string_view key, std::string_view message);
bool equalConstantTime(std::string_view a, std::string_view b);
// Strict standard base64 (with padding, unused bits zero); false for anything else.
bool decodeBase64(std::string_view text, std::string& bytes);
std::string encodeBase64(std::string_view bytes);
std::string toHex(const unsigned char* bytes, size_t count);

} // namespace crypto
