#pragma once
// Numbers and echoes of text typed by someone else: a script line or a
// command-line argument.
#include <string>

namespace engine {

// A plain decimal number: optional sign, digits with an optional point, an
// optional exponent ("12", "-0.5", "1e3"). Hex, "inf", "nan", spaces and
// anything the double cannot hold are refused.
bool parseDecimal(const std::string& text, double& out);

// The text with every control character (C0, DEL, C1) and every byte that is
// not valid UTF-8 written as \xNN, and a backslash as \\, so echoing it
// cannot move a terminal's cursor, change its colours or set its title.
std::string escapeControlCharacters(const std::string& text);

} // namespace engine
