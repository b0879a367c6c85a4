#include "Base64.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <openssl/evp.h>

#include <algorithm>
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
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(std::max(n, 0)));
    return out;
#endif
}
