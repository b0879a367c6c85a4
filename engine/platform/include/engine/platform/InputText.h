#pragma once
// Numbers and echoes of text typed by someone else: a script line or a
// command-line argument.
#include <cstdint>
#include <string>

namespace engine {

// A plain decimal number: optional sign, digits with an optional point, an
// optional exponent ("12", "-0.5", "1e3"). Hex, "inf", "nan", spaces and
// anything the double cannot hold are refused.
bool parseDecimal(const std::string& text, double& out);

// A whole number from 0 to 2^64-1 in decimal digits only: a sign, spaces,
// hex and anything too large are refused (strtoull would take the first three
// and wrap a minus sign around).
bool parseWholeNumber(const std::string& text, std::uint64_t& out);

// The text with every control character (C0, DEL, C1) and every byte that is
// not valid UTF-8 written as \xNN, and a backslash as \\, so echoing it
// cannot move a terminal's cursor, change its colours or set its title.
std::string escapeControlCharacters(const std::string& text);

} // namespace engine
