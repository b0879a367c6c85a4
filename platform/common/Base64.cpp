#include "Base64.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

std::string base64(const std::string& bytes) {
#ifdef __EMSCRIPTEN__
    // The length is known beforehand, so the page writes straight into the answer. The
    // bytes go to btoa as a binary string, a chunk at a time (fromCharCode takes its
    // arguments on the stack). The JavaScript inside is not C++: the formatter would break it.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    // clang-format off
    EM_ASM({
        const bytes = HEAPU8.subarray($0, $0 + $1);
        let binary = "";
        for (let i = 0; i < bytes.length; i += 8192)
            binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        const encoded = btoa(binary);
        for (let i = 0; i < encoded.length && i < $3; i++) HEAPU8[$2 + i] = encoded.charCodeAt(i);
    }, bytes.data(), bytes.size(), out.data(), out.size());
    // clang-format on
    return out;
#else
    // Written out here rather than taken from libcrypto: a post is the only user, and
    // linking OpenSSL for it cost every launch its loading and initialisation.
    static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out(4 * ((bytes.size() + 2) / 3), '=');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0, o = 0;
    for (; i + 3 <= bytes.size(); i += 3, o += 4) {
        const unsigned v = (unsigned(in[i]) << 16) | (unsigned(in[i + 1]) << 8) | in[i + 2];
        out[o] = ALPHABET[v >> 18];
        out[o + 1] = ALPHABET[(v >> 12) & 63];
        out[o + 2] = ALPHABET[(v >> 6) & 63];
        out[o + 3] = ALPHABET[v & 63];
    }
    if (const std::size_t left = bytes.size() - i; left > 0) {
        const unsigned v = (unsigned(in[i]) << 16) | (left == 2 ? unsigned(in[i + 1]) << 8 : 0u);
        out[o] = ALPHABET[v >> 18];
        out[o + 1] = ALPHABET[(v >> 12) & 63];
        if (left == 2) out[o + 2] = ALPHABET[(v >> 6) & 63];
    }
    return out;
#endif
}
