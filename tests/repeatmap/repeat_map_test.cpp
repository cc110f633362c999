/*
 * Checks computeRepeatMap and computeRepeatMapInChunks against worked histograms and against a
 * reference built in the test. Each window of k letters adds one at the distance back to the last
 * window with the same key, and slot 0 holds the number of distinct keys. An N breaks windows, but
 * positions keep counting across it. The reference replays that rule with a std::map of last
 * positions, and the single call and two chunk sizes must all match it.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "repeatmap/repeat_map_histogram.h"

namespace {

// Sends messages to a local stream, which is copied out only when a console pointer is given.
DistanceHistogram mapOf(const std::string& text, int keyLength, std::string* console = nullptr) {
    std::ostringstream out;
    DistanceHistogram map = computeRepeatMap(text.data(), static_cast<std::uint32_t>(text.size()), keyLength, out);
    if (console) *console = out.str();
    return map;
}

TEST(RepeatMap, WorkedExamples) {
    struct Case {
        std::string text;
        int keyLength;
        std::vector<std::uint32_t> counts;
    };
    // ACGTACGTACGT with k=4 has nine windows and four distinct keys, and windows 4 to 8 each meet
    // their key 4 back, giving {4,0,0,0,5}; CACAxCA reads as CACAACA, where CA at 0, 2 and 5 gives
    // distances 2 and 3, and AC at 1 and 4 gives 3.
    const Case cases[] = {
        {"ACGTACGTACGT", 4, {4, 0, 0, 0, 5}},
        {std::string(20, 'A'), 8, {1, 12}},
        // Equal keys on both sides of an N count their distance across it.
        {"ACGTNNACGT", 4, {1, 0, 0, 0, 0, 0, 1}},
        {"ACGTACGTNACGTACGT", 9, {0}},  // no window of 9 letters: empty
        {std::string(20, 'A'), 9, {1, 11}},
        {"CACAxCA", 2, {3, 0, 1, 2}},  // x counts as A
    };
    for (const Case& c : cases) {
        const DistanceHistogram map = mapOf(c.text, c.keyLength);
        // A lone 0 stands for an empty histogram, since a map without keys has not even slot 0.
        const std::vector<std::uint32_t> expected = c.counts == std::vector<std::uint32_t>{0} ? std::vector<std::uint32_t>{} : c.counts;
        EXPECT_EQ(std::vector<std::uint32_t>(map.counts.begin(), map.counts.end()), expected) << c.text << " k=" << c.keyLength;
        EXPECT_EQ(map.size, expected.size());
        EXPECT_EQ(map.keyLength, c.keyLength);
    }
}

TEST(RepeatMap, NoKeyGivesAnEmptyMapAndMessagesCarryTheirIndex) {
    for (const int k : {4, 12}) {
        std::string console;
        // The NN pair splits the text into runs of three and two letters, so neither k finds a
        // window, yet the x at index 2 is still reported once.
        const DistanceHistogram map = mapOf("ACxNNAC", k, &console);
        EXPECT_EQ(map.size, 0u);
        EXPECT_TRUE(map.counts.empty());
        EXPECT_EQ(console, "\n\tInvalid letter (in: data string)2!");
    }
    std::string console;
    // Each invalid letter gets its own message in position order, though no key of 20 letters
    // fits.
    mapOf("AAaAAgA", 20, &console);
    EXPECT_EQ(console, "\n\tInvalid letter (in: data string)2!\n\tInvalid letter (in: data string)5!");
    EXPECT_EQ(mapOf("", 8).size, 0u);
}

// Against a map from each key to its last position, on random sequences with
// N runs, for key lengths on both sides of 8, in one piece and in chunks, and
// a sequence whose keys nearly all fall in one bucket of their first letters.
TEST(RepeatMap, EqualsTheLastPositionRule) {
    std::mt19937 random(5);
    std::vector<std::string> texts;
    for (const std::uint32_t length : {3000u, 40000u}) {
        std::string text(length, 'A');
        // Most picks take only ACGT; now and then the pick spans all eight entries, which brings
        // in N and breaks windows.
        for (char& c : text) c = "ACGTNAAC"[random() % (random() % 50 == 0 ? 8 : 4)];
        texts.push_back(text);
    }
    std::string mostlyA(150000, 'A');
    for (int i = 0; i < 3000; ++i) mostlyA[random() % mostlyA.size()] = "CGT"[random() % 3];
    texts.push_back(mostlyA);

    for (const std::string& text : texts) {
        for (const int k : {1, 3, 8, 9, 11, 13, 16}) {
            std::map<std::uint32_t, std::uint32_t> lastPosition;
            std::vector<std::uint32_t> expected;
            std::uint32_t key = 0;
            int run = 0;
            // Two bits per letter, so k=3 gives 63; at k=16 a shift by 32 would be undefined, so
            // all 32 bits are kept.
            const std::uint32_t mask = k == 16 ? 0xFFFFFFFFu : (1u << (2 * k)) - 1;
            for (std::uint32_t j = 0; j < text.size(); ++j) {
                // An N only resets run; the k letters needed before the next window shift every
                // stale bit out of key.
                if (text[j] == 'N') {
                    run = 0;
                    continue;
                }
                key = (key * 4 + static_cast<std::uint32_t>(std::string("ACGT").find(text[j]))) & mask;
                if (++run < k) continue;
                // Windows are placed by their first letter: with k=8, the window ending at j=7
                // starts at 0.
                const std::uint32_t position = j + 1 - k;
                if (const auto found = lastPosition.find(key); found != lastPosition.end()) {
                    const std::uint32_t distance = position - found->second;
                    if (distance >= expected.size()) expected.resize(distance + 1);
                    ++expected[distance];
                }
                lastPosition[key] = position;
            }
            // Slot 0 exists only when some window was complete, which matches the empty map of a
            // sequence without keys.
            if (!lastPosition.empty()) {
                if (expected.empty()) expected.resize(1);
                expected[0] += static_cast<std::uint32_t>(lastPosition.size());
            }
            const DistanceHistogram map = mapOf(text, k);
            ASSERT_EQ(std::vector<std::uint32_t>(map.counts.begin(), map.counts.end()), expected) << "length " << text.size() << " k=" << k;
            ASSERT_EQ(map.size, expected.size());
            for (const std::uint32_t chunk : {700u, 20000u}) {
                std::ostringstream console;
                const DistanceHistogram chunked = computeRepeatMapInChunks(
                    text.data(), static_cast<std::uint32_t>(text.size()), k, console, chunk);
                ASSERT_EQ(std::vector<std::uint32_t>(chunked.counts.begin(), chunked.counts.end()), expected) << "length " << text.size() << " k=" << k << " chunk " << chunk;
                ASSERT_EQ(chunked.size, expected.size());
            }
        }
    }
}

}  // namespace
