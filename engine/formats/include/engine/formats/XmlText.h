#pragma once
// Text written into an XML file (an element's text or an attribute value) so
// that any XML reader gives back exactly the same bytes. The settings file and
// the atlas descriptions are written with it.
//
// Besides the five characters XML reserves ('&', '<', '>', '"' and, left as
// is, '\''), a reader turns a raw carriage return into a line feed and drops a
// text made only of whitespace: so every control character is written as a
// character reference, and so is every space of a text that is nothing but
// spaces.
#include <string>
#include <string_view>

namespace engine {

// Appends the escaped text to out.
void appendXmlText(std::string& out, std::string_view text);
// The escaped text.
std::string escapeXmlText(std::string_view text);

} // namespace engine
