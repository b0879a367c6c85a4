/*
 * Escapes text for XML element content and for attribute values in double quotes; an apostrophe is
 * left alone, so single quotes will not do.
 */
#include "engine/formats/XmlText.h"

namespace engine {

void appendXmlText(std::string& out, std::string_view text) {
    // XML readers often drop text made only of spaces, so here each space is written as character
    // reference 32.
    const bool onlySpaces = !text.empty() && text.find_first_not_of(' ') == std::string_view::npos;
    for (char c : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up pass through and do not count as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (byte < 0x20 || (c == ' ' && onlySpaces)) {
                out += "&#" + std::to_string(byte) + ";";
            } else {
                out += c;
            }
        }
    }
}

std::string escapeXmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendXmlText(out, text);
    return out;
}

} // namespace engine
