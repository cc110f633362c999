// The short-key index against the key-ordered table of the same letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "detect/distance_index.h"
#include "detect/key_table.h"
#include "detect/short_key_index.h"

namespace {

// Random letters over a small alphabet (so that keys recur often and some
// distances are counted hundreds of times), with repeats, N runs and now and
// then a letter that is no nucleotide.
std::string randomLetters(std::mt19937& random, std::uint32_t length) {
    const char* alphabets[] = {"ACGT", "AC", "ACGTacgt", "A"};
    const std::string alphabet = alphabets[random() % std::size(alphabets)];
    std::string letters(length, 'A');
    for (char& c : letters) c = alphabet[random() % alphabet.size()];
    for (std::uint32_t repeats = random() % 5; repeats > 0 && length > 0; --repeats) {
        const std::uint32_t unit = 1 + random() % 40;
        const std::uint32_t at = random() % length;
        const std::uint32_t end = std::min<std::uint32_t>(length, at + unit * (2 + random() % 100));
        for (std::uint32_t i = at + unit; i < end; ++i) letters[i] = letters[i - unit];
    }
    for (std::uint32_t runs = random() % 4; runs > 0 && length > 0; --runs) {
        const std::uint32_t at = random() % length;
        std::fill_n(letters.begin() + at, std::min<std::uint32_t>(length - at, 1 + random() % 20), 'N');
    }
    if (random() % 3 == 0 && length > 0) letters[random() % length] = 'x';
    return letters;
}

TEST(ShortKeyIndex, LinksAndCountsTheDistancesOfTheKeyOrderedTable) {
    std::mt19937 random(41);
    ShortKeyIndex index;  // one index for every round, as a search keeps it
    for (int round = 0; round < 400; ++round) {
        const int k = 1 + static_cast<int>(random() % keycoding::kShortKeyMaxLength);
        // Now and then a part on either side of the length up to which the
        // keys are listed.
        const std::uint32_t listedUpTo = (1u << (2 * k)) * ShortKeyIndex::kListedLettersPerKey;
        const std::uint32_t length = round % 50 == 0   ? 20000 + random() % 20000
                                     : round % 10 == 5 ? listedUpTo + static_cast<std::uint32_t>(random() % 2)
                                                       : random() % 3000;
        const std::string letters = randomLetters(random, length);
        const bool softMask = random() % 2 == 0;
        const keycoding::CodeTable& codes = keycoding::letterCodes(softMask);
        // Keeping the first positions or not, from part to part, changes
        // nothing else the index tells.
        const bool keepFirst = random() % 2 == 0;
        index.keepFirstPositions(keepFirst);
        // Nor does room reserved ahead, for a part length below, at or far
        // above this part's (as a search reserves before each part).
        const std::uint32_t reserved[] = {0, length / 2, length, length + 5000, 0xFFFFFFFFu};
        if (random() % 2 == 0) index.reserve(reserved[random() % std::size(reserved)]);

        std::string tableMessages;
        KeyTable table = buildKeyTable(letters.data(), length, k, tableMessages, codes);
        DistanceHistogram expected;
        histogramOfNextDistances(table, expected);
        std::string messages;
        index.build(letters.data(), length, k, codes, messages);

        ASSERT_EQ(messages, tableMessages) << "round " << round;
        ASSERT_EQ(index.hasWindows(), table.count != 0) << "round " << round;
        const NarrowCounts& counts = index.distanceCounts();
        ASSERT_EQ(counts.size(), expected.size) << "round " << round << " k=" << k;
        for (std::uint32_t d = 1; d < expected.size; ++d)
            ASSERT_EQ(counts.count(d), expected.counts[d]) << "round " << round << " k=" << k << " distance " << d;
        // Every window links back to the previous one of its key (0 for the
        // first), and the last of each key is known.
        const auto entries = table.items();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const bool first = i == 0 || entries[i - 1].key != entries[i].key;
            ASSERT_EQ(index.previousDistance(entries[i].position), first ? 0 : entries[i].position - entries[i - 1].position)
                << "round " << round << " position " << entries[i].position;
            if (i + 1 == entries.size() || entries[i + 1].key != entries[i].key) {
                ASSERT_EQ(index.lastPosition(entries[i].key), entries[i].position);
            }
        }
        // A distance back in the pass over all positions is one of a pair,
        // or none.
        for (std::uint32_t position = 0; position < length; ++position) {
            const std::uint32_t distance = index.previousDistances()[position];
            ASSERT_TRUE(distance == index.previousDistance(position) || distance >= length)
                << "round " << round << " position " << position;
        }
        // Absent keys are told as such, whether or not the build listed its keys.
        std::vector<bool> occurs(std::size_t{1} << (2 * index.keyLength()), false);
        for (const KeyEntry& entry : entries) occurs[entry.key] = true;
        for (std::uint32_t key = 0; key < occurs.size(); ++key) {
            if (!occurs[key]) {
                ASSERT_EQ(index.lastPosition(key), ShortKeyIndex::kNone) << "round " << round << " key " << key;
            }
        }
        // Short parts list the keys they hold when the first positions are
        // kept, and only then.
        const bool short_ = length <= occurs.size() * ShortKeyIndex::kListedLettersPerKey;
        ASSERT_EQ(index.listsKeys(), keepFirst && short_) << "round " << round;
        // Now and then an index whose key ends are not taken: the next build
        // sets its tables up all the same.
        if (!keepFirst || random() % 5 == 0) continue;
        // The first and last position of every key: listed in the order of
        // their first occurrences, or handed over per key (the index holds
        // none then).
        std::vector<std::uint32_t> firsts(occurs.size(), ShortKeyIndex::kNone);
        std::vector<std::uint32_t> lasts(occurs.size(), ShortKeyIndex::kNone);
        if (index.listsKeys()) {
            std::vector<std::pair<std::uint32_t, std::uint32_t>> expectedOrder;  // first position, key
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (i == 0 || entries[i - 1].key != entries[i].key) expectedOrder.emplace_back(entries[i].position, entries[i].key);
            }
            std::sort(expectedOrder.begin(), expectedOrder.end());
            const std::span<const std::uint32_t> listed = index.listedKeys();
            ASSERT_EQ(listed.size(), expectedOrder.size()) << "round " << round;
            for (std::size_t i = 0; i < listed.size(); ++i) {
                ASSERT_EQ(listed[i], expectedOrder[i].second) << "round " << round << " listed key " << i;
                firsts[listed[i]] = index.firstPosition(listed[i]);
                lasts[listed[i]] = index.lastPosition(listed[i]);
            }
        } else {
            index.handOverKeyEnds(firsts, lasts);
            ASSERT_EQ(lasts.size(), occurs.size()) << "round " << round;
            ASSERT_EQ(firsts.size(), lasts.size()) << "round " << round;
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i == 0 || entries[i - 1].key != entries[i].key) {
                ASSERT_EQ(firsts[entries[i].key], entries[i].position) << "round " << round << " key " << entries[i].key;
            }
            if (i + 1 == entries.size() || entries[i + 1].key != entries[i].key) {
                ASSERT_EQ(lasts[entries[i].key], entries[i].position) << "round " << round << " key " << entries[i].key;
            }
        }
        for (std::size_t key = 0; key < lasts.size(); ++key) {
            if (!occurs[key]) {
                ASSERT_EQ(lasts[key], ShortKeyIndex::kNone) << "round " << round << " key " << key;
            }
        }
    }
}

}  // namespace
