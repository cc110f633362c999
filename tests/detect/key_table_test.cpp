/*
 * Tests of building the table of k-letter keys: a window of k valid letters packs into a key of
 * two bits per letter, with A, C, G, T as 0 to 3; windows over N are left out; invalid letters are
 * reported by index and counted as A; the key length is cut to 1..16; and a table can be rebuilt
 * in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detect_test_util.h"
#include "detect/key_table.h"

namespace {

using detecttest::entriesOf;

struct KeyCase {
    const char* letters;
    int keyLength;
    std::vector<KeyEntry> expected;
};

TEST(KeyTable, PacksWindowsOfKLettersAndSkipsWindowsOverN) {
    const std::string sixteenT(16, 'T');
    // Worked keys: ACGT with k=2 gives AC = 0·4+1 = 1, CG = 1·4+2 = 6 and GT = 2·4+3 = 11; with
    // k=4 it gives 0·64+1·16+2·4+3 = 27; sixteen T fill all 32 bits.
    const KeyCase cases[] = {
        {"ACGT", 2, {{1, 0}, {6, 1}, {11, 2}}},
        {"ACGT", 4, {{27, 0}}},
        {"ACNGT", 2, {{1, 0}, {11, 3}}},
        {sixteenT.c_str(), 16, {{4294967295u, 0}}},
        {"ACG", 4, {}},  // k - 1 letters
        {"NNNN", 1, {}},
        {"", 3, {}},
        {"GAN", 1, {{2, 0}, {0, 1}}},
        // The key keeps rolling across an N: the window after it holds only new letters.
        {"TTNACA", 2, {{15, 0}, {1, 3}, {4, 4}}},
    };
    for (const KeyCase& c : cases) {
        std::string messages;
        const KeyTable table = buildKeyTable(c.letters, static_cast<std::uint32_t>(std::string(c.letters).size()),
                                             c.keyLength, messages);
        EXPECT_EQ(entriesOf(table), c.expected) << c.letters << " k=" << c.keyLength;
        EXPECT_FALSE(table.sortedByKey);
        EXPECT_EQ(messages, "");
    }
}

TEST(KeyTable, ReportsInvalidLetterWithItsIndexAndCountsItAsA) {
    std::string messages;
    const KeyTable table = buildKeyTable("AAaAA", 5, 5, messages);
    EXPECT_EQ(messages, "\n\tInvalid letter (in: data string)2!");
    EXPECT_EQ(entriesOf(table), (std::vector<KeyEntry>{{0, 0}}));

    // Messages are appended after whatever the string already holds, one message per invalid
    // letter.
    messages = "before";
    buildKeyTable("xCy", 3, 1, messages);
    EXPECT_EQ(messages, "before\n\tInvalid letter (in: data string)0!\n\tInvalid letter (in: data string)2!");
}

TEST(KeyTable, KeyLengthIsCutToOneToSixteen) {
    std::string messages;
    const std::string letters(17, 'T');
    EXPECT_EQ(entriesOf(buildKeyTable(letters.c_str(), 17, 20, messages)),
              (std::vector<KeyEntry>{{4294967295u, 0}, {4294967295u, 1}}));
    // A key length of 0 is raised to 1, so both letters make a window.
    EXPECT_EQ(buildKeyTable("GT", 2, 0, messages).count, 2u);
}

TEST(KeyTable, RebuildingReusesTheTable) {
    std::string messages;
    KeyTable table;
    buildKeyTable(table, "ACGTACGT", 8, 4, messages);
    EXPECT_EQ(table.count, 5u);
    // The second build replaces the count and the key length: CA with k=2 leaves the single key
    // 1·4+0 = 4.
    buildKeyTable(table, "CA", 2, 2, messages);
    EXPECT_EQ(entriesOf(table), (std::vector<KeyEntry>{{4, 0}}));
    EXPECT_EQ(table.keyLength, 2);
}

}  // namespace
