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

// The map of `text` cut into parts of `lengths` letters (which add up to
// its length) as the search indexes them: the parts are counted out of
// order (shuffled in groups of eight, as workers end them), each into one of
// `tallies` tallies, and joined in sequence order as soon as the parts
// before them are.
DistanceHistogram mapFromCuts(const std::string& text, int k, bool softMask, const std::vector<std::uint32_t>& lengths,
                              unsigned tallyCount, std::mt19937& random, PartTally how = {}) {
    const auto length = static_cast<std::uint32_t>(text.size());
    const keycoding::CodeTable& codes = keycoding::letterCodes(softMask);
    const auto parts = static_cast<std::uint32_t>(lengths.size());
    std::vector<std::uint32_t> starts(parts + 1, 0);
    std::partial_sum(lengths.begin(), lengths.end(), starts.begin() + 1);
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
        const std::uint32_t start = starts[part];
        const std::uint32_t count = lengths[part];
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
                join.joinInPlace(*counted[joined], starts[joined]);
                addJoinedPairs(*counted[joined], tallies[random() % tallyCount]);
            } else {
                join.add(*counted[joined], starts[joined], [&](std::uint32_t distance) { tally.add(distance); });
            }
            spare.push_back(std::move(counted[joined]));
        }
    }
    return mapFromTallies(k, tallies, join.distinctKeys());
}

// The same, cut as the record pool cuts a record into parts of `partLength`
// letters: the last part holds the rest, possibly nothing.
DistanceHistogram mapFromParts(const std::string& text, int k, bool softMask, std::uint32_t partLength,
                               unsigned tallyCount, std::mt19937& random, PartTally how = {}) {
    const auto length = static_cast<std::uint32_t>(text.size());
    std::vector<std::uint32_t> lengths(length / partLength + 1, partLength);
    lengths.back() = length % partLength;
    return mapFromCuts(text, k, softMask, lengths, tallyCount, random, how);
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

// How a part of the mixes below is filled, beyond random letters.
enum class PartFill {
    Random,
    AllN,              // no window at all
    InvalidAtEnds,     // a letter that is no nucleotide first and last
    NAtEnds,           // N first and last
    OneLetter,         // A throughout, and a few letters past its end
    TwoLettersAtEnd,   // ACAC... from k - 1 letters before its end into the next part, after a G
};

// A part's length in letters: `listed` times the most a part may hold and
// still list its keys, plus `more`.
struct MixedPart {
    std::uint32_t listed;
    int more;
    PartFill fill = PartFill::Random;
};

// Parts that list their keys and parts counted per key, next to each other
// in any order, joined into one map: parts on either side of the length up
// to which a part lists its keys, parts that hold no window (empty, all N,
// shorter than a key), N and invalid letters at part ends, keys that recur
// across a part's end (found among its keys, or first seen past it), and a
// record of one part of either kind.
TEST(PartStretch, ListedAndPerKeyPartsInAnyMix) {
    using F = PartFill;
    const struct {
        const char* what;
        std::vector<MixedPart> parts;
    } mixes[] = {
        {"either side of the listed length", {{1, 1}, {1, 0}, {1, 1}, {1, -1}, {1, 0}, {1, 1}}},
        {"listed parts between parts per key", {{2, 0}, {0, 5}, {1, 1}, {0, 0}, {1, 0}, {0, 3}, {3, 0}, {0, 1}}},
        {"listed parts first", {{0, 7}, {1, 0}, {0, 2}, {4, 3}, {1, 1}}},
        {"parts without a window", {{0, 0}, {1, 0, F::AllN}, {0, 2}, {1, 1, F::AllN}, {0, 0}, {1, 1}, {0, 0}}},
        {"N and invalid letters at part ends",
         {{1, 0, F::InvalidAtEnds}, {1, 1, F::InvalidAtEnds}, {0, 9, F::InvalidAtEnds}, {1, 0, F::NAtEnds},
          {1, 1, F::NAtEnds}, {0, 2, F::NAtEnds}, {1, 0}}},
        {"keys recurring across part ends",
         {{1, 0, F::OneLetter}, {0, 4, F::OneLetter}, {1, 1, F::OneLetter}, {1, 0, F::TwoLettersAtEnd},
          {1, 1, F::TwoLettersAtEnd}, {0, 12, F::TwoLettersAtEnd}, {1, 0, F::OneLetter}, {1, 0}}},
        {"keys first seen past the first part's end", {{1, 0, F::TwoLettersAtEnd}, {1, 1, F::TwoLettersAtEnd}, {0, 3}}},
        {"keys first seen past a short first part's end", {{0, 12, F::TwoLettersAtEnd}, {1, 0}}},
        {"one listed part", {{1, 0}}},
        {"one part per key", {{1, 1}}},
        {"one empty part", {{0, 0}}},
    };
    std::mt19937 random(61);
    for (const int k : {2, 5, 8}) {
        const std::uint32_t listedUpTo = (1u << (2 * k)) * ShortKeyIndex::kListedLettersPerKey;
        for (const auto& mix : mixes) {
            std::vector<std::uint32_t> lengths;
            for (const MixedPart& part : mix.parts) {
                lengths.push_back(static_cast<std::uint32_t>(
                    std::max<std::int64_t>(0, std::int64_t{part.listed} * listedUpTo + part.more)));
            }
            std::string text = mapTestSequence(random, std::accumulate(lengths.begin(), lengths.end(), 0u));
            std::uint32_t start = 0;
            for (std::size_t i = 0; i < lengths.size(); ++i) {
                const std::uint32_t end = start + lengths[i];
                const auto fill = [&](std::uint32_t from, std::uint32_t to, auto letterAt) {
                    for (std::uint32_t at = from; at < std::min<std::uint32_t>(to, text.size()); ++at) text[at] = letterAt(at);
                };
                switch (lengths[i] == 0 ? F::Random : mix.parts[i].fill) {
                    case F::Random: break;
                    case F::AllN: fill(start, end, [](std::uint32_t) { return 'N'; }); break;
                    case F::InvalidAtEnds: text[start] = 'x'; text[end - 1] = '-'; break;
                    case F::NAtEnds: text[start] = 'N'; text[end - 1] = 'N'; break;
                    case F::OneLetter: fill(start, end + 5, [](std::uint32_t) { return 'A'; }); break;
                    case F::TwoLettersAtEnd: {
                        const auto from = static_cast<std::uint32_t>(std::max<std::int64_t>(start, std::int64_t{end} - k + 1));
                        if (from > start) text[from - 1] = 'G';
                        fill(from, end + k, [&](std::uint32_t at) { return (at - from) % 2 == 0 ? 'A' : 'C'; });
                        break;
                    }
                }
                start = end;
            }
            std::ostringstream console;
            const bool softMask = random() % 2 == 0;
            const DistanceHistogram expected =
                computeRepeatMap(text.data(), static_cast<std::uint32_t>(text.size()), k, console, softMask, 1);
            for (const bool pairsAfterJoin : {false, true}) {
                const DistanceHistogram found = mapFromCuts(text, k, softMask, lengths, 2, random, {pairsAfterJoin});
                const std::string where = std::string(mix.what) + ", k=" + std::to_string(k) +
                                          (pairsAfterJoin ? ", pairs after the join" : "");
                EXPECT_EQ(found.size, expected.size) << where;
                EXPECT_EQ(countsOf(found), countsOf(expected)) << where;
            }
        }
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
