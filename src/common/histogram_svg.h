#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A distance histogram drawn as an SVG picture: distance on the x axis,
// count on a log scale, some distances marked by a line and labelled.
struct HistogramPicture {
    // counts[d] for the distances d = 0, 1, ...; counter 0 is never drawn
    // and counters past the end count as 0.
    std::span<const std::uint32_t> counts;
    // The x axis runs from 0 to this distance; 0 draws empty axes. Where there
    // are more distances than columns of the picture, each bar shows the
    // highest counter of the distances it covers.
    std::uint32_t lastDistance = 0;
    // Distances marked with a line, labelled with their value where the
    // labels do not overlap (the highest counters first); each mark's
    // tooltip names it with `markName` ("period 12: count 340").
    std::vector<std::uint32_t> marks;
    std::string_view markName = "distance";
    // Raw text drawn above the plot (escaped here); "" for none.
    std::string title;
};

inline constexpr int kPictureWidth = 960;
inline constexpr int kPictureHeight = 380;

// Appends one <svg> element, kPictureWidth x kPictureHeight units. Line
// ends are "\n". `standalone` adds the XML declaration and namespace that a
// file of its own needs; inside an HTML page neither is wanted.
void appendHistogramSvg(std::string& out, const HistogramPicture& picture, bool standalone);

// The highest peaks among the distances 1 .. lastDistance: distances whose
// counter is at least that of the distance before and above that of the
// distance after, highest first (the smaller distance first on equal
// counters), at most `maxPeaks`. A peak within 2% of a higher one chosen
// belongs to its hump and is left out, and so is a peak below a twentieth of
// the highest counter.
std::vector<std::uint32_t> highestPeaks(std::span<const std::uint32_t> counts, std::uint32_t lastDistance,
                                        std::size_t maxPeaks);
