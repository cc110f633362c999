/*
 * Tests the distance index. For each entry of a key table sorted by key and then position, it
 * finds the distance to the next position of the same key (0 for a key's last) and counts these
 * distances into a histogram. The histogram can come from the distance array, straight from the
 * table, or be added up from slices that each hold whole key groups. All three ways must give the
 * same counts, and computing from a table leaves it marked as sorted by key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "detect/distance_index.h"
#include "detect/key_sort.h"

namespace {

// Builds a table from the entries in the given order, which need not be sorted by key.
KeyTable tableOf(const std::vector<KeyEntry>& entries) {
    KeyTable table;
    table.keyLength = 2;
    table.count = static_cast<std::uint32_t>(entries.size());
    std::copy(entries.begin(), entries.end(), table.entries.reserve(entries.size()));
    return table;
}

TEST(NextDistances, DistanceToTheNextOccurrenceOfTheSameKey) {
    // Key 9 at 3, 7 and 11; key 2 once; the table is sorted by key first.
    KeyTable table = tableOf({{9, 11}, {2, 5}, {9, 3}, {9, 7}});
    // Sorted, the entries are key 2 at 5, then key 9 at 3, 7 and 11, which gives 0, 4, 4, 0 in
    // that order.
    EXPECT_EQ(computeNextDistances(table), (std::vector<std::uint32_t>{0, 4, 4, 0}));
    EXPECT_TRUE(table.sortedByKey);

    // Only letters A: the greatest key is 0 and its last entry still gets 0.
    std::string messages;
    // Four entries AA at 0 to 3; each lies 1 from the next.
    KeyTable allA = buildKeyTable("AAAAA", 5, 2, messages);
    EXPECT_EQ(computeNextDistances(allA), (std::vector<std::uint32_t>{1, 1, 1, 0}));
}

TEST(DistanceHistogram, CountsEveryDistance) {
    struct Case {
        std::vector<std::uint32_t> distances;
        std::vector<std::uint32_t> counts;
    };
    const Case cases[] = {
        {{0, 0, 5}, {2, 0, 0, 0, 0, 1}},
        {{0}, {1}},
        {{4, 0, 4, 0}, {2, 0, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        // counts[d] holds how many distances equal d, and size is the largest distance plus one:
        // {0, 0, 5} gives 2 at 0 and 1 at 5 over six slots.
        const DistanceHistogram histogram = buildDistanceHistogram(c.distances, 6);
        EXPECT_EQ(histogram.size, c.counts.size());
        EXPECT_EQ(std::vector<std::uint32_t>(histogram.counts.begin(), histogram.counts.end()), c.counts);
        EXPECT_EQ(histogram.keyLength, 6);
    }
}

// The histogram counted straight from a key-ordered table equals the one of
// its distance array, on sequences with N and every key length.
TEST(DistanceHistogram, CountedFromTheTableEqualsCountedFromTheDistances) {
    std::mt19937 random(11);
    std::string letters(5000, 'A');
    // Mostly A and C, with one letter in five drawn from A, C, G, T or N, so keys recur often and
    // N runs cut them.
    for (char& c : letters) c = "ACGTN"[random() % 5 == 0 ? random() % 5 : random() % 2];
    // Key lengths 1, 4, 7, 10, 13 and 16.
    for (int k = 1; k <= 16; k += 3) {
        std::string messages;
        KeyTable table = buildKeyTable(letters.c_str(), 5000, k, messages);
        KeyTable copy = buildKeyTable(letters.c_str(), 5000, k, messages);
        const DistanceHistogram expected = buildDistanceHistogram(computeNextDistances(table), k);
        DistanceHistogram counted;
        histogramOfNextDistances(copy, counted);
        EXPECT_TRUE(copy.sortedByKey);
        EXPECT_EQ(counted.size, expected.size) << "k=" << k;
        EXPECT_EQ(counted.counts, expected.counts) << "k=" << k;
        EXPECT_EQ(counted.keyLength, k);

        // Counting a table part by part, whole key groups at a time, adds up.
        DistanceHistogram added;
        const auto entries = table.items();
        // middle is the first entry whose key is not less than the key of the halfway entry, so
        // neither slice splits a key group; adding the later slice first checks that the order of
        // adding does not matter.
        const std::size_t middle = std::partition_point(entries.begin(), entries.end(),
                                                        [&](const KeyEntry& e) { return e.key < entries[entries.size() / 2].key; }) -
                                   entries.begin();
        addNextDistances(entries.subspan(middle), added);
        addNextDistances(entries.first(middle), added);
        EXPECT_EQ(added.counts, expected.counts) << "k=" << k;
        EXPECT_EQ(added.size, expected.size) << "k=" << k;
    }
    std::string messages;
    // No three letters of ACNAC run without an N, so the table is empty, and a histogram that
    // already held counts must be emptied.
    KeyTable none = buildKeyTable("ACNAC", 5, 3, messages);
    DistanceHistogram empty;
    empty.counts = {1, 2};
    empty.size = 2;
    histogramOfNextDistances(none, empty);
    EXPECT_EQ(empty.size, 0u);
    EXPECT_TRUE(empty.counts.empty());
}

}  // namespace
