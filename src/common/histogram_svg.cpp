/*
 * Builds an SVG histogram as text appended to a string, and separately picks peak distances worth
 * marking. appendHistogramSvg finds the highest counter to size a Scale, which maps distances and
 * counts to picture coordinates. appendAxes, appendBars and appendMarks then each append their own
 * group using that Scale. The small append helpers write every coordinate with at most one decimal
 * and escape all text through markup::appendText. highestPeaks does no drawing: it finds local
 * maxima, orders them by counter, and drops those that are too small or too close to a higher one.
 */
#include "common/histogram_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/markup_text.h"

namespace {

// Plot area inside the picture; above it three rows of labels and the title.
constexpr double kLeft = 70;
constexpr double kRight = 940;
constexpr double kTop = 72;
constexpr double kBottom = 330;
constexpr double kPlotWidth = kRight - kLeft;
constexpr double kPlotHeight = kBottom - kTop;
constexpr int kLabelRows = 3;
constexpr double kLabelRowHeight = 13;
// A label's width: digits of about 6.2 units at font size 11, and a gap.
constexpr double kDigitWidth = 6.2;
constexpr double kLabelGap = 3;
// A counter of 1 still shows: the baseline stands half a count below it.
constexpr double kBaseline = -0.30103;  // log10(0.5)

// Distance 0 and distances past the end read as 0, so callers may ask for d − 1 and d + 1 without
// checking bounds.
std::uint32_t countAt(std::span<const std::uint32_t> counts, std::uint64_t distance) {
    return distance > 0 && distance < counts.size() ? counts[distance] : 0;
}

void appendNumber(std::string& out, double value) {
    char buffer[32];
    // One fixed decimal keeps the SVG short. For example, 330 is written "330.0" and then trimmed
    // to "330".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (text.ends_with(".0")) text.remove_suffix(2);
    // A small negative value such as -0.04 rounds to "-0.0", which the trim above turns into "-0".
    if (text == "-0") text = "0";
    out += text;
}

void appendAttribute(std::string& out, std::string_view name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendNumber(out, value);
    out += '"';
}

void appendLine(std::string& out, double x1, double y1, double x2, double y2, std::string_view style) {
    out += "<line";
    appendAttribute(out, "x1", x1);
    appendAttribute(out, "y1", y1);
    appendAttribute(out, "x2", x2);
    appendAttribute(out, "y2", y2);
    out += ' ';
    out += style;
    out += "/>\n";
}

void appendTextElement(std::string& out, double x, double y, std::string_view attributes, std::string_view text) {
    out += "<text";
    appendAttribute(out, "x", x);
    appendAttribute(out, "y", y);
    if (!attributes.empty()) {
        out += ' ';
        out += attributes;
    }
    out += '>';
    markup::appendText(out, text);
    out += "</text>\n";
}

// 1, 2 or 5 times a power of ten: about ten ticks over `range`.
std::uint64_t tickStep(std::uint64_t range) {
    // Tries the steps 1, 2, 5, 10, 20, 50, … and returns the first that gives at most ten
    // intervals. For example, range 37 gives 37, 18 and then 7, so the step is 5 and the ticks are
    // 0, 5, …, 35.
    std::uint64_t step = 1;
    for (;;) {
        for (const std::uint64_t factor : {1, 2, 5}) {
            if (range / (step * factor) <= 10) return step * factor;
        }
        step *= 10;
    }
}

std::string decadeLabel(int decade) {
    // Up to four decades the label is written in full ("10000"); from five on it is written as
    // "1e5".
    if (decade <= 4) return std::to_string(static_cast<std::uint64_t>(std::pow(10.0, decade)));
    return "1e" + std::to_string(decade);
}

struct Scale {
    std::uint64_t distances;  // lastDistance + 1: distance d covers [d, d + 1)
    int decades;              // the y axis runs up to 10^decades

    // Distance d spans [d, d + 1) on the axis, so callers pass d + 0.5 to reach the centre of its
    // column.
    double x(double distance) const { return kLeft + distance * kPlotWidth / static_cast<double>(distances); }
    double y(std::uint32_t count) const {
        // Count 0 sits on the baseline, which is kBottom. With decades = 2, count 1 lies 0.30103 /
        // 2.30103 of 258 units above it, about y = 296.2, and count 100 reaches kTop.
        const double value = count == 0 ? kBaseline : std::log10(static_cast<double>(count));
        return kBottom - (value - kBaseline) / (decades - kBaseline) * kPlotHeight;
    }
};

void appendAxes(std::string& out, const Scale& scale, std::uint32_t lastDistance) {
    out += "<g class=\"axes\" stroke=\"#444\" stroke-width=\"1\">\n";
    appendLine(out, kLeft, kBottom, kRight, kBottom, "");
    appendLine(out, kLeft, kTop, kLeft, kBottom, "");
    out += "</g>\n<g class=\"ticks\" fill=\"#333\">\n";
    for (int decade = 0; decade <= scale.decades; ++decade) {
        const double y = scale.y(static_cast<std::uint32_t>(std::pow(10.0, decade)));
        appendLine(out, kLeft - 4, y, kRight, y, "stroke=\"#ddd\"");
        appendTextElement(out, kLeft - 7, y + 4, "text-anchor=\"end\"", decadeLabel(decade));
    }
    if (lastDistance > 0) {
        const std::uint64_t step = tickStep(lastDistance);
        for (std::uint64_t d = 0; d <= lastDistance; d += step) {
            // Each tick stands at the centre of distance d's column.
            const double x = scale.x(static_cast<double>(d) + 0.5);
            appendLine(out, x, kBottom, x, kBottom + 4, "stroke=\"#444\"");
            appendTextElement(out, x, kBottom + 17, "text-anchor=\"middle\"", std::to_string(d));
        }
    }
    out += "</g>\n";
    appendTextElement(out, (kLeft + kRight) / 2, kBottom + 40, "text-anchor=\"middle\" fill=\"#333\"",
                      "distance (letters)");
    // The rotation centre (16, 201) is the text's own anchor point, since (kTop + kBottom) / 2 is
    // 201.
    appendTextElement(out, 16, (kTop + kBottom) / 2,
                      "text-anchor=\"middle\" fill=\"#333\" transform=\"rotate(-90 16 201)\"",
                      "count (log scale)");
}

// One path of vertical bars; where distances outnumber the columns, a bar
// shows the highest counter of its distances.
void appendBars(std::string& out, const HistogramPicture& picture, const Scale& scale) {
    const std::uint64_t distances = scale.distances;
    // There are never more bins than the 870 units of plot width. With 2001 distances, bin b
    // covers [b·2001/870, (b+1)·2001/870), which is 2 or 3 distances. With 100 distances, each bin
    // is one distance 8.7 units wide.
    const std::uint64_t bins = std::min<std::uint64_t>(distances, static_cast<std::uint64_t>(kPlotWidth));
    const double width = kPlotWidth / static_cast<double>(bins);
    out += "<path class=\"bars\" fill=\"#4a6fa5\" d=\"";
    for (std::uint64_t bin = 0; bin < bins; ++bin) {
        const std::uint64_t first = bin * distances / bins;
        const std::uint64_t end = (bin + 1) * distances / bins;
        std::uint32_t highest = 0;
        for (std::uint64_t d = first; d < end && d < picture.counts.size(); ++d) highest = std::max(highest, countAt(picture.counts, d));
        // A bin whose counters are all 0 adds nothing to the path.
        if (highest == 0) continue;
        // Each bar is a closed subpath: move to the bottom left, go up to the count, go across by
        // the bin width, then go back down.
        out += 'M';
        appendNumber(out, kLeft + static_cast<double>(bin) * width);
        out += ' ';
        appendNumber(out, kBottom);
        out += 'V';
        appendNumber(out, scale.y(highest));
        out += 'h';
        appendNumber(out, std::max(width, 0.6));
        out += 'V';
        appendNumber(out, kBottom);
        out += 'z';
    }
    out += "\"/>\n";
}

// The marks: a dashed line each, and a label in the first of the rows above
// the plot where it overlaps no other label. Marks of higher counters are
// placed first; a mark without room keeps its line and tooltip.
void appendMarks(std::string& out, const HistogramPicture& picture, const Scale& scale) {
    std::vector<std::uint32_t> marks;
    for (const std::uint32_t mark : picture.marks) {
        // Marks outside 1 .. lastDistance are dropped; the sort and unique that follow make the
        // list ascending with no duplicates.
        if (mark >= 1 && mark <= picture.lastDistance) marks.push_back(mark);
    }
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    std::vector<std::uint32_t> byHeight = marks;
    // The stable sort keeps ascending distance among equal counters, so on a tie the smaller
    // distance claims a row first.
    std::stable_sort(byHeight.begin(), byHeight.end(), [&](std::uint32_t a, std::uint32_t b) {
        return countAt(picture.counts, a) > countAt(picture.counts, b);
    });

    struct Span {
        double left;
        double right;
    };
    std::vector<std::vector<Span>> rows(kLabelRows);
    std::vector<int> rowOf(marks.size(), -1);
    for (const std::uint32_t mark : byHeight) {
        const double x = scale.x(mark + 0.5);
        // A label's width is its digits plus a gap. For example, mark 120 gives 3 · 6.2 + 3 =
        // 21.6, so half is 10.8.
        const double half = (static_cast<double>(std::to_string(mark).size()) * kDigitWidth + kLabelGap) / 2;
        const Span span{x - half, x + half};
        for (int row = 0; row < kLabelRows; ++row) {
            const bool free = std::none_of(rows[row].begin(), rows[row].end(), [&](const Span& other) {
                // The strict comparisons let spans that merely touch share a row.
                return span.left < other.right && other.left < span.right;
            });
            if (free) {
                rows[row].push_back(span);
                // rowOf follows the order of `marks`; since that list is sorted and unique, a
                // binary search finds the index. A mark placed in no row keeps -1.
                rowOf[static_cast<std::size_t>(std::lower_bound(marks.begin(), marks.end(), mark) - marks.begin())] = row;
                break;
            }
        }
    }

    out += "<g class=\"marks\">\n";
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const std::uint32_t mark = marks[i];
        const double x = scale.x(mark + 0.5);
        out += "<g class=\"mark\"><title>";
        markup::appendText(out, picture.markName);
        out += ' ';
        out += std::to_string(mark);
        out += ": count ";
        out += std::to_string(countAt(picture.counts, mark));
        out += "</title>";
        // Rows 0, 1 and 2 put the label baseline at 66, 53 and 40.
        const double labelY = kTop - 6 - rowOf[i] * kLabelRowHeight;
        // The dashed line starts 2 units below its label, or at kTop when the mark has no label.
        appendLine(out, x, rowOf[i] >= 0 ? labelY + 2 : kTop, x, kBottom,
                   "stroke=\"#c0392b\" stroke-width=\"1\" stroke-dasharray=\"3 2\"");
        if (rowOf[i] >= 0) {
            appendTextElement(out, x, labelY, "class=\"mark-label\" text-anchor=\"middle\" fill=\"#c0392b\"",
                              std::to_string(mark));
        }
        out += "</g>\n";
    }
    out += "</g>\n";
}

}  // namespace

void appendHistogramSvg(std::string& out, const HistogramPicture& picture, bool standalone) {
    // Starting at 1 keeps log10 at 0 when every counter is 0, so the axis still spans at least one
    // decade.
    std::uint32_t highest = 1;
    for (std::uint64_t d = 1; d <= picture.lastDistance && d < picture.counts.size(); ++d) {
        highest = std::max(highest, picture.counts[d]);
    }
    // The 64-bit sum keeps lastDistance = UINT32_MAX from wrapping to 0.
    const Scale scale{std::uint64_t{picture.lastDistance} + 1,
                      std::max(1, static_cast<int>(std::ceil(std::log10(static_cast<double>(highest)) - 1e-9)))};

    if (standalone) out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg";
    if (standalone) out += " xmlns=\"http://www.w3.org/2000/svg\"";
    out += " class=\"histogram\" width=\"" + std::to_string(kPictureWidth) + "\" height=\"" +
           std::to_string(kPictureHeight) + "\" viewBox=\"0 0 " + std::to_string(kPictureWidth) + ' ' +
           std::to_string(kPictureHeight) + "\" font-family=\"sans-serif\" font-size=\"11\" role=\"img\">\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    if (!picture.title.empty()) {
        appendTextElement(out, kLeft, 18, "font-size=\"13\" font-weight=\"bold\" fill=\"#222\"", picture.title);
    }
    appendAxes(out, scale, picture.lastDistance);
    // With lastDistance 0 there are no bars or marks, only a message in the middle of the plot.
    if (picture.lastDistance > 0) {
        appendBars(out, picture, scale);
        appendMarks(out, picture, scale);
    } else {
        appendTextElement(out, (kLeft + kRight) / 2, (kTop + kBottom) / 2, "text-anchor=\"middle\" fill=\"#666\"",
                          "no distances to show");
    }
    out += "</svg>\n";
}

std::vector<std::uint32_t> highestPeaks(std::span<const std::uint32_t> counts, std::uint32_t lastDistance,
                                        std::size_t maxPeaks) {
    std::uint32_t highest = 0;
    std::vector<std::uint32_t> candidates;
    // The 64-bit counter ends the loop even when lastDistance is UINT32_MAX.
    for (std::uint64_t d = 1; d <= lastDistance; ++d) {
        const std::uint32_t count = countAt(counts, d);
        highest = std::max(highest, count);
        // Only the last distance of a flat top passes, because it alone is above the distance
        // after it. For 3, 5, 5, 2, distance 3 of that run is the candidate. lastDistance itself
        // only needs to be at least the distance before it.
        if (count > 0 && count >= countAt(counts, d - 1) && (d == lastDistance || count > countAt(counts, d + 1))) {
            candidates.push_back(static_cast<std::uint32_t>(d));
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return countAt(counts, a) > countAt(counts, b); });

    std::vector<std::uint32_t> peaks;
    for (const std::uint32_t d : candidates) {
        // Candidates come highest first, so once one falls below a twentieth of the highest
        // counter, all later ones do too. With highest 400, a counter of 20 stays (20 · 20 = 400)
        // and 19 is dropped.
        if (peaks.size() >= maxPeaks) break;
        if (std::uint64_t{countAt(counts, d)} * 20 < highest) break;
        const bool apart = std::all_of(peaks.begin(), peaks.end(), [&](std::uint32_t peak) {
            const std::uint64_t gap = d > peak ? d - peak : peak - d;
            // The gap must be at least 2% of the larger distance. Beside peak 100, candidate 102
            // is dropped (100 < 102) and 103 is kept (150 ≥ 103). A dropped candidate does not
            // stop the search.
            return gap * 50 >= std::max(d, peak);
        });
        if (apart) peaks.push_back(d);
    }
    return peaks;
}
