// The repeat map counted from the search's own part indexes (each part a
// stretch, tallied in any order and joined in sequence order) against the
// single pass over the whole sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "detect/key_coding.h"
#include "detect/short_key_index.h"
#include "repeatmap/distance_tally.h"
#include "repeatmap/invalid_letters.h"
#include "repeatmap/part_stretch.h"
#include "repeatmap/repeat_map_histogram.h"
#include "repeatmap/stretch_join.h"
#include "map_test_sequence.h"

namespace {

std::vector<std::uint32_t> countsOf(const DistanceHistogram& map) { return {map.counts.begin(), map.counts.end()}; }

// How the parts are joined and tallied.
struct PartTally {
    bool pairsAfterJoin = false;  // the join leaves its pairs in place, counted afterwards
    std::uint32_t longest = 0xFFFFFFFFu;  // the longest distance the tallies count
};

// The map of `text` cut into parts of `partLength` letters as the search
// indexes them: the parts are counted out of order (shuffled in groups of
// eight, as workers end them), each into one of `tallies` tallies, and
// joined in sequence order as soon as the parts before them are.
DistanceHistogram mapFromParts(const std::string& text, int k, bool softMask, std::uint32_t partLength,
                               unsigned tallyCount, std::mt19937& random, PartTally how = {}) {
    const auto length = static_cast<std::uint32_t>(text.size());
    const keycoding::CodeTable& codes = keycoding::letterCodes(softMask);
    // As the record pool cuts a record: the last part holds the rest, possibly nothing.
    const std::uint32_t parts = length / partLength + 1;
    std::vector<std::uint32_t> order(parts);
    std::iota(order.begin(), order.end(), 0u);
    for (std::uint32_t group = 0; group < parts; group += 8) {
        std::shuffle(order.begin() + group, order.begin() + std::min(parts, group + 8), random);
    }

    std::vector<std::unique_ptr<KeyEnds>> counted(parts);
    std::vector<std::unique_ptr<KeyEnds>> spare;
    std::vector<DistanceTally> tallies(tallyCount, DistanceTally(how.longest));
    StretchJoin join(k);
    std::uint32_t joined = 0;
    ShortKeyIndex index;
    index.keepFirstPositions(true);
    for (const std::uint32_t part : order) {
        const std::uint32_t start = part * partLength;
        const std::uint32_t count = part + 1 == parts ? length % partLength : partLength;
        std::string messages;
        index.build(text.data() + start, count, k, codes, messages);
        DistanceTally& tally = tallies[part % tallyCount];
        // Tables of parts joined are used again, as the pool does.
        if (spare.empty()) spare.push_back(std::make_unique<KeyEnds>());
        counted[part] = std::move(spare.back());
        spare.pop_back();
        addPartStretch(index, text.data(), length, start, count, codes, *counted[part], tally);
        for (; joined < parts && counted[joined] != nullptr; ++joined) {
            if (how.pairsAfterJoin) {
                join.joinInPlace(*counted[joined], joined * partLength);
                addJoinedPairs(*counted[joined], tallies[random() % tallyCount]);
            } else {
                join.add(*counted[joined], joined * partLength, [&](std::uint32_t distance) { tally.add(distance); });
            }
            spare.push_back(std::move(counted[joined]));
        }
    }
    return mapFromTallies(k, tallies, join.distinctKeys());
}

// The single pass, and the map from parts of each length, of `text`.
void expectSameMapFromParts(const std::string& text, int k, bool softMask,
                            std::initializer_list<std::uint32_t> partLengths, std::mt19937& random,
                            const std::string& what) {
    std::ostringstream console;
    const DistanceHistogram expected =
        computeRepeatMap(text.data(), static_cast<std::uint32_t>(text.size()), k, console, softMask, 1);
    for (const std::uint32_t partLength : partLengths) {
        for (const bool pairsAfterJoin : {false, true}) {
            const DistanceHistogram found =
                mapFromParts(text, k, softMask, partLength, 1 + random() % 3, random, {pairsAfterJoin});
            const std::string where = what + " k=" + std::to_string(k) + " parts of " + std::to_string(partLength) +
                                      (pairsAfterJoin ? ", pairs after the join" : "");
            EXPECT_EQ(found.size, expected.size) << where;
            EXPECT_EQ(found.keyLength, k) << where;
            EXPECT_EQ(countsOf(found), countsOf(expected)) << where;
        }
    }
}

TEST(PartStretch, MapFromThePartsEqualsTheSinglePass) {
    std::mt19937 random(57);
    for (int round = 0; round < 60; ++round) {
        const std::string text = mapTestSequence(random, random() % 3000);
        const int k = 1 + static_cast<int>(random() % keycoding::kShortKeyMaxLength);
        const bool softMask = random() % 3 == 0;
        // Parts of a few keys, of hundreds of letters, and one part holding everything.
        expectSameMapFromParts(text, k, softMask, {29u, 613u, 100000u}, random, "round " + std::to_string(round));
        // Parts shorter than a key: each of its windows reaches into the parts after it.
        expectSameMapFromParts(text.substr(0, 120), k, softMask, {1u, 3u, 7u}, random,
                               "start of round " + std::to_string(round));
    }
}

TEST(PartStretch, EdgeSequences) {
    std::mt19937 random(3);
    const std::string texts[] = {"", "A", "ACGT", std::string(40, 'N'), "ACGTNACGT", std::string(30, 'x'),
                                 std::string(300, 'A')};
    for (const std::string& text : texts) {
        for (const int k : {1, 4, 8}) expectSameMapFromParts(text, k, false, {1u, 2u, 8u, 100u}, random, text.substr(0, 12));
    }
}

// Pairs a million letters apart and more are listed apart from a tally's
// counters, and a key may skip whole parts.
TEST(PartStretch, LongDistancesAndKeysThatSkipParts) {
    std::string text(3500000, 'N');
    for (const std::uint32_t at : {10u, 1200000u, 1200300u, 3400000u}) text.replace(at, 8, "ACGTTGCA");
    text.replace(2000000, 8, "GGGGCCCC");
    std::mt19937 random(5);
    for (const int k : {4, 8}) expectSameMapFromParts(text, k, false, {300000u, 1000000u}, random, "long");
}

// Tallies that count the distances up to a longest one give the map's
// counters that far, and its size still that of the whole map: the pairs
// beyond (inside parts, across them, a million letters apart and more) only
// tell how far it reaches.
TEST(PartStretch, CountersCutAfterTheLongestDistanceCounted) {
    std::string text(2600000, 'N');
    std::mt19937 random(8);
    for (std::uint32_t at = 0; at < 400000; ++at) text[at] = "ACGT"[random() % 4];
    for (const std::uint32_t at : {500000u, 2550000u}) text.replace(at, 8, "ACGTTGCA");
    for (const std::uint32_t at : {1200000u, 1900000u}) text.replace(at, 8, "GATTACAG");
    std::ostringstream console;
    const auto length = static_cast<std::uint32_t>(text.size());
    const DistanceHistogram whole = computeRepeatMap(text.data(), length, 6, console, false, 1);
    ASSERT_GT(whole.size, 2000000u);
    for (const std::uint32_t longest : {0u, 1u, 999u, 1048575u, 1048576u, 1200000u, 2000000u, 3000000u}) {
        for (const bool pairsAfterJoin : {false, true}) {
            for (const std::uint32_t partLength : {4096u, 300000u, 1000000u}) {
                const std::string where = "longest " + std::to_string(longest) + ", parts of " +
                                          std::to_string(partLength) + (pairsAfterJoin ? ", pairs after the join" : "");
                const DistanceHistogram found =
                    mapFromParts(text, 6, false, partLength, 3, random, {pairsAfterJoin, longest});
                EXPECT_EQ(found.size, whole.size) << where;
                const std::size_t kept = std::min<std::size_t>(whole.size, std::size_t{longest} + 1);
                std::vector<std::uint32_t> expected(whole.counts.begin(), whole.counts.begin() + kept);
                EXPECT_EQ(countsOf(found), expected) << where;
            }
        }
    }
}

// In a run of one letter every part border adds a pair at distance 1 in the
// join, whose counters are bytes: hundreds of borders pass 255.
TEST(PartStretch, JoinCountersPastAByte) {
    std::mt19937 random(9);
    const std::string text = "ACGT" + std::string(60000, 'T') + "GCA";
    for (const int k : {1, 4, 8}) expectSameMapFromParts(text, k, false, {100u, 37u}, random, "run");
}

// The messages of the spans that hold the invalid letters are those of the
// whole sequence.
TEST(PartStretch, InvalidLetterMessagesOfTheirSpansAlone) {
    std::mt19937 random(21);
    std::string text(2000000, 'A');
    for (char& c : text) c = "ACGT"[random() % 4];
    for (const std::uint32_t at : {5u, 300000u, 300001u, 1048575u, 1048576u, 1999999u}) text[at] = 'x';
    for (std::uint32_t i = 700000; i < 760000; ++i) text[i] = 'a';
    const auto length = static_cast<std::uint32_t>(text.size());
    std::ostringstream whole;
    writeInvalidLetterMessages(text.data(), length, keycoding::letterCodes(false), whole, 3);
    const std::vector<LetterSpan> spans{{0, 10}, {299990, 300500}, {690000, 1100000}, {1999000, 2000000}};
    for (const unsigned threads : {1u, 4u}) {
        std::ostringstream chosen;
        writeInvalidLetterMessages(text.data(), spans, keycoding::letterCodes(false), chosen, threads);
        EXPECT_EQ(chosen.str(), whole.str()) << threads << " threads";
    }
}

}  // namespace
