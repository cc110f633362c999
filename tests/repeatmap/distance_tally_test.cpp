// A distance tally used again: the record pool clears the tallies of a
// record's map and hands them, with their memory, to the next records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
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

// A part's counters as its index counts them: in bytes, those past 255
// listed with their wraps.
NarrowCounts partCounts(const std::vector<std::uint32_t>& counts) {
    NarrowCounts narrow;
    narrow.reset(static_cast<std::uint32_t>(counts.size()));
    for (std::uint32_t d = 0; d < counts.size(); ++d) {
        for (std::uint32_t i = 0; i < counts[d]; ++i) narrow.add(d);
    }
    narrow.finish();
    return narrow;
}

// The parts' counters summed, the first part's widened into the tally's
// four-byte counters, the later ones (once single pairs gave the tally its
// bytes) added to its bytes, whose wraps go to the four-byte counters: many
// parts with counters of every size, those of one part past 256 too,
// distances at the edges of the blocks the bytes are added in and in the
// ragged end after them, mixed with single pairs that wrap the same bytes,
// against a plain sum.
TEST(DistanceTally, PartCountersWrappingItsBytesAddUp) {
    const struct {
        const char* what;
        std::uint32_t size;      // counters per part
        std::uint32_t most;      // the largest counter of a part + 1
        std::uint32_t longest;   // the longest distance counted
        int parts;
    } cases[] = {
        {"small counters, many parts", 300, 20, 0xFFFFFFFFu, 60},
        {"counters near a byte", 70, 260, 0xFFFFFFFFu, 9},
        {"counters past a byte in one part", 40, 1000, 0xFFFFFFFFu, 5},
        {"fewer counters than a block", 9, 200, 0xFFFFFFFFu, 7},
        {"counted up to a longest distance", 500, 200, 100, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(c.size);
        DistanceTally tally(c.longest);
        std::vector<std::uint32_t> expected(c.size, 0);
        for (int part = 0; part < c.parts; ++part) {
            // Each part of its own size, so that some end inside a block
            // (the first reaching furthest).
            std::vector<std::uint32_t> counts(part == 0 ? c.size : c.size - random() % std::min<std::uint32_t>(c.size, 20));
            for (std::uint32_t& count : counts) count = random() % c.most;
            counts.back() = 1 + random() % c.most;  // the part's largest distance
            tally.addPairs(partCounts(counts));
            for (std::uint32_t d = 1; d < counts.size(); ++d) expected[d] += counts[d];
            for (int single = 0; single < 40; ++single) {
                const std::uint32_t d = 1 + random() % (c.size - 1);
                tally.add(d);
                ++expected[d];
            }
        }
        std::vector<std::uint32_t> found = mapOf(tally);
        const std::uint32_t size = found.back();
        found.pop_back();
        EXPECT_EQ(size, c.size);
        expected.resize(std::min<std::size_t>(c.size, std::size_t{c.longest} + 1));
        expected[0] = 1;  // the one key mapOf tells
        EXPECT_EQ(found, expected);
    }
}

}  // namespace
