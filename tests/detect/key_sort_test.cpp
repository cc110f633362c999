#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "detect_test_util.h"
#include "detect/key_sort.h"

namespace {

// A table holding `entries` as given (any order), marked as built.
KeyTable tableOf(const std::vector<KeyEntry>& entries, int keyLength) {
    KeyTable table;
    table.keyLength = keyLength;
    table.count = static_cast<std::uint32_t>(entries.size());
    std::copy(entries.begin(), entries.end(), table.entries.reserve(entries.size()));
    return table;
}

using detecttest::entriesOf;

bool byKeyThenPosition(const KeyEntry& a, const KeyEntry& b) {
    return a.key != b.key ? a.key < b.key : a.position < b.position;
}

TEST(KeySort, SortsSortedReversedAndConstantTables) {
    const std::vector<KeyEntry> sorted = {{1, 4}, {2, 0}, {2, 3}, {7, 1}, {9, 2}};
    std::vector<KeyEntry> reversed(sorted.rbegin(), sorted.rend());
    const std::vector<KeyEntry> constant = {{5, 0}, {5, 1}, {5, 2}, {5, 3}};
    for (const auto& input : {sorted, reversed, constant}) {
        KeyTable table = tableOf(input, 4);
        sortByKey(table);
        EXPECT_TRUE(table.sortedByKey);
        auto expected = input;
        std::sort(expected.begin(), expected.end(), byKeyThenPosition);
        EXPECT_EQ(entriesOf(table), expected);

        sortByPosition(table);
        EXPECT_FALSE(table.sortedByKey);
        std::sort(expected.begin(), expected.end(),
                  [](const KeyEntry& a, const KeyEntry& b) { return a.position < b.position; });
        EXPECT_EQ(entriesOf(table), expected);
    }
}

// Built tables of every key length, with positions beyond 16 bits, against a
// comparison sort: the radix passes and their digit widths; shorter tables
// on either side of the size below which the sort compares instead.
TEST(KeySort, MatchesAComparisonSortForEveryKeyLength) {
    std::mt19937 random(7);
    for (const std::size_t length : {70000, 4200, 4000, 300}) {
    std::string letters(length, 'A');
    for (char& c : letters) c = "ACGT"[random() % 4];
    for (int k = 1; k <= 16; ++k) {
        std::string messages;
        KeyTable table = buildKeyTable(letters.c_str(), static_cast<std::uint32_t>(letters.size()), k, messages);
        auto expected = entriesOf(table);
        sortByKey(table);
        std::sort(expected.begin(), expected.end(), byKeyThenPosition);
        ASSERT_EQ(entriesOf(table), expected) << "k=" << k;
        std::shuffle(expected.begin(), expected.end(), random);
        KeyTable shuffled = tableOf(expected, k);
        sortByPosition(shuffled);
        for (std::uint32_t i = 0; i < shuffled.count; ++i) ASSERT_EQ(shuffled.items()[i].position, i) << "k=" << k;
    }
    }
}

// The second stage on its own: buckets by top 16 bits, each in position
// order, sorted by the remaining bits; small buckets, buckets with working
// room, and a bucket larger than the working room.
TEST(KeySort, OrdersBucketsByTheirLowBits) {
    std::mt19937 random(3);
    const std::uint32_t bucketSizes[] = {0, 1, 5, 48, 49, 300, 2000};
    for (const int lowBits : {2, 8, 11, 12, 16, 21}) {
        std::vector<KeyEntry> entries;
        std::vector<std::uint32_t> starts = {0};
        std::uint32_t position = 0;
        for (std::uint32_t b = 0; b < std::size(bucketSizes); ++b) {
            for (std::uint32_t i = 0; i < bucketSizes[b]; ++i) {
                const std::uint32_t low = random() & ((1u << lowBits) - 1) & (i % 3 == 0 ? 0x3u : ~0u);
                entries.push_back({(b << lowBits) | low, position++});
            }
            starts.push_back(static_cast<std::uint32_t>(entries.size()));
        }
        auto expected = entries;
        std::sort(expected.begin(), expected.end(), byKeyThenPosition);
        std::vector<KeyEntry> scratch(400);
        sortBucketsByLowBits(entries, starts, lowBits, scratch);
        EXPECT_EQ(entries, expected) << "low bits " << lowBits;
    }
}

}  // namespace
