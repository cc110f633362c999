// Text from the input on its way into the pictures and the HTML report.
#include <gtest/gtest.h>

#include <string>

#include "common/markup_text.h"

namespace {

// why labels a failing case through SCOPED_TRACE.
struct EscapeCase {
    const char* why;
    std::string input;
    std::string text;  // markup::appendText
    std::string json;  // markup::appendJsonBytes
};

// U+FFFD is EF BF BD; U+2028 is E2 80 A8.
const EscapeCase kCases[] = {
    {"plain letters pass unchanged", "ACGTNacgtn", "ACGTNacgtn", "\"ACGTNacgtn\""},
    {"markup characters", "a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&#39;", "\"a\\u003cb\\u003e\\u0026\\u0022c'\""},
    {"text that would end the page's script", "</script><!--x", "&lt;/script&gt;&lt;!--x",
     "\"\\u003c/script\\u003e\\u003c!--x\""},
    {"backslash, tab and line ends", "a\\b\r\n\tc", "a\\b\r\n\tc", "\"a\\u005cb\\u000d\\u000a\\u0009c\""},
    {"other control characters: replaced in markup, escaped in JSON", std::string("a\0b\x1f", 4) + "\x7f",
     "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD", "\"a\\u0000b\\u001f\\u007f\""},
    {"valid UTF-8 is kept in markup; JSON has one character per byte", "\xC3\xA9t\xE2\x80\xA6",
     "\xC3\xA9t\xE2\x80\xA6", "\"\\u00c3\\u00a9t\\u00e2\\u0080\\u00a6\""},
    {"bytes of no valid UTF-8 sequence become U+FFFD each: a Latin-1 e acute, a cut sequence, an overlong slash",
     "\xE9x\xE2\x80 \xC0\xAF", "\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD",
     "\"\\u00e9x\\u00e2\\u0080 \\u00c0\\u00af\""},
    {"surrogates encoded in UTF-8 are not valid", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
     "\"\\u00ed\\u00a0\\u0080\""},
    {"a four-byte sequence", "\xF0\x9F\xA7\xAC", "\xF0\x9F\xA7\xAC", "\"\\u00f0\\u009f\\u00a7\\u00ac\""},
    {"empty text", "", "", "\"\""},
};

TEST(MarkupText, EscapesForMarkupAndForJsonInsideAScript) {
    for (const EscapeCase& c : kCases) {
        SCOPED_TRACE(c.why);
        // Starting each output with "[" shows that both functions append to what is already there.
        std::string text = "[";
        markup::appendText(text, c.input);
        EXPECT_EQ(text, "[" + c.text);
        std::string json = "[";
        markup::appendJsonBytes(json, c.input);
        EXPECT_EQ(json, "[" + c.json);
    }
}

}  // namespace
