// Text from the input on its way into the pictures and the HTML report.
#include <gtest/gtest.h>

#include <string>

#include "repeatmap/markup_text.h"

namespace {

// One input with its two expected escapings: as markup text and as a quoted JSON string.
struct EscapeCase {
    const char* why;
    std::string input;
    std::string text;  // markup::appendText
    std::string json;  // markup::appendJsonString
};

// U+FFFD is EF BF BD; U+2028 is E2 80 A8.
const EscapeCase kCases[] = {
    {"plain letters pass unchanged", "ACGTNacgtn", "ACGTNacgtn", "\"ACGTNacgtn\""},
    {"markup characters", "a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&#39;", "\"a\\u003cb\\u003e\\u0026\\\"c'\""},
    {"a header that would end the page's script", "</script><!--x",
     "&lt;/script&gt;&lt;!--x", "\"\\u003c/script\\u003e\\u003c!--x\""},
    {"backslash and line ends", "a\\b\r\n\tc", "a\\b\r\n\tc", "\"a\\\\b\\r\\n\\tc\""},
    {"other control characters: replaced in markup, escaped in JSON", std::string("a\0b\x1f", 4) + "\x7f",
     "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD", "\"a\\u0000b\\u001f\x7f\""},
    {"valid UTF-8 is kept", "\xC3\xA9t\xE2\x80\xA6\xF0\x9F\xA7\xAC", "\xC3\xA9t\xE2\x80\xA6\xF0\x9F\xA7\xAC",
     "\"\xC3\xA9t\xE2\x80\xA6\xF0\x9F\xA7\xAC\""},
    {"bytes of no valid UTF-8 sequence become U+FFFD each: a Latin-1 e acute, a cut sequence, an overlong slash",
     "\xE9x\xE2\x80 \xC0\xAF", "\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD",
     "\"\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"surrogates encoded in UTF-8 are not valid", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
     "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"line and paragraph separators end script lines in older parsers", "a\xE2\x80\xA8" "b\xE2\x80\xA9",
     "a\xE2\x80\xA8" "b\xE2\x80\xA9", "\"a\\u2028b\\u2029\""},
    {"empty text", "", "", "\"\""},
};

TEST(MarkupText, EscapesForMarkupAndForJsonInsideAScript) {
    for (const EscapeCase& c : kCases) {
        SCOPED_TRACE(c.why);
        // Starting each result with "[" checks that the escapers append to what the string already
        // holds rather than replacing it.
        std::string text = "[";
        markup::appendText(text, c.input);
        EXPECT_EQ(text, "[" + c.text);
        std::string json = "[";
        markup::appendJsonString(json, c.input);
        EXPECT_EQ(json, "[" + c.json);
    }
}

}  // namespace
