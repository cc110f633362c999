/*
 * Checks that mapShortKeysInStretches, which cuts the sequence into stretches spread over threads,
 * gives the same histogram, size and console text as a one-thread computeRepeatMap. Random
 * sequences, edge cases, distances past a million letters and long runs of invalid letters are
 * mapped both ways and compared through expectSame. The last test checks that computeRepeatMap
 * itself agrees on four threads and on one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "detect/key_coding.h"
#include "repeatmap/repeat_map_histogram.h"
#include "repeatmap/short_key_map.h"
#include "map_test_sequence.h"

namespace {

struct MapAndConsole {
    std::vector<std::uint32_t> counts;
    std::uint32_t size = 0;
    std::string console;
};

// The single pass over the whole sequence.
MapAndConsole inOnePass(const std::string& text, int k, bool softMask) {
    std::ostringstream console;
    const DistanceHistogram map =
        computeRepeatMap(text.data(), static_cast<std::uint32_t>(text.size()), k, console, softMask, 1);
    return {{map.counts.begin(), map.counts.end()}, map.size, console.str()};
}

MapAndConsole inStretches(const std::string& text, int k, bool softMask, unsigned threads, unsigned stretches) {
    std::ostringstream console;
    // Here the letter coding is picked from softMask, whereas computeRepeatMap takes the flag
    // itself.
    const DistanceHistogram map = mapShortKeysInStretches(text.data(), static_cast<std::uint32_t>(text.size()), k,
                                                          keycoding::letterCodes(softMask), console, threads,
                                                          stretches);
    EXPECT_EQ(map.keyLength, k);
    return {{map.counts.begin(), map.counts.end()}, map.size, console.str()};
}

void expectSame(const MapAndConsole& found, const MapAndConsole& expected, const std::string& what) {
    EXPECT_EQ(found.size, expected.size) << what;
    EXPECT_EQ(found.counts, expected.counts) << what;
    // Where the messages part, not a diff of megabytes of them.
    if (found.console != expected.console) {
        // The four-iterator mismatch stops at the shorter string, so when one console is a prefix
        // of the other, the length of the prefix is reported.
        const auto where = std::mismatch(found.console.begin(), found.console.end(), expected.console.begin(),
                                         expected.console.end());
        ADD_FAILURE() << what << ": the messages differ from byte " << (where.first - found.console.begin())
                      << " on (" << found.console.size() << " bytes against " << expected.console.size() << ")";
    }
}

TEST(ShortKeyMap, EqualsTheSinglePassForAnyCutOfTheSequence) {
    std::mt19937 random(31);
    for (int round = 0; round < 120; ++round) {
        const std::string text = mapTestSequence(random, random() % 3000);
        const int k = 1 + static_cast<int>(random() % 8);
        const bool softMask = random() % 3 == 0;
        const MapAndConsole expected = inOnePass(text, k, softMask);
        // One stretch is the whole sequence; 2, 3 and 7 move the cuts, and 7 gives more stretches
        // than threads.
        for (const unsigned stretches : {1u, 2u, 3u, 7u}) {
            expectSame(inStretches(text, k, softMask, 3, stretches), expected,
                       "round " + std::to_string(round) + " k=" + std::to_string(k) + " stretches " +
                           std::to_string(stretches));
        }
    }
}

TEST(ShortKeyMap, EdgeSequences) {
    // Covers empty, a single letter, shorter than k, all N, an N between keys, and 30 invalid
    // letters that each give a message but no key.
    const std::string texts[] = {"", "A", "ACGT", std::string(40, 'N'), "ACGTNACGT", std::string(30, 'x')};
    for (const std::string& text : texts) {
        for (const int k : {1, 4, 8}) {
            // Also more stretches than letters: each letter is a stretch.
            for (const unsigned stretches : {4u, 50u}) {
                expectSame(inStretches(text, k, false, 4, stretches), inOnePass(text, k, false),
                           text + " k=" + std::to_string(k) + " stretches " + std::to_string(stretches));
            }
        }
    }
}

// Distances of a million letters and more are listed apart from the
// stretch's counters; a key may skip whole stretches.
TEST(ShortKeyMap, LongDistancesAndKeysThatSkipStretches) {
    std::string text(3500000, 'N');
    // For k=4 and k=8 alike, the ACGTTGCA copies at 10, 1200000, 1200300 and 3400000 give
    // distances 1199990, 300 and 2199700, so there are 2199701 slots; GGGGCCCC shares no key with
    // them.
    for (const std::uint32_t at : {10u, 1200000u, 1200300u, 3400000u}) text.replace(at, 8, "ACGTTGCA");
    text.replace(2000000, 8, "GGGGCCCC");
    for (const int k : {4, 8}) {
        const MapAndConsole expected = inOnePass(text, k, false);
        ASSERT_GT(expected.size, 2000000u);
        expectSame(inStretches(text, k, false, 4, 7), expected, "k=" + std::to_string(k));
    }
}

// More invalid letters than a stretch lists: their messages still come out
// in order, each once.
TEST(ShortKeyMap, ManyInvalidLettersKeepTheirOrder) {
    std::mt19937 random(8);
    std::string text = mapTestSequence(random, 300000);
    // Adding 'a' - 'A' moves every letter from 100000 to 249999 to lower case, so with soft
    // masking off each is reported, in position order.
    for (std::uint32_t i = 100000; i < 250000; ++i) text[i] = static_cast<char>(text[i] + ('a' - 'A'));
    const MapAndConsole expected = inOnePass(text, 8, false);
    // Two threads with two stretches, and three with five, cut the run of messages at different
    // points.
    expectSame(inStretches(text, 8, false, 2, 2), expected, "two stretches");
    expectSame(inStretches(text, 8, false, 3, 5), expected, "five stretches");
}

// The repeat map itself uses the stretches for a long sequence with more
// than one thread.
TEST(ShortKeyMap, RepeatMapOnThreadsEqualsOneThread) {
    std::mt19937 random(12);
    const std::string text = mapTestSequence(random, 9000000);
    std::ostringstream oneConsole;
    std::ostringstream manyConsole;
    const auto length = static_cast<std::uint32_t>(text.size());
    const DistanceHistogram one = computeRepeatMap(text.data(), length, 8, oneConsole, false, 1);
    const DistanceHistogram many = computeRepeatMap(text.data(), length, 8, manyConsole, false, 4);
    EXPECT_EQ(many.size, one.size);
    EXPECT_TRUE(std::equal(one.counts.begin(), one.counts.end(), many.counts.begin(), many.counts.end()));
    // The console must match byte for byte, so the messages from all threads come out in
    // single-pass order.
    EXPECT_EQ(manyConsole.str(), oneConsole.str());
}

}  // namespace
