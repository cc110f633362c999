// The distance histogram as an SVG picture, and the choice of its peaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/histogram_svg.h"
#include "support/xml_check.h"

namespace {

// counts is indexed by distance; lastDistance is the highest distance looked at, and maxPeaks caps
// the answer.
struct PeakCase {
    const char* why;
    std::vector<std::uint32_t> counts;
    std::uint32_t lastDistance;
    std::size_t maxPeaks;
    std::vector<std::uint32_t> peaks;
};

// Counters of `size` distances, all 0 but the given ones.
std::vector<std::uint32_t> countsWith(std::size_t size, std::initializer_list<std::pair<std::size_t, std::uint32_t>> set) {
    std::vector<std::uint32_t> counts(size, 0);
    // Each pair sets one counter; a later pair for the same distance overwrites an earlier one.
    for (const auto& [distance, count] : set) counts[distance] = count;
    return counts;
}

// In hills, distance 1 (5) stands above both neighbours, the plateau 3..4 (9, 9) gives one peak at
// its end 4, and 7 (30) is highest. Sorting by count gives {7, 4, 1}, and a cap of 2 cuts after
// the sort to {7, 4}. The floor is 200 / 20 = 10, so 10 qualifies and 9 does not. 2% of 100 is 2,
// so 102 joins 100's hump.
TEST(HistogramSvg, HighestPeaksAreLocalMaximaHighestFirst) {
    // d:                         0  1  2  3  4  5  6   7  8
    const std::vector<std::uint32_t> hills = {0, 5, 1, 9, 9, 2, 0, 30, 1};
    const PeakCase cases[] = {
        {"1, the end of the plateau 3..4, and 7 are local maxima", hills, 8, 10, {7, 4, 1}},
        {"at most two", hills, 8, 2, {7, 4}},
        {"below a twentieth of the highest: 9 of 200 is not a peak, 10 of 200 is", {0, 9, 0, 200, 0, 10, 0}, 6, 10,
         {3, 5}},
        {"102 lies within 2% of the higher 100 (one hump), 105 does not", countsWith(110, {{100, 50}, {102, 40}, {105, 30}}),
         109, 10, {100, 105}},
        {"the last distance may be a peak; beyond it nothing counts", {0, 1, 3, 50}, 2, 10, {2}},
        {"counter 0 is no distance", {100, 1, 0}, 2, 10, {1}},
        {"equal peaks: the smaller distance first", {0, 4, 0, 4, 0}, 4, 10, {1, 3}},
        {"no distances", {}, 0, 10, {}},
    };
    for (const PeakCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(highestPeaks(c.counts, c.lastDistance, c.maxPeaks), c.peaks);
    }
}

using testsupport::labels;

std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    // Restarting at at + 1 also counts matches that overlap.
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// The marks are given as {150, 12} but are labelled in ascending order. With a top count of 400,
// the log axis runs to the next decade, 1000.
TEST(HistogramSvg, StandalonePictureIsWellFormedAndLabelsItsMarks) {
    std::vector<std::uint32_t> counts(301, 1);
    counts[12] = 400;
    counts[150] = 90;
    HistogramPicture picture;
    picture.counts = counts;
    picture.lastDistance = 300;
    picture.marks = {150, 12};
    picture.markName = "period";
    // The title holds <, & and double quotes, which must come out escaped in the SVG text.
    picture.title = "Map of a<b & \"c\".fasta";

    std::string svg;
    appendHistogramSvg(svg, picture, true);
    EXPECT_EQ(testsupport::xmlProblem(svg), "");
    EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_NE(svg.find(">Map of a&lt;b &amp; &quot;c&quot;.fasta</text>"), std::string::npos);
    EXPECT_EQ(labels(svg), (std::vector<std::string>{"12", "150"}));
    EXPECT_NE(svg.find("<title>period 12: count 400</title>"), std::string::npos);
    EXPECT_NE(svg.find("<title>period 150: count 90</title>"), std::string::npos);
    // Log scale up to 1000: the decades 1, 10, 100 and 1000 are drawn.
    for (const char* decade : {">1</text>", ">10</text>", ">100</text>", ">1000</text>"}) {
        EXPECT_NE(svg.find(decade), std::string::npos) << decade;
    }

    std::string inline_;
    appendHistogramSvg(inline_, picture, false);
    // Without the XML prolog and namespace, it can be placed inside another document.
    EXPECT_TRUE(inline_.starts_with("<svg class=\"histogram\""));
    EXPECT_EQ(inline_.find("xmlns"), std::string::npos);
}

// Every distance from 1 to 300 is marked. Counts rise with distance except at 37, the highest of
// all.
TEST(HistogramSvg, CrowdedMarksAllKeepTheirLineTheHighestTheirLabel) {
    std::vector<std::uint32_t> counts(301, 0);
    HistogramPicture picture;
    for (std::uint32_t d = 1; d <= 300; ++d) {
        counts[d] = d == 37 ? 5000 : d;
        picture.marks.push_back(d);
    }
    picture.counts = counts;
    picture.lastDistance = 300;
    std::string svg;
    appendHistogramSvg(svg, picture, true);
    EXPECT_EQ(testsupport::xmlProblem(svg), "");
    // Each mark keeps its own group even when its label is dropped for lack of room.
    EXPECT_EQ(occurrences(svg, "<g class=\"mark\">"), 300u);
    // Labels of three digits, some 22 units wide, one every 2.9 units: three
    // rows of 870 units hold about 120 of them, the highest marks first.
    const std::vector<std::string> shown = labels(svg);
    EXPECT_LT(shown.size(), 150u);
    EXPECT_GT(shown.size(), 90u);
    for (const char* high : {"37", "300", "299", "298"}) {
        EXPECT_NE(std::find(shown.begin(), shown.end(), high), shown.end()) << high;
    }
}

// A million and one counters share about 870 columns.
TEST(HistogramSvg, ManyDistancesShareTheColumnsAndNoDistancesGiveEmptyAxes) {
    std::vector<std::uint32_t> counts(1000001, 3);
    HistogramPicture picture;
    picture.counts = counts;
    picture.lastDistance = 1000000;
    std::string svg;
    appendHistogramSvg(svg, picture, true);
    EXPECT_EQ(testsupport::xmlProblem(svg), "");
    // Each "M" is counted as one bar's move, which bounds the number of bars drawn.
    EXPECT_LE(occurrences(svg, "M"), 870u + 1);  // one bar per column at most
    // The output size stays bounded however many distances there are.
    EXPECT_LT(svg.size(), 60000u);

    // A default picture has no counters at all.
    HistogramPicture empty;
    std::string nothing;
    appendHistogramSvg(nothing, empty, true);
    EXPECT_EQ(testsupport::xmlProblem(nothing), "");
    EXPECT_NE(nothing.find(">no distances to show</text>"), std::string::npos);
}

}  // namespace
