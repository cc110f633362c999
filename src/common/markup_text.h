#pragma once

#include <string>
#include <string_view>

// Text taken from the input (paths, headers, letters) on its way into the
// pictures and the HTML report. Input bytes may be anything; what is
// written here is valid UTF-8 and cannot end or open any element.
namespace markup {

// Appends `text` as character data or an attribute value of HTML or XML:
// & < > " ' become entities; control characters other than tab, line feed
// and carriage return (which XML forbids) and every byte that does not
// belong to a valid UTF-8 sequence become U+FFFD.
void appendText(std::string& out, std::string_view text);

// Appends `bytes` as a JSON string literal, quotes included, of exactly one
// character per byte (a byte from 0x80 on stands for U+0080 to U+00FF), safe
// inside an HTML <script> element: " \ < > & and every byte outside
// printable ASCII are written as \u escapes, so that no "</script>" or
// "<!--" can appear in it.
void appendJsonBytes(std::string& out, std::string_view bytes);

}  // namespace markup
