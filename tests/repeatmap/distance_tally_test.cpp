// A distance tally used again: the record pool clears the tallies of a
// record's map and hands them, with their memory, to the next records.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "repeatmap/distance_tally.h"

namespace {

// Pairs in every place a tally keeps them: four-byte counters, single pairs
// in bytes (some wrapping round past 255), and pairs a million letters
// apart and more. `shift` moves them, so that two sets differ.
void addPairsEverywhere(DistanceTally& tally, std::uint32_t shift) {
    tally.add(3 + shift, 7);
    tally.add(900000 + shift, 2);
    for (int i = 0; i < 300 + static_cast<int>(shift); ++i) tally.add(40 + shift);
    tally.add(700000 + shift);
    tally.add(2000000 + shift, 3);
    tally.add(1500000 + shift);
}

std::vector<std::uint32_t> mapOf(DistanceTally& tally) {
    std::vector<DistanceTally> one;
    one.push_back(std::move(tally));
    const DistanceHistogram map = mapFromTallies(8, one, 1);
    EXPECT_EQ(map.keyLength, 8);
    std::vector<std::uint32_t> counts(map.counts.begin(), map.counts.end());
    counts.push_back(map.size);
    return counts;
}

TEST(DistanceTally, ClearedItCountsAsAFreshOneAndKeepsItsMemory) {
    for (const std::uint32_t longest : {0xFFFFFFFFu, 1000u}) {
        SCOPED_TRACE("longest " + std::to_string(longest));
        DistanceTally fresh(longest);
        addPairsEverywhere(fresh, 0);

        DistanceTally used(longest);
        addPairsEverywhere(used, 5);
        const std::size_t held = used.bytesHeld();
        EXPECT_GT(held, 0u);
        used.clear();
        EXPECT_EQ(used.end(), 0u);
        EXPECT_EQ(used.bytesHeld(), held);
        addPairsEverywhere(used, 0);
        EXPECT_EQ(mapOf(used), mapOf(fresh));
    }
}

}  // namespace
