// Counters kept in bytes with their wraps listed: every counter, the search
// for one reaching a threshold and the periods found over them, against
// plain four-byte counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "detect/narrow_counts.h"
#include "detect/peak_finder.h"

namespace {

// Counters as parts have them: mostly small, a few clusters of large ones
// (some far beyond 256, some just below or above it), sometimes none at all.
std::vector<std::uint32_t> randomCounters(std::mt19937& random) {
    std::vector<std::uint32_t> counts(1 + random() % 3000);
    const std::uint32_t background = random() % 4 == 0 ? 0 : 1 + random() % 40;
    for (std::uint32_t& count : counts) count = background == 0 ? 0 : random() % background;
    const std::uint32_t heights[] = {255, 256, 257, 511, 512, 600, 3000};
    for (std::uint32_t clusters = random() % 8; clusters > 0; --clusters) {
        const std::uint32_t at = random() % counts.size();
        const std::uint32_t end = std::min<std::uint32_t>(static_cast<std::uint32_t>(counts.size()), at + 1 + random() % 5);
        const std::uint32_t height = heights[random() % std::size(heights)];
        for (std::uint32_t i = at; i < end; ++i) counts[i] = height - random() % 3;
    }
    return counts;
}

NarrowCounts narrowOf(const std::vector<std::uint32_t>& counts) {
    NarrowCounts narrow;
    narrow.reset(static_cast<std::uint32_t>(counts.size()));
    // In a shuffled order, as distances come in a part.
    std::vector<std::uint32_t> distances;
    for (std::uint32_t d = 0; d < counts.size(); ++d) distances.insert(distances.end(), counts[d], d);
    std::shuffle(distances.begin(), distances.end(), std::mt19937(static_cast<std::uint32_t>(counts.size())));
    for (const std::uint32_t d : distances) narrow.add(d);
    narrow.finish();
    return narrow;
}

// The largest distance counted + 1, as a histogram's size.
std::uint32_t sizeOf(const std::vector<std::uint32_t>& counts) {
    auto size = static_cast<std::uint32_t>(counts.size());
    while (size > 0 && counts[size - 1] == 0) --size;
    return size;
}

const std::uint32_t kThresholds[] = {0, 1, 2, 7, 39, 254, 255, 256, 257, 300, 511, 512, 600, 2999, 5000};

// Counters whose largest distance has a byte that wrapped round to 0, with
// zeros behind it (more than the eight bytes read at a time), or nothing.
std::vector<std::vector<std::uint32_t>> edgeCounters() {
    std::vector<std::vector<std::uint32_t>> edges = {{}, {0, 0, 0}, {0, 0, 256}, {3, 256, 1}, {7}};
    std::vector<std::uint32_t> wrappedLast(40, 0);
    wrappedLast[3] = 5;
    wrappedLast[21] = 512;
    edges.push_back(wrappedLast);
    wrappedLast[30] = 1;
    edges.push_back(wrappedLast);
    return edges;
}

TEST(NarrowCounts, CountersAndFirstReachingEqualPlainCounters) {
    std::mt19937 random(31);
    const auto edges = edgeCounters();
    for (int round = 0; round < 300 + static_cast<int>(edges.size()); ++round) {
        const std::vector<std::uint32_t> counts = round < static_cast<int>(edges.size()) ? edges[round] : randomCounters(random);
        const NarrowCounts narrow = narrowOf(counts);
        const std::uint32_t size = sizeOf(counts);
        ASSERT_EQ(narrow.size(), size) << "round " << round;
        for (std::uint32_t d = 0; d < size; ++d) ASSERT_EQ(narrow.count(d), counts[d]) << "distance " << d;
        for (const std::uint32_t threshold : kThresholds) {
            for (int probe = 0; probe < 20; ++probe) {
                const std::uint32_t end = probe == 0 ? size : random() % (size + 1);
                const std::uint32_t from = random() % (end + 1);
                std::uint32_t expected = from;
                while (expected < end && counts[expected] < threshold) ++expected;
                ASSERT_EQ(narrow.firstReaching(from, end, threshold), expected)
                    << "round " << round << " threshold " << threshold << " from " << from << " end " << end;
            }
        }
    }
}

TEST(NarrowCounts, PeakFinderFindsThePeriodsOfTheHistogram) {
    std::mt19937 random(32);
    for (int round = 0; round < 300; ++round) {
        const std::vector<std::uint32_t> counts = randomCounters(random);
        const NarrowCounts narrow = narrowOf(counts);
        DistanceHistogram histogram;
        histogram.size = sizeOf(counts);
        histogram.counts.assign(counts.begin(), counts.begin() + histogram.size);
        for (const std::uint32_t threshold : kThresholds) {
            PeakFinder overHistogram;
            PeakFinder overNarrow;
            std::vector<std::uint32_t> expected;
            std::vector<std::uint32_t> found;
            while (const std::uint32_t peak = overHistogram.nextPeak(histogram, threshold)) expected.push_back(peak);
            while (const std::uint32_t peak = overNarrow.nextPeak(narrow, threshold)) found.push_back(peak);
            ASSERT_EQ(found, expected) << "round " << round << " threshold " << threshold;
        }
    }
}

}  // namespace
