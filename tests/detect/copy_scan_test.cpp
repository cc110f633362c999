/*
 * Tests the copy scan, which turns the position-ordered key occurrences of one period into repeat
 * records, and the gathering of those occurrences. scanCopies reads each occurrence's position,
 * its distance to the next occurrence of the same key and whether its key has a single pair. It
 * adds copies to a working record and closes that record into the list when a gap ends the repeat.
 * gatherOccurrences builds this input from a key-ordered table and a candidate list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "detect/copy_scan.h"
#include "detect_test_util.h"

namespace {

using detecttest::Copies;
using detecttest::recordsOf;

struct ScanCase {
    const char* what;
    std::vector<KeyOccurrence> occurrences;  // position, distance, singlePair
    std::uint32_t period;
    // Added to every copy start, as the case with offset 1000 shows.
    std::uint32_t offset;
    std::vector<Copies> records;
};

TEST(CopyScan, BridgesFillsOrEndsGapsByTheirLength) {
    // Only occurrences whose distance equals the period become copies. In the 1.5-period cases,
    // the gap from 1000 to 1025 is 2 periods and 5, and the stretch after the first period holds
    // 15 letters, or 1.5 periods. One occurrence between them (1010) is within 1.2 of that, so it
    // is taken; three are not, so the repeat ends.
    const ScanCase cases[] = {
        {"copies one period apart",
         {{200, 10}, {210, 10}, {220, 10}, {230, 0}},
         10,
         0,
         {{{200, 10}, {210, 10}, {220, 10}}}},
        {"whole periods filled: 10 and 40",
         {{10, 10}, {20, 20}, {40, 10}, {50, 0}},
         10,
         1000,
         {{{1010, 10}, {1020, 10}, {1030, 10}, {1040, 10}}}},
        {"the first copy is measured from position 0",
         {{30, 10}, {40, 0}},
         10,
         0,
         {{{10, 10}, {20, 10}, {30, 10}}}},
        {"14 periods end the repeat: 10 and 150",
         {{10, 10}, {20, 130}, {150, 10}, {160, 0}},
         10,
         0,
         {{{10, 10}}, {{150, 10}}}},
        {"1.5 periods and one occurrence between: taken",
         {{1000, 10}, {1010, 15}, {1025, 10}, {1035, 0}},
         10,
         0,
         {{{1000, 10}, {1010, 15}, {1025, 10}}}},
        {"1.5 periods and three occurrences between: ended",
         {{1000, 10}, {1010, 15}, {1015, 5}, {1020, 0}, {1025, 10}, {1035, 0}},
         10,
         0,
         {{{1000, 10}}, {{1025, 10}}}},
        {"less than one period after the last copy: ended",
         {{1000, 10}, {1005, 10}, {1010, 0}, {1015, 0}},
         10,
         0,
         {{{1000, 10}}, {{1005, 10}}}},
        {"6 periods with a remainder: ended",
         {{1000, 10}, {1065, 10}, {1075, 0}},
         10,
         0,
         {{{1000, 10}}, {{1065, 10}}}},
        {"a key with a single pair: it and its partner",
         {{500, 7, true}, {507, 0, true}},
         7,
         0,
         {{{500, 7}, {507, 7}}}},
        {"a single pair ends the open repeat",
         {{100, 5}, {105, 20}, {110, 5, true}, {115, 0, true}, {125, 0}},
         5,
         0,
         {{{100, 5}, {105, 5}, {110, 5}, {115, 5}}}},
        {"no occurrence at the period", {{100, 3}, {103, 0}}, 5, 0, {}},
    };
    for (const ScanCase& c : cases) {
        RepeatRecord working;
        RepeatList repeats;
        // working must come back empty, since the scan closes any open record before it returns.
        scanCopies(c.occurrences, c.period, c.offset, working, repeats);
        EXPECT_EQ(recordsOf(repeats), c.records) << c.what;
        EXPECT_EQ(working.count(), 0u) << c.what;
    }
}

TEST(CopyScan, GathersTheOccurrencesOfTheListsKeysInPositionOrder) {
    const std::vector<KeyEntry> keyOrdered = {{2, 3}, {2, 9}, {4, 0}, {4, 6}, {4, 7}, {8, 1}, {8, 5}};
    CandidateList list;
    // Keys 8 and 2 are offered with 1 and 2 pairs; key 4 is not in the list, so its entries at 0,
    // 6 and 7 are left out.
    offerCandidate(list, 8, 1, 1, 1);
    offerCandidate(list, 2, 3, 3, 2);
    // The stale entry checks that the output is replaced, not appended to.
    std::vector<KeyOccurrence> occurrences = {{99, 99}};
    gatherOccurrences(keyOrdered, list, occurrences);
    ASSERT_EQ(occurrences.size(), 4u);
    // Each row is a position, the distance to the key's next position (0 for its last) and whether
    // the key has a single pair; key 8 at 1 and 5 and key 2 at 3 and 9 come out merged by
    // position.
    const std::uint32_t expected[][3] = {{1, 4, 1}, {3, 6, 0}, {5, 0, 1}, {9, 0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(occurrences[i].position, expected[i][0]);
        EXPECT_EQ(occurrences[i].distance, expected[i][1]);
        EXPECT_EQ(occurrences[i].singlePair, expected[i][2] == 1);
    }
}

}  // namespace
