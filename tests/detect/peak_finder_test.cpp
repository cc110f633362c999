#include <gtest/gtest.h>

#include <vector>

#include "detect/find_repeats.h"
#include "detect/peak_finder.h"

namespace {

DistanceHistogram histogramOf(std::vector<std::uint32_t> counts) {
    DistanceHistogram histogram;
    histogram.size = static_cast<std::uint32_t>(counts.size());
    histogram.counts.assign(counts.begin(), counts.end());
    return histogram;
}

// Calls nextPeak until it returns 0; the 0 is kept at the end.
std::vector<std::uint32_t> allPeaks(PeakFinder& finder, const DistanceHistogram& histogram, std::uint32_t threshold) {
    std::vector<std::uint32_t> peaks;
    for (int guard = 0; guard < 1000; ++guard) {
        peaks.push_back(finder.nextPeak(histogram, threshold));
        if (peaks.back() == 0) break;
    }
    return peaks;
}

std::vector<std::uint32_t> countsWith(std::uint32_t size, std::vector<std::pair<std::uint32_t, std::uint32_t>> set) {
    std::vector<std::uint32_t> counts(size, 0);
    for (const auto& [index, count] : set) counts[index] = count;
    return counts;
}

TEST(PeakFinder, OnePeriodPerClusterOfFrequentDistances) {
    struct Case {
        std::vector<std::uint32_t> counts;
        std::uint32_t threshold;
        std::vector<std::uint32_t> peaks;
    };
    const Case cases[] = {
        {{7, 0, 13, 0, 0, 0, 0, 1}, 0, {2, 4, 7, 0}},
        {{7, 0, 13, 0, 0, 0, 0, 1}, 1, {2, 7, 0}},
        {{9, 9, 1, 1, 1}, 5, {2, 0}},  // nothing from 2 on reaches the threshold
        {{3, 1}, 0, {2, 0}},          // two counters: the single period 2
        {{3}, 0, {0}},                // one counter: none
        {{0, 0, 1, 5, 2}, 1, {3, 0}},  // 3 beats the seed 2 and takes its cluster
        // Beyond 100 a cluster spans more than 2 % of the index: with its best
        // at 150, 155 is far (5 > 4.1) and 154 is not (4 is not above 4.08).
        {countsWith(160, {{150, 5}, {155, 1}}), 1, {2, 150, 155, 0}},
        {countsWith(160, {{150, 5}, {154, 1}}), 1, {2, 150, 0}},
        {countsWith(160, {{150, 1}, {154, 5}}), 1, {2, 154, 0}},
    };
    for (const Case& c : cases) {
        const DistanceHistogram histogram = histogramOf(c.counts);
        PeakFinder finder;
        EXPECT_EQ(allPeaks(finder, histogram, c.threshold), c.peaks) << "size " << c.counts.size();
        // Having reported the end, the finder starts over.
        EXPECT_EQ(allPeaks(finder, histogram, c.threshold), c.peaks);
    }
}

TEST(PeakThreshold, ScalesThePeakFilterToThePart) {
    const SearchSettings defaults;
    EXPECT_EQ(peakThreshold(1000000, defaults), 600u);
    EXPECT_EQ(peakThreshold(250000, defaults), 150u);
    EXPECT_EQ(peakThreshold(1000, defaults), 0u);
    SearchSettings longParts;
    longParts.partLength = 10000000;
    EXPECT_EQ(peakThreshold(10000000, longParts), 600u);  // the product needs 64 bits
    SearchSettings noPartLength;
    noPartLength.partLength = 0;
    EXPECT_EQ(peakThreshold(500, noPartLength), 600u);
}

}  // namespace
