// A soft-masked sequence: with the soft-masked coding, lower-case a, c, g, t
// and n count exactly as their upper-case letters in the key table and the
// search, and no letter of them is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <sstream>
#include <string>

#include "detect/find_repeats.h"
#include "detect_test_util.h"

namespace {

using detecttest::recordsOf;
using detecttest::softMaskedLetters;
using detecttest::upper;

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

}  // namespace
