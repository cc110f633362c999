/*
 * Checks how the key candidates of one period are ranked and thinned. offerCandidate keeps each
 * list in rank order and, as the eleven-offer case shows, holds ten at most. ranksAhead and
 * intervalsDisjoint give the order and overlap rules that filterCandidates uses to leave keys
 * whose stretches do not overlap. CandidateCollector builds one such list per period from
 * key-ordered entries and clears its lists before each new use.
 */
#include <gtest/gtest.h>

#include <vector>

#include "detect/candidate_list.h"
#include "detect/period_candidates.h"

namespace {

struct Offer {
    std::uint32_t pairCount;
    std::uint32_t firstPosition;
};

// Each offer gets its own key (its place in the order of offers) and a last
// position 5 past its first.
CandidateList listOf(const std::vector<Offer>& offers) {
    CandidateList list;
    std::uint32_t key = 0;
    for (const Offer& o : offers) offerCandidate(list, key++, o.firstPosition, o.firstPosition + 5, o.pairCount);
    return list;
}

// Gives (pairCount, firstPosition) of each filled slot, so one order check shows both ranking
// keys.
std::vector<std::pair<std::uint32_t, std::uint32_t>> ranked(const CandidateList& list) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> result;
    for (std::uint32_t g = 0; g < list.count; ++g)
        result.emplace_back(list.slots[g].pairCount, list.slots[g].firstPosition);
    return result;
}

TEST(CandidateList, OffersEndInRankOrder) {
    // More pairs rank first; of the two offers with 5 pairs, the one first seen at 10 goes ahead
    // of the one at 90, whatever the order they were offered in.
    const CandidateList list = listOf({{3, 40}, {5, 90}, {5, 10}, {1, 0}});
    EXPECT_EQ(ranked(list), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{5, 10}, {5, 90}, {3, 40}, {1, 0}}));
    EXPECT_EQ(list.slots[0], (Candidate{10, 15, 2, 5}));

    std::vector<Offer> eleven;
    // Eleven offers with 1 to 11 pairs go into ten slots; the one-pair offer ranks last and is
    // left out, so slot g holds 11 - g pairs.
    for (std::uint32_t pairs = 1; pairs <= 11; ++pairs) eleven.push_back({pairs, 100 - pairs});
    const CandidateList full = listOf(eleven);
    ASSERT_EQ(full.count, 10u);
    for (std::uint32_t g = 0; g < 10; ++g) EXPECT_EQ(full.slots[g].pairCount, 11 - g);
}

TEST(CandidateList, RankAndIntervalRules) {
    const Candidate few{0, 9, 1, 3};
    const Candidate many{50, 60, 2, 4};
    const Candidate manyEarlier{20, 30, 3, 4};
    // ranksAhead(a, b) is true when b has more pairs, or as many pairs and an earlier first
    // position (many at 50 against manyEarlier at 20); it is false for a candidate against itself.
    EXPECT_TRUE(ranksAhead(few, many));
    EXPECT_FALSE(ranksAhead(many, few));
    EXPECT_TRUE(ranksAhead(many, manyEarlier));
    EXPECT_FALSE(ranksAhead(many, many));

    const auto interval = [](std::uint32_t first, std::uint32_t last) { return Candidate{first, last, 0, 3}; };
    // Sharing just one end point counts as disjoint, in either argument order; any longer overlap
    // does not.
    EXPECT_FALSE(intervalsDisjoint(interval(0, 12), interval(1, 11)));
    EXPECT_TRUE(intervalsDisjoint(interval(0, 10), interval(10, 20)));  // touching only
    EXPECT_TRUE(intervalsDisjoint(interval(10, 20), interval(0, 10)));
    EXPECT_FALSE(intervalsDisjoint(interval(5, 15), interval(0, 10)));
}

TEST(CandidateList, FilterKeepsOneKeyPerStretch) {
    struct Case {
        std::vector<Candidate> offered;  // firstPosition, lastPosition, key, pairCount
        std::vector<std::uint32_t> keptKeys;
    };
    // In the fourth case, key 2 overlaps key 1 and goes, key 3 only touches key 1 and stays, key 4
    // overlaps key 3 and goes, and key 5 touches key 3 and stays; an empty list stays empty.
    const Case cases[] = {
        {{{0, 12, 1, 9}, {1, 11, 2, 8}}, {1}},             // overlap: the second goes
        {{{0, 10, 1, 9}, {10, 20, 2, 8}}, {1, 2}},         // touching: both stay
        {{{0, 10, 1, 2}, {50, 60, 2, 1}}, {1}},            // best has 2 pairs: it alone stays
        {{{0, 10, 1, 9}, {5, 8, 2, 7}, {10, 30, 3, 6}, {25, 40, 4, 5}, {40, 50, 5, 4}}, {1, 3, 5}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        CandidateList list;
        for (const Candidate& o : c.offered) offerCandidate(list, o.key, o.firstPosition, o.lastPosition, o.pairCount);
        filterCandidates(list);
        std::vector<std::uint32_t> kept;
        for (std::uint32_t g = 0; g < list.count; ++g) kept.push_back(list.slots[g].key);
        EXPECT_EQ(kept, c.keptKeys);
        // Slots past the kept count must be reset to an empty Candidate rather than keep the
        // dropped candidates.
        for (std::uint32_t g = list.count; g < list.slots.size(); ++g) EXPECT_EQ(list.slots[g], Candidate{});
    }
}

TEST(CandidateCollector, RanksTheKeysOfEachPeriodIncludingTheGreatestKey) {
    // Key-ordered entries: key 1 recurs at 4 twice (0, 4, 8) and then at 2;
    // key 3 at 2 (20, 22); key 7, the greatest, at 4 three times.
    const std::vector<KeyEntry> entries = {{1, 0},  {1, 4},  {1, 8},  {1, 10}, {3, 20},
                                           {3, 22}, {7, 30}, {7, 34}, {7, 38}, {7, 42}};
    const std::vector<std::uint32_t> periods = {2, 4, 9};
    CandidateCollector collector;
    const auto& lists = collector.collect(entries, periods);
    // For period 2, keys 1 and 3 each have one pair, at 8 and at 20; they tie on pairs, so the
    // earlier first position leads. For period 4, key 7 has three pairs from 30 to 38 and leads
    // key 1's two pairs from 0 to 4. No key recurs at 9.
    ASSERT_EQ(lists.size(), 3u);
    ASSERT_EQ(lists[0].count, 2u);
    EXPECT_EQ(lists[0].slots[0], (Candidate{8, 8, 1, 1}));
    EXPECT_EQ(lists[0].slots[1], (Candidate{20, 20, 3, 1}));
    ASSERT_EQ(lists[1].count, 2u);
    EXPECT_EQ(lists[1].slots[0], (Candidate{30, 38, 7, 3}));
    EXPECT_EQ(lists[1].slots[1], (Candidate{0, 4, 1, 2}));
    EXPECT_EQ(lists[2].count, 0u);

    // A second use starts from clean lists.
    const auto& again = collector.collect(std::vector<KeyEntry>{{5, 0}, {5, 9}}, periods);
    // Key 5 recurs only at distance 9 (from 0 to 9), so the lists for 2 and 4 must be empty rather
    // than keep the first call's candidates.
    EXPECT_EQ(again[0].count, 0u);
    EXPECT_EQ(again[1].count, 0u);
    ASSERT_EQ(again[2].count, 1u);
    EXPECT_EQ(again[2].slots[0], (Candidate{0, 0, 5, 1}));
}

}  // namespace
