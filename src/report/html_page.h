#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/histogram_svg.h"
#include "common/settings.h"

// The fixed parts of the HTML report: what comes before the repeat data and
// what follows it. Everything taken from the input is escaped here. Line
// ends are "\n".
namespace htmlpage {

// What the top of the page tells, all known before the search.
struct PageTop {
    std::string_view inputPath;
    std::string_view header;  // "" for a letter file
    std::uint32_t length = 0;
    std::span<const std::string> switchWords;  // as given on the command line
    int keyLength = kDefaultKeyLength;
    std::uint32_t partLength = 0;
    std::uint32_t peakFilter = 0;
    std::uint32_t threadCount = 0;  // 0: one per hardware thread
    bool softMask = false;          // lower-case a, c, g, t, n count as upper case
};

// Appends the document's head (style, an error collector for the page's
// script) and the top of the page, up to where the repeat data follows.
void appendPageTop(std::string& out, const PageTop& top);

// What encloses one part's repeats between the top and the end of the page:
// the rows of all its repeats (htmldata::appendRow, comma-separated), then
// their letters (htmldata::appendLetters, comma-separated). A part without
// repeats has none.
inline constexpr std::string_view kPartRowsBegin = "<script type=\"application/json\" class=\"ts-rows\">[";
inline constexpr std::string_view kPartLettersBegin =
    "]</script>\n<script type=\"application/json\" class=\"ts-letters\">[";
inline constexpr std::string_view kPartEnd = "]</script>\n";

// What the end of the page tells, known after the search.
struct PageEnd {
    std::uint64_t repeatCount = 0;
    std::uint32_t length = 0;  // of the sequence: where the letters of the data end
    bool softMask = false;     // a, c, g, t are coloured like A, C, G, T
    double seconds = 0;  // since the job was made
    int keyLength = kDefaultKeyLength;  // of the repeat map
    const HistogramPicture* repeatMap = nullptr;
    std::span<const std::uint32_t> periods;  // every period the search used, ascending
};

// Appends the rest of the page: repeat count and duration, the repeat map
// picture, the table and the page's script.
void appendPageEnd(std::string& out, const PageEnd& end);

}  // namespace htmlpage
