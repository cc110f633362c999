/*
 * Tests of the growable copy record and the list of records. A record starts with room for 30
 * copies and a list with room for 128 records, and each doubles when full. Closing a record copies
 * it into the list and empties it while keeping its room, and empty records are not added. The
 * list sorts a range of records by the start of their first copy, with a fixed order for ties.
 */
#include <gtest/gtest.h>

#include <vector>

#include "detect/repeat_list.h"
#include "detect_test_util.h"

namespace {

using detecttest::Copies;
using detecttest::recordsOf;

RepeatRecord recordOf(const Copies& copies) {
    RepeatRecord record;
    for (const auto& [start, length] : copies) record.addCopy(start, length);
    return record;
}

TEST(RepeatRecord, GrowsByDoublingAndKeepsItsCopies) {
    RepeatRecord record;
    EXPECT_EQ(record.capacity(), 30u);
    Copies expected;
    for (std::uint32_t i = 0; i < 31; ++i) {
        record.addCopy(i * 3, 3);
        expected.emplace_back(i * 3, 3);
    }
    EXPECT_EQ(record.capacity(), 60u);
    RepeatList list;
    list.appendRecord(record);
    EXPECT_EQ(recordsOf(list), std::vector<Copies>{expected});
}

TEST(RepeatList, CloseRecordEmptiesTheWorkingRecordAndKeepsTheListsCopy) {
    RepeatRecord working;
    for (std::uint32_t i = 0; i < 40; ++i) working.addCopy(i, 1);
    RepeatList list;
    list.closeRecord(working);
    EXPECT_EQ(working.count(), 0u);
    // Emptied, the working record keeps the room it grew to for its 40 copies.
    EXPECT_EQ(working.capacity(), 60u);
    working.addCopy(500, 7);
    list.closeRecord(working);
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.record(0).size(), 40u);
    EXPECT_EQ(list.record(0)[39].start, 39u);
    EXPECT_EQ(recordsOf(list)[1], (Copies{{500, 7}}));

    list.closeRecord(working);  // empty: ignored
    // Appending an empty record is ignored as well, so the count stays at two.
    list.appendRecord(RepeatRecord{});
    EXPECT_EQ(list.count(), 2u);
}

TEST(RepeatList, GrowsPast128Records) {
    RepeatList list;
    EXPECT_EQ(list.capacity(), 128u);
    for (std::uint32_t i = 0; i < 129; ++i) list.appendRecord(recordOf({{i, 2}, {i + 2, 2}}));
    EXPECT_EQ(list.count(), 129u);
    EXPECT_EQ(list.capacity(), 256u);
    for (std::uint32_t i = 0; i < 129; ++i) EXPECT_EQ(recordsOf(list)[i], (Copies{{i, 2}, {i + 2, 2}}));
}

TEST(RepeatList, SortsByFirstStartWithTheQuicksortTieOrder) {
    struct Case {
        std::vector<Copies> appended;
        std::vector<Copies> sorted;
    };
    const Case cases[] = {
        {{{{50, 1}}, {{10, 2}}, {{30, 3}}}, {{{10, 2}}, {{30, 3}}, {{50, 1}}}},
        // Records A, B, C with first starts 5, 5, 1 end as C, B, A.
        {{{{5, 1}, {6, 1}}, {{5, 2}}, {{1, 3}}}, {{{1, 3}}, {{5, 2}}, {{5, 1}, {6, 1}}}},
        {{}, {}},
        {{{{7, 1}}}, {{{7, 1}}}},
    };
    for (const Case& c : cases) {
        RepeatList list;
        for (const Copies& copies : c.appended) list.appendRecord(recordOf(copies));
        // The bounds are inclusive and signed, so an empty list passes right = -1 and nothing is
        // sorted. In the tie case the pivot is the middle record B: A and C swap, B swaps with
        // itself, the indices cross at i=2, j=0, and neither side is recursed into.
        list.sortByFirstCopy(0, static_cast<std::int64_t>(list.count()) - 1);
        EXPECT_EQ(recordsOf(list), c.sorted);
    }
}

// The sort against a direct transcription of the quicksort scheme on a
// larger list with many equal starts: same order, ties included.
TEST(RepeatList, SortMatchesTheSchemeOnManyTies) {
    // Each id goes into its record's copy length, so that after sorting the order of records with
    // equal starts can be checked.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> records;  // (first start, id)
    std::uint32_t seed = 1;
    for (std::uint32_t id = 0; id < 3000; ++id) {
        seed = seed * 1103515245u + 12345u;
        // The linear congruential steps give starts in 0..199, about 15 records per start.
        records.emplace_back((seed >> 16) % 200, id);
    }
    RepeatList list;
    for (const auto& [start, id] : records) list.appendRecord(recordOf({{start, id}}));

    const auto scheme = [&](auto& self, std::int64_t left, std::int64_t right) -> void {
        const auto pivot = records[static_cast<std::size_t>((left + right) / 2)];
        std::int64_t i = left;
        std::int64_t j = right;
        for (;;) {
            while (records[i].first < pivot.first && i < right) ++i;
            while (pivot.first < records[j].first && j > left) --j;
            // Crossed indices end the partition before a swap; the second check ends it after
            // stepping past a swap.
            if (i > j) break;
            std::swap(records[i], records[j]);
            ++i;
            --j;
            if (i > j) break;
        }
        if (left < j) self(self, left, j);
        if (i < right) self(self, i, right);
    };
    scheme(scheme, 0, static_cast<std::int64_t>(records.size()) - 1);
    list.sortByFirstCopy(0, static_cast<std::int64_t>(list.count()) - 1);
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        ASSERT_EQ(list.record(i)[0].start, records[i].first);
        ASSERT_EQ(list.record(i)[0].length, records[i].second);
    }
}

}  // namespace
