#pragma once
// Text written into an XML file (an element's text or an attribute value) so
// that tinyxml2, which reads the settings file and the atlas descriptions back,
// gives back the same bytes.
//
// Besides the five characters XML reserves ('&', '<', '>', '"' and, left as
// is, '\''), a reader turns a raw carriage return into a line feed and drops a
// text made only of whitespace: so every control character is written as a
// character reference, and so is every space of a text that is nothing but
// spaces. Two limits: tinyxml2 ends a text at "&#0;", so a NUL byte and what
// follows it do not come back; and strict readers (XML 1.0) refuse references
// to control characters other than tab, line feed and carriage return. The
// game stores neither.
#include <string>
#include <string_view>

namespace engine {

// Appends the escaped text to out.
void appendXmlText(std::string& out, std::string_view text);
// The escaped text.
std::string escapeXmlText(std::string_view text);

} // namespace engine
