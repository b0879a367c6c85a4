/*
 * Builds JSON text by appending to one output string as the calls arrive, with no tree in between.
 * Values and opening brackets pass through beforeValue, which places the comma and line break,
 * while key writes its own and sets a flag so that the value after it adds none. Nesting is kept
 * as a depth and a single "nothing written here yet" flag rather than a stack. The caller must
 * pair each begin with its end and, inside an object, write a key before each value.
 */
#include "engine/base/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <cmath>

namespace engine {
namespace {

// Length of the valid UTF-8 sequence at text[i], or 0 when it is not one.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t n;
    std::uint32_t code;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        code = c & 0x07;
    } else
        return 0;
    // Checked before the continuation bytes are read, so a sequence cut off at the end of the text
    // is rejected without reading past it.
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static const std::uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by sequence length and holds the smallest code that needs it. Bytes C0
    // AF decode to 0x2F in two bytes, below 0x80, so they are refused.
    if (code < minimum[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

// Shortest round-trip text for floats and doubles, plain digits for integers.
template <class Number>
void appendNumber(std::string& out, Number number) {
    char buffer[64];
#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
    // This standard library (the web build's) has no floating-point to_chars:
    // the shortest %g that reads back as the same number.
    if constexpr (std::is_floating_point_v<Number>) {
        int n = 0;
        // Seventeen significant digits are enough for a double to read back exactly, so the loop
        // ends with a faithful text. The comparison is made in the number's own type, which lets
        // the float 0.1f stop at "0.1".
        for (int precision = 1; precision <= 17; ++precision) {
            n = std::snprintf(buffer, sizeof buffer, "%.*g", precision, double(number));
            if (Number(std::strtod(buffer, nullptr)) == number) break;
        }
        out.append(buffer, std::size_t(std::max(n, 0)));
        return;
    } else
#endif
    {
        // No terminating zero is written, so the end of the text comes from result.ptr.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        out.append(buffer, result.ptr);
    }
}

// Appends straight to the output, so keys and strings need no temporary.
void appendEscaped(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            ++i;
            continue;
        case '\\':
            out += "\\\\";
            ++i;
            continue;
        case '\n':
            out += "\\n";
            ++i;
            continue;
        case '\r':
            out += "\\r";
            ++i;
            continue;
        case '\t':
            out += "\\t";
            ++i;
            continue;
        case '\b':
            out += "\\b";
            ++i;
            continue;
        case '\f':
            out += "\\f";
            ++i;
            continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            ++i;
            continue;
        }
        const std::size_t n = utf8Length(text, i);
        // Only one byte is skipped, so decoding resumes at the next one and valid text after a bad
        // byte survives. A lone E2 82 at the end gives two replacement characters.
        if (n == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
}

} // namespace

std::string JsonWriter::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    appendEscaped(out, text);
    return out;
}

void JsonWriter::newline() {
    if (!pretty_) return;
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
}

void JsonWriter::beforeValue() {
    // The key has already written the comma and indentation, so its value follows on the same
    // line. The flag is used up here, before a nested container can write its own first value.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ > 0) {
        if (!first_) out_ += ',';
        newline();
    }
    first_ = false;
}

JsonWriter& JsonWriter::open(char bracket) {
    beforeValue();
    out_ += bracket;
    ++depth_;
    first_ = true;
    return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
    // The depth drops first so that the closing bracket lines up with the line that opened it. An
    // empty container gets no line break and stays "{}" or "[]".
    --depth_;
    if (!first_) newline();
    out_ += bracket;
    // The parent now holds at least this container, so its next entry needs a comma; this is why
    // no saved flag per level is needed.
    first_ = false;
    return *this;
}

JsonWriter& JsonWriter::beginObject() { return open('{'); }
JsonWriter& JsonWriter::endObject() { return close('}'); }
JsonWriter& JsonWriter::beginArray() { return open('['); }
JsonWriter& JsonWriter::endArray() { return close(']'); }

JsonWriter& JsonWriter::key(std::string_view name) {
    if (!first_) out_ += ',';
    newline();
    first_ = false;
    out_ += '"';
    appendEscaped(out_, name);
    out_ += pretty_ ? "\": " : "\":";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    beforeValue();
    out_ += '"';
    appendEscaped(out_, text);
    out_ += '"';
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    beforeValue();
    out_ += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::valueInt(std::int64_t number) {
    beforeValue();
    appendNumber(out_, number);
    return *this;
}

JsonWriter& JsonWriter::value(double number) {
    // JSON has no NaN or infinity. This must return before beforeValue, because valueNull calls it
    // itself and a second call would add a stray comma.
    if (!std::isfinite(number)) return valueNull();
    beforeValue();
    appendNumber(out_, number);
    return *this;
}

JsonWriter& JsonWriter::valueFloat(float number) {
    if (!std::isfinite(number)) return valueNull();
    beforeValue();
    // Kept as a float so the shortest text is found at float precision: 0.1f gives 0.1, where
    // widening it to double first would give 0.10000000149011612.
    appendNumber(out_, number);
    return *this;
}

JsonWriter& JsonWriter::valueNull() {
    beforeValue();
    out_ += "null";
    return *this;
}

} // namespace engine
