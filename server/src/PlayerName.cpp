/*
 * Turns a raw name into one the game's font can draw, and checks the form of player ids.
 * cleanPlayerName decodes the bytes one character at a time with nextCharacter, puts '?' for what
 * is malformed or not in DRAWN, tidies the spaces and writes the rest back with appendUtf8. The
 * result is therefore well-formed UTF-8 whatever bytes came in.
 */
#include "PlayerName.h"

namespace {

// The characters of the game's font, less the spaces and marks that draw nothing
// (fc-query's charset of KaushanScript-Regular.otf).
constexpr char32_t DRAWN[][2] = {
    {0x20, 0x7e},     {0xa1, 0xac},     {0xae, 0x17e},    {0x18f, 0x18f},   {0x192, 0x192},   {0x1ea, 0x1eb},
    {0x1fa, 0x1ff},   {0x218, 0x21b},   {0x237, 0x237},   {0x259, 0x259},   {0x1e44, 0x1e45}, {0x1e80, 0x1e85},
    {0x1ebc, 0x1ebd}, {0x1ef2, 0x1ef3}, {0x1ef8, 0x1ef9}, {0x2013, 0x2014}, {0x2018, 0x201a}, {0x201c, 0x201e},
    {0x2020, 0x2022}, {0x2026, 0x2026}, {0x2030, 0x2030}, {0x2039, 0x203a}, {0x20ac, 0x20ac}, {0x2122, 0x2122},
};

// One character from the front of `text`; false for bytes that are not well-formed UTF-8
// (overlong forms, surrogates and values past U+10FFFF included), dropping one byte.
bool nextCharacter(std::string_view& text, char32_t& c) {
    // text must not be empty. The lead byte's top bits give the length; 0 marks a stray
    // continuation byte or an impossible lead.
    const auto b0 = static_cast<unsigned char>(text[0]);
    size_t length = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (length == 0 || text.size() < length) {
        text.remove_prefix(1);
        return false;
    }
    c = length == 1 ? b0 : length == 2 ? (b0 & 0x1f) : length == 3 ? (b0 & 0x0f) : (b0 & 0x07);
    for (size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b >> 6) != 2) {
            // Drops the lead and the good bytes after it but keeps the one that broke the
            // sequence, as it may start a character: e2 82 41 gives one failure, then 'A'.
            text.remove_prefix(i);
            return false;
        }
        // Each further byte adds six bits: c3 a9 starts as 3 and becomes 0xe9.
        c = (c << 6) | (b & 0x3f);
    }
    text.remove_prefix(length);
    static constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    // SMALLEST is indexed by length: c0 80 decodes to 0, below the 0x80 that two bytes must reach,
    // so it is refused as overlong.
    return c >= SMALLEST[length] && c <= 0x10ffff && !(c >= 0xd800 && c <= 0xdfff);
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xa0 || c == 0x3000; }

} // namespace

bool fontDrawsCharacter(char32_t c) {
    for (const auto& range : DRAWN) {
        // Both ends are included: 0xac and 0xae are drawn, while 0xad falls between two ranges.
        if (c >= range[0] && c <= range[1]) return true;
    }
    return false;
}

bool cleanPlayerName(std::string_view raw, std::string& name, std::string& error) {
    if (raw.size() > MAX_NAME_BYTES) {
        error = "the name is longer than " + std::to_string(MAX_NAME_BYTES) + " bytes";
        return false;
    }
    name.clear();
    size_t characters = 0;
    bool pendingSpace = false;
    while (!raw.empty()) {
        char32_t c = '?';
        // Set again because a failed decode can leave a partial value in c.
        if (!nextCharacter(raw, c)) c = '?';
        // Tested before the font, which lacks tabs, line ends, 0xa0 and 0x3000: they would become
        // '?' otherwise.
        if (isSpace(c)) {
            // A space is written only once a visible character follows, so leading and trailing
            // ones vanish and runs shrink to one: "  a \t b " gives "a b", 3 characters.
            pendingSpace = characters > 0;
            continue;
        }
        if (!fontDrawsCharacter(c)) c = '?';
        if (pendingSpace) {
            name.push_back(' ');
            ++characters;
            pendingSpace = false;
        }
        appendUtf8(name, c);
        ++characters;
    }
    if (characters == 0) {
        error = "the name is empty";
        return false;
    }
    // Counts characters after cleaning, not bytes. On this error name still holds the long text,
    // so use it only after true.
    if (characters > MAX_NAME_CHARACTERS) {
        error = "the name is longer than " + std::to_string(MAX_NAME_CHARACTERS) + " characters";
        return false;
    }
    return true;
}

bool isPlayerId(std::string_view id) {
    // The form randomHex(16) in Crypto.cpp produces; upper-case digits are refused.
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}
