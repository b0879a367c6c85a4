#pragma once
// The RFC 1321 message digest. The game keeps its own copy: the value store's
// checks must not change when a library does.
#include <cstdint>
#include <ostream>
#include <string>

class MD5 {
public:
    using size_type = std::uint32_t;

    MD5();
    explicit MD5(const std::string& text);

    void update(const unsigned char* input, size_type length);
    void update(const char* input, size_type length);
    MD5& finalize();
    // 32 lower-case hexadecimal characters, or "" before finalize().
    std::string hexdigest() const;

    friend std::ostream& operator<<(std::ostream& out, const MD5& md5);

private:
    static constexpr int blocksize = 64;

    void init();
    void transform(const std::uint8_t block[blocksize]);
    static void decode(std::uint32_t output[], const std::uint8_t input[], size_type length);
    static void encode(std::uint8_t output[], const std::uint32_t input[], size_type length);

    bool finalized;
    std::uint8_t buffer[blocksize];
    std::uint32_t count[2];
    std::uint32_t state[4];
    std::uint8_t digest[16];
};

// The digest of the text's bytes as 32 lower-case hexadecimal characters.
std::string md5(const std::string& text);
