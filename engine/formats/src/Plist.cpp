/*
 * Turns property-list XML into a tree of PlistValue nodes, and reads the number groups and base64
 * that such files hold as text. parsePlist has tinyxml2 build the document, steps inside a plist
 * wrapper if there is one and passes the first element to convert, which calls itself for dicts
 * and arrays. The first failure stops the parse and leaves its reason in error. The finished tree
 * is read with find and with the typed readers, which give the caller's fallback where the type
 * does not fit.
 */
#include "engine/formats/Plist.h"

#include "engine/base/Log.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// Deeper than any real description; keeps hostile files from exhausting the stack.
constexpr int MAX_DEPTH = 64;

// The outputs count only on true: "12x" stores 12 before the trailing check refuses it. Text with
// no number in it is refused there too, since strtoll and strtod then leave end at the start.
bool parseNumber(const char* text, bool integer, long long& asInteger, double& asReal) {
    if (!text) return false;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    if (!*text) return false;
    char* end = nullptr;
    errno = 0;
    if (integer) {
        long long value = std::strtoll(text, &end, 10);
        if (errno == ERANGE) return false;
        asInteger = value;
        asReal = double(value);
    } else {
        double value = std::strtod(text, &end);
        // strtod gives infinity on overflow and also reads the words inf and nan; these are
        // refused here, while underflow to nearly zero passes.
        if (!std::isfinite(value)) return false;
        asReal = value;
        // Casting a double beyond the range of long long is undefined, so 1e19 leaves 0 here and
        // its value in asReal. Within range the fraction is cut: 2.9 gives 2.
        asInteger = (value > 9.2e18 || value < -9.2e18) ? 0 : static_cast<long long>(value);
    }
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    return *end == '\0';
}

// Appends to the lists in out as it goes, so it expects a fresh value, and on false out may hold
// part of the tree.
bool convert(const tinyxml2::XMLElement* element, PlistValue& out, int depth, std::string& error) {
    if (depth > MAX_DEPTH) {
        error = "nested too deeply";
        return false;
    }
    const char* name = element->Name();
    const char* text = element->GetText();
    auto fail = [&](const std::string& what) {
        error = what + " (line " + std::to_string(element->GetLineNum()) + ")";
        return false;
    };
    if (std::strcmp(name, "dict") == 0) {
        out.type = PlistValue::Type::DICT;
        // One round takes a key and the value after it; setting child to the value at the end
        // makes the loop's own step land on the next key.
        for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (std::strcmp(child->Name(), "key") != 0)
                return fail(std::string("<") + child->Name() + "> where a <key> belongs");
            const char* key = child->GetText();
            auto* valueElement = child->NextSiblingElement();
            if (!valueElement) return fail(std::string("key '") + (key ? key : "") + "' has no value");
            PlistValue value;
            if (!convert(valueElement, value, depth + 1, error)) return false;
            out.dict.push_back(PlistEntry{key ? key : "", std::move(value)});
            child = valueElement;
        }
        return true;
    }
    if (std::strcmp(name, "array") == 0) {
        out.type = PlistValue::Type::ARRAY;
        for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            PlistValue value;
            if (!convert(child, value, depth + 1, error)) return false;
            out.array.push_back(std::move(value));
        }
        return true;
    }
    if (std::strcmp(name, "string") == 0) {
        out.type = PlistValue::Type::STRING;
        out.text = text ? text : "";
        return true;
    }
    if (std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0) {
        bool integer = name[0] == 'i';
        out.type = integer ? PlistValue::Type::INTEGER : PlistValue::Type::REAL;
        if (!parseNumber(text, integer, out.integer, out.real))
            return fail(std::string("<") + name + "> '" + (text ? text : "") + "' is not a number");
        return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        out.type = PlistValue::Type::BOOLEAN;
        out.boolean = name[0] == 't';
        return true;
    }
    if (std::strcmp(name, "data") == 0) {
        out.type = PlistValue::Type::DATA;
        std::vector<std::uint8_t> bytes;
        if (!decodeBase64(text ? text : "", bytes)) return fail("<data> is not base64");
        // Raw bytes, which may include zeros: their count is text.size(), not the length of a C
        // string.
        out.text.assign(bytes.begin(), bytes.end());
        return true;
    }
    if (std::strcmp(name, "date") == 0) {
        out.type = PlistValue::Type::DATE;
        out.text = text ? text : "";
        return true;
    }
    return fail(std::string("unknown element <") + name + ">");
}

} // namespace

// Goes on to the end so that the last of several equal keys wins. The pointer leads into dict and
// may be lost once dict changes.
const PlistValue* PlistValue::find(const std::string& key) const {
    const PlistValue* found = nullptr;
    for (const auto& entry : dict)
        if (entry.first == key) found = &entry.second;
    return found;
}

double PlistValue::numberOr(double fallback) const {
    if (isNumber()) return type == Type::INTEGER ? double(integer) : real;
    if (type == Type::STRING) {
        long long i;
        double r;
        // Text is read as a real, so "12.5" counts as a number and "12px" gives the fallback.
        if (parseNumber(text.c_str(), false, i, r)) return r;
    }
    return fallback;
}

bool PlistValue::boolOr(bool fallback) const {
    if (type == Type::BOOLEAN) return boolean;
    if (isNumber()) return numberOr(0) != 0;
    return fallback;
}

// The result refers to this value's text or to fallback itself, so it must not outlive either.
const std::string& PlistValue::stringOr(const std::string& fallback) const {
    return type == Type::STRING ? text : fallback;
}

bool parsePlist(const char* data, std::size_t size, PlistValue& out, std::string& error) {
    out = PlistValue();
    tinyxml2::XMLDocument document;
    if (document.Parse(data, size) != tinyxml2::XML_SUCCESS) {
        const char* detail = document.ErrorStr();
        error = std::string("malformed XML: ") + (detail ? detail : "unknown error");
        return false;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) {
        error = "empty document";
        return false;
    }
    if (std::strcmp(root->Name(), "plist") == 0) {
        root = root->FirstChildElement();
        if (!root) {
            error = "empty <plist>";
            return false;
        }
    }
    return convert(root, out, 0, error);
}

namespace {

// Reads numbers separated by commas and braces; expects exactly count of them.
bool parseBracedNumbers(const std::string& text, float* values, int count) {
    // Braces are checked for balance, not grouping, and commas count as blanks: "{{1,2},{3,4}}"
    // and "1 2 3 4" both give four numbers.
    int found = 0;
    const char* p = text.c_str();
    int depth = 0;
    while (*p) {
        char c = *p;
        if (c == '{') {
            ++depth;
            ++p;
            continue;
        }
        if (c == '}') {
            --depth;
            ++p;
            // Stops at once, or "}1,2{" would end at depth 0 and pass.
            if (depth < 0) return false;
            continue;
        }
        if (c == ',' || c == ' ' || c == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        errno = 0;
        float value = std::strtof(p, &end);
        if (end == p || errno == ERANGE || !std::isfinite(value)) return false;
        // Checked before the store, as values has room for count numbers.
        if (found == count) return false;
        values[found++] = value;
        p = end;
    }
    return depth == 0 && found == count;
}

} // namespace

bool parsePlistVec2(const std::string& text, float& x, float& y) {
    float v[2];
    if (!parseBracedNumbers(text, v, 2)) return false;
    x = v[0];
    y = v[1];
    return true;
}

// The outputs are set once all four numbers are read, so a refusal leaves them alone.
bool parsePlistRect(const std::string& text, float& x, float& y, float& w, float& h) {
    float v[4];
    if (!parseBracedNumbers(text, v, 4)) return false;
    x = v[0];
    y = v[1];
    w = v[2];
    h = v[3];
    return true;
}

bool decodeBase64(const std::string& text, std::vector<std::uint8_t>& out) {
    out.clear();
    out.reserve(text.size() * 3 / 4);
    std::uint32_t accumulator = 0;
    int bits = 0;
    bool padding = false;
    for (unsigned char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z') value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=') {
            padding = true;
            continue;
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        else
            return false;
        if (padding) return false; // data after padding
        // Six bits come in, eight go out: in "TQ==" T is 19 and Q is 16, giving 010011010000, so
        // 0x4D is written and the last four bits are dropped.
        accumulator = (accumulator << 6) | std::uint32_t(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(std::uint8_t((accumulator >> bits) & 0xFF));
        }
    }
    return true;
}

} // namespace engine
