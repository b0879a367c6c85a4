#pragma once
// The XML property list reader (the format of atlas descriptions and
// particle descriptions). Dictionaries keep the order of their keys.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct PlistEntry;

struct PlistValue {
    enum class Type { NONE, STRING, INTEGER, REAL, BOOLEAN, DATA, DATE, ARRAY, DICT };

    Type type = Type::NONE;
    std::string text;              // STRING and DATE: the text; DATA: the decoded bytes
    long long integer = 0;         // INTEGER (also set for REAL, truncated)
    double real = 0.0;             // REAL (also set for INTEGER)
    bool boolean = false;          // BOOLEAN
    std::vector<PlistValue> array; // ARRAY
    std::vector<PlistEntry> dict;  // DICT, in file order

    bool isDict() const { return type == Type::DICT; }
    bool isString() const { return type == Type::STRING; }
    bool isNumber() const { return type == Type::INTEGER || type == Type::REAL; }
    // The value under key in a dict (the last one, if repeated), or null.
    const PlistValue* find(const std::string& key) const;
    // Numbers as numbers; a string holding a number is read too (some tools
    // write numbers as strings); otherwise fallback.
    double numberOr(double fallback) const;
    // <true/>, <false/>, or a number (non-zero is true); otherwise fallback.
    bool boolOr(bool fallback) const;
    const std::string& stringOr(const std::string& fallback) const;
};

struct PlistEntry {
    std::string first; // the key
    PlistValue second;
};

// Parses a whole property list. On failure returns false and sets error to
// what is wrong (with the line number when the XML itself is malformed).
bool parsePlist(const char* data, std::size_t size, PlistValue& out, std::string& error);

// Parses "{x,y}" and "{{x,y},{w,h}}" (spaces allowed). False when malformed.
bool parsePlistVec2(const std::string& text, float& x, float& y);
bool parsePlistRect(const std::string& text, float& x, float& y, float& w, float& h);

// Base64 as used by <data> and particle texture data; whitespace ignored.
bool decodeBase64(const std::string& text, std::vector<std::uint8_t>& out);

} // namespace engine
