// A soft-masked sequence: with the soft-masked coding, lower-case a, c, g, t
// and n count exactly as their upper-case letters in the key table, the
// search and the repeat map, and no letter of them is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <sstream>
#include <string>

#include "detect/find_repeats.h"
#include "detect/repeat_map_histogram.h"
#include "detect_test_util.h"

namespace {

using detecttest::recordsOf;

std::string upper(std::string letters) {
    for (char& c : letters) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return letters;
}

// Letters with planted repeats and N runs, of which stretches are in lower
// case, as a soft-masked genome has its repeats.
std::string softMaskedLetters(std::mt19937& random, std::uint32_t length) {
    std::string letters(length, 'A');
    for (char& c : letters) c = "ACGT"[random() % 4];
    for (int repeats = 0; repeats < 8; ++repeats) {
        const std::uint32_t unit = 1 + random() % 24;
        const std::uint32_t at = random() % length;
        const std::uint32_t end = std::min<std::uint32_t>(length, at + unit * (3 + random() % 20));
        for (std::uint32_t i = at + unit; i < end; ++i) letters[i] = letters[i - unit];
    }
    for (int runs = 0; runs < 3; ++runs) {
        const std::uint32_t at = random() % length;
        std::fill_n(letters.begin() + at, std::min<std::uint32_t>(length - at, 1 + random() % 10), 'N');
    }
    for (int masked = 0; masked < 12; ++masked) {
        const std::uint32_t at = random() % length;
        const std::uint32_t end = std::min<std::uint32_t>(length, at + 1 + random() % 200);
        for (std::uint32_t i = at; i < end; ++i)
            letters[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(letters[i])));
    }
    return letters;
}

TEST(SoftMaskedCoding, KeyTableOfLowerCaseEqualsThatOfUpperCase) {
    std::string messages;
    const KeyTable soft = buildKeyTable("acGTnacgt", 9, 2, messages, keycoding::kSoftMaskedLetterCode);
    const KeyTable plain = buildKeyTable("ACGTNACGT", 9, 2, messages);
    EXPECT_EQ(messages, "");
    ASSERT_EQ(soft.count, plain.count);
    EXPECT_TRUE(std::equal(soft.items().begin(), soft.items().end(), plain.items().begin()));
    // n breaks the windows: AC, CG, GT before it, AC, CG, GT after it.
    EXPECT_EQ(soft.count, 6u);

    // Other bytes are still reported and counted as A.
    buildKeyTable("aXc", 3, 1, messages, keycoding::kSoftMaskedLetterCode);
    EXPECT_EQ(messages, "\n\tInvalid letter (in: data string)1!");
}

TEST(SoftMaskedCoding, SearchFindsTheRepeatsOfTheUpperCaseFormWithoutAMessage) {
    std::mt19937 random(7);
    std::uint32_t recordsFound = 0;
    for (int round = 0; round < 40; ++round) {
        const std::string letters = softMaskedLetters(random, 200 + random() % 3000);
        const std::string upperLetters = upper(letters);
        SearchSettings settings;
        settings.keyLength = 2 + static_cast<int>(random() % 11);
        settings.peakFilter = 3 + random() % 20;
        settings.partLength = static_cast<std::uint32_t>(letters.size());
        const auto count = static_cast<std::uint32_t>(letters.size());

        std::string plainMessages;
        const RepeatList expected = findRepeatsInPart(upperLetters.data(), count, 100, settings, plainMessages);
        settings.softMask = true;
        std::string softMessages;
        const RepeatList found = findRepeatsInPart(letters.data(), count, 100, settings, softMessages);
        EXPECT_EQ(recordsOf(found), recordsOf(expected)) << "round " << round;
        EXPECT_EQ(softMessages, "") << "round " << round;
        recordsFound += found.count();
    }
    EXPECT_GT(recordsFound, 40u);  // the planted repeats are found
}

TEST(SoftMaskedCoding, RepeatMapEqualsThatOfTheUpperCaseFormWithoutAMessage) {
    std::mt19937 random(11);
    const std::string letters = softMaskedLetters(random, 20000);
    const std::string upperLetters = upper(letters);
    const auto count = static_cast<std::uint32_t>(letters.size());
    // Up to 8 letters a table of last positions, above that keys in chunks.
    for (const int k : {4, 8, 12, 16}) {
        std::ostringstream plainConsole;
        const DistanceHistogram expected = computeRepeatMap(upperLetters.data(), count, k, plainConsole);
        std::ostringstream softConsole;
        const DistanceHistogram soft = computeRepeatMap(letters.data(), count, k, softConsole, true);
        EXPECT_EQ(soft.counts, expected.counts) << "k=" << k;
        EXPECT_EQ(softConsole.str(), "") << "k=" << k;
        const DistanceHistogram chunked =
            computeRepeatMapInChunks(letters.data(), count, k, softConsole, 1000, true);
        EXPECT_EQ(chunked.counts, expected.counts) << "k=" << k;
        EXPECT_EQ(softConsole.str(), "") << "k=" << k;

        // Without the soft-masked coding each lower-case letter is reported.
        std::ostringstream strictConsole;
        computeRepeatMap(letters.data(), count, k, strictConsole);
        EXPECT_NE(strictConsole.str().find("\n\tInvalid letter (in: data string)"), std::string::npos);
    }
}

}  // namespace
