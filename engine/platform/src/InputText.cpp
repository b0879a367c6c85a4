/*
 * Checks typed numbers and prepares text for echoing. Both number parsers test the whole text
 * against their own grammar before the C library converts it, since strtoull and strtod alone
 * would accept leading spaces, and they write out only on success. The escaping function copies
 * printable UTF-8 sequences whole and writes other bytes as hex, one at a time.
 */
#include "engine/platform/InputText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

namespace engine {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the valid UTF-8 sequence at text[i] that is not a control
// character, or 0.
std::size_t printableSequenceAt(const std::string& text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return lead >= 0x20 && lead != 0x7f ? 1 : 0;
    // The lead byte gives the length and the first bits of the code point.
    struct Lead {
        unsigned char mask, value, bits;
        std::size_t length;
    };
    // A lead byte matches a row when its masked bits equal value. For 0xc3 0xa9, 0xc3 & 0xe0 is
    // 0xc0, so the length is 2 and code starts at 3; the second byte makes it 3 << 6 | 0x29, which
    // is 0xe9.
    static const Lead LEADS[] = {{0xe0, 0xc0, 0x1f, 2}, {0xf0, 0xe0, 0x0f, 3}, {0xf8, 0xf0, 0x07, 4}};
    std::size_t length = 0;
    std::uint32_t code = 0;
    for (const Lead& l : LEADS)
        if ((lead & l.mask) == l.value) {
            length = l.length;
            code = lead & l.bits;
        }
    if (length == 0) return 0;
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xc0) != 0x80) return 0;
        code = code << 6 | (next & 0x3f);
    }
    // Indexed by length: the smallest code point that needs that many bytes. 0xc0 0x80 decodes to
    // 0, below 0x80, so this overlong form is refused, as are surrogates and codes past 0x10ffff.
    static const std::uint32_t SHORTEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < SHORTEST[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    if (code >= 0x80 && code <= 0x9f) return 0; // C1 controls (0x9b starts an escape sequence)
    return length;
}

} // namespace

bool parseWholeNumber(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno on overflow but does not clear it, so an old error would look like a
    // failure. 18446744073709551616, one past the 64-bit maximum, gives ERANGE.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = value;
    return true;
}

bool parseDecimal(const std::string& text, double& out) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    auto skipDigits = [&] {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        return i - start;
    };
    std::size_t digits = skipDigits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += skipDigits();
    }
    // One digit on either side of the point is enough: ".5" and "5." pass, "." does not.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (skipDigits() == 0) return false;
    }
    if (i != text.size()) return false;
    errno = 0;
    const double value = std::strtod(text.c_str(), nullptr);
    // ERANGE also flags a result too small to hold, which is only a loss of digits.
    if (!std::isfinite(value) || (errno == ERANGE && value != 0.0)) return false;
    out = value;
    return true;
}

std::string escapeControlCharacters(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        if (const std::size_t length = printableSequenceAt(text, i)) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[i]));
        out += escaped;
        // Only one byte is passed over, so a valid character right after a broken lead byte is
        // still kept.
        ++i;
    }
    return out;
}

} // namespace engine
