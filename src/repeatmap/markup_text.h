#pragma once

#include <string>
#include <string_view>

// Text taken from the input (paths, headers, letters) on its way into the
// pictures and the HTML report. Input bytes may be anything: every function
// here writes valid UTF-8, a byte that does not belong to a valid UTF-8
// sequence becoming U+FFFD.
namespace markup {

// Appends `text` as character data or an attribute value of HTML or XML:
// & < > " ' become entities; control characters other than tab, line feed
// and carriage return (which XML forbids) become U+FFFD.
void appendText(std::string& out, std::string_view text);

// Appends `text` as a JSON string literal, quotes included, that is also
// safe inside an HTML <script> element: besides " and \ and control
// characters, < > & and U+2028/U+2029 are written as \u escapes, so that no
// "</script>" or "<!--" can appear in it.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace markup
