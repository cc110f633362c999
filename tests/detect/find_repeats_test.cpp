/*
 * Tests the whole repeat search on one part of a sequence. Keys of a fixed length are indexed, and
 * each key's distance to its next occurrence is counted into a histogram. Peaks above a threshold
 * become periods, candidate keys are ranked and thinned per period, and a copy scan turns their
 * occurrences into records of copies at their true positions. A worked example fixes the numbers
 * of each stage. A plain transcription of the same steps must then give the same records and
 * messages on random and genome-like parts, for a fresh search, a reused RepeatSearch and one that
 * keeps first positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "detect/distance_index.h"
#include "detect/find_repeats.h"
#include "detect/key_sort.h"
#include "detect/peak_finder.h"
#include "detect_test_util.h"

namespace {

using detecttest::Copies;
using detecttest::recordsOf;

// Searches the whole string as a single part whose first letter lies at offset.
RepeatList search(const std::string& letters, std::uint32_t offset, const SearchSettings& settings,
                  std::string& messages) {
    return findRepeatsInPart(letters.data(), static_cast<std::uint32_t>(letters.size()), offset, settings, messages);
}

SearchSettings keyLength(int k) {
    SearchSettings settings;
    settings.keyLength = k;
    return settings;
}

const std::string kExample = "ACACACACACACACACGTTGCA";

TEST(FindRepeats, WorkedExample) {
    std::string messages;
    KeyTable table = buildKeyTable(kExample.data(), 22, 2, messages);
    DistanceHistogram histogram;
    histogramOfNextDistances(table, histogram);
    // With key length 2 there are 21 keys. They give 13 distances of 2 (7 from AC at 0 to 12, 6
    // from CA at 1 to 11) and one of 7 (CA at 13 to CA at 20). There are also 7 zeros, one for the
    // last entry of each of the seven distinct keys.
    EXPECT_EQ(std::vector<std::uint32_t>(histogram.counts.begin(), histogram.counts.end()), (std::vector<std::uint32_t>{7, 0, 13, 0, 0, 0, 0, 1}));
    PeakFinder finder;
    std::vector<std::uint32_t> peaks;
    while (const std::uint32_t peak = finder.nextPeak(histogram, peakThreshold(22, keyLength(2)))) peaks.push_back(peak);
    EXPECT_EQ(peaks, (std::vector<std::uint32_t>{2, 4, 7}));

    // For period 2, AC (7 pairs, 0 to 12) outranks CA (6 pairs, 1 to 11), whose overlapping
    // stretch is filtered out, so only AC's positions 0 to 12 become copies. For period 7, CA at
    // 13 has a single pair, which gives it and its partner at 20. No key recurs at 4, so that peak
    // adds nothing.
    const RepeatList repeats = search(kExample, 0, keyLength(2), messages);
    const std::vector<Copies> expected = {
        {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}},
        {{13, 7}, {20, 7}},
    };
    EXPECT_EQ(recordsOf(repeats), expected);
    // No letter is invalid, so no message is written.
    EXPECT_EQ(messages, "");
}

TEST(FindRepeats, PartsWithoutKeysGiveAnEmptyList) {
    // Each part is too short for an 8-letter key, or has its runs cut by N below 8 letters, so no
    // key forms.
    for (const std::string letters : {"", "ACGTACG", "NNNNNNNNNNNN", "ACGTNACGTNACGT"}) {
        std::string messages;
        EXPECT_EQ(search(letters, 100, keyLength(8), messages).count(), 0u) << letters;
        EXPECT_EQ(messages, "");
    }
    std::string messages;
    // The x at index 5 is reported even though ten letters are too few for a 16-letter key.
    EXPECT_EQ(search("ACGTAxGTAC", 0, keyLength(16), messages).count(), 0u);
    EXPECT_EQ(messages, "\n\tInvalid letter (in: data string)5!");
}

// A repeat behind an N run is reported where its letters are, shifted by the
// run and by the part's offset, not at the indices of its keys.
TEST(FindRepeats, RepeatAfterAnNRunKeepsItsTruePositions) {
    std::string messages;
    // Positions in this part are 30 more than in the example, and the offset adds 5000, so 0
    // becomes 5030 and 13 becomes 5043.
    const RepeatList repeats = search(std::string(30, 'N') + kExample + "NNNNN", 5000, keyLength(2), messages);
    const std::vector<Copies> expected = {
        {{5030, 2}, {5032, 2}, {5034, 2}, {5036, 2}, {5038, 2}, {5040, 2}, {5042, 2}},
        {{5043, 7}, {5050, 7}},
    };
    EXPECT_EQ(recordsOf(repeats), expected);
}

// ---------------------------------------------------------------------------
// A plain transcription of the search, step by step, on a table of (key,
// position, distance) entries with comparison sorts and linear searches. The
// copy scan works on positions; the last key group is offered; a filtered
// list holds exactly its survivors.
namespace reference {

// distance is measured to the next position of the same key, and is 0 for a key's last entry.
struct Entry {
    std::uint32_t key;
    std::uint32_t position;
    std::uint32_t distance;
};

RepeatList findRepeats(const std::string& letters, std::uint32_t offset, const SearchSettings& settings,
                       std::string& messages) {
    const auto letterCount = static_cast<std::uint32_t>(letters.size());
    // The key length is clamped to 1..16 so a key fits 32 bits at two bits a letter; at 16 the
    // mask is written out because shifting a 32-bit 1 by 32 is undefined.
    const int k = std::clamp(settings.keyLength, 1, 16);
    const std::uint32_t mask = k == 16 ? 0xFFFFFFFFu : (1u << (2 * k)) - 1;
    std::vector<Entry> table;
    std::uint32_t rolling = 0;
    int run = 0;
    // An N resets the run, so no key spans an N. Any other letter that is not A, C, G or T is
    // reported with its index, coded as A, and still extends the run. A key is entered at the
    // position of its first letter, j - k + 1.
    for (std::uint32_t j = 0; j < letterCount; ++j) {
        const char c = letters[j];
        if (c == 'N') {
            run = 0;
            continue;
        }
        std::uint32_t code = 0;
        if (c == 'C') code = 1;
        else if (c == 'G') code = 2;
        else if (c == 'T') code = 3;
        else if (c != 'A') messages += "\n\tInvalid letter (in: data string)" + std::to_string(j) + "!";
        ++run;
        rolling = (rolling * 4 + code) & mask;
        if (run >= k) table.push_back({rolling, j - k + 1, 0});
    }
    RepeatList repeats;
    // With no keys the list stays empty, which also keeps distances.back() below from reading an
    // empty vector.
    if (table.empty()) return repeats;
    // The threshold scales peakFilter by the part's share of partLength, computed in 64 bits so
    // the product cannot overflow: 600 over 1500 letters of a 1,000,000 part length gives 0.
    const auto threshold = static_cast<std::uint32_t>(std::uint64_t{settings.peakFilter} * letterCount / settings.partLength);

    // Key, then position: each key's entries become one run in position order, so the next entry
    // of the same key is the next entry in the table.
    std::sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.position < b.position;
    });
    std::vector<std::uint32_t> distances;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i + 1 < table.size() && table[i + 1].key == table[i].key)
            table[i].distance = table[i + 1].position - table[i].position;
        distances.push_back(table[i].distance);
    }
    // Sorting puts equal distances together; at the last entry of each run, lower_bound finds
    // where the run starts, and the run's length becomes the count.
    std::sort(distances.begin(), distances.end());
    DistanceHistogram histogram;
    histogram.size = distances.back() + 1;
    histogram.counts.assign(histogram.size, 0);
    for (std::size_t i = 0; i < distances.size(); ++i) {
        if (i + 1 == distances.size() || distances[i + 1] != distances[i])
            histogram.counts[distances[i]] = static_cast<std::uint32_t>(
                i + 1 - (std::lower_bound(distances.begin(), distances.end(), distances[i]) - distances.begin()));
    }
    PeakFinder finder;
    std::vector<std::uint32_t> peaks;
    while (const std::uint32_t peak = finder.nextPeak(histogram, threshold)) peaks.push_back(peak);
    if (peaks.empty()) return repeats;

    // first and last use ~0u to mean not yet set.
    std::vector<CandidateList> lists(peaks.size());
    std::vector<std::uint32_t> pairs(peaks.size(), 0), first(peaks.size(), ~0u), last(peaks.size(), ~0u);
    // One pass over the key groups. An entry followed by another of the same key is a pair for the
    // first peak equal to its distance. At each group's last entry, every period with pairs offers
    // the key with its pair count and the positions of its first and last pair, then resets. The
    // table's last entry always ends a group, so the greatest key is offered too.
    for (std::size_t v = 0; v < table.size(); ++v) {
        if (v + 1 < table.size() && table[v + 1].key == table[v].key) {
            for (std::size_t j = 0; j < peaks.size(); ++j) {
                if (peaks[j] != table[v].distance) continue;
                ++pairs[j];
                if (first[j] == ~0u) first[j] = table[v].position;
                last[j] = table[v].position;
                break;
            }
        } else {
            for (std::size_t j = 0; j < peaks.size(); ++j) {
                if (pairs[j] != 0) offerCandidate(lists[j], table[v].key, first[j], last[j], pairs[j]);
                pairs[j] = 0;
                first[j] = last[j] = ~0u;
            }
        }
    }
    for (CandidateList& list : lists) filterCandidates(list);
    // The scan needs positions in order, so after filtering the table is re-sorted by position;
    // keys and distances stay with their entries.
    std::sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.position < b.position; });

    RepeatRecord working;
    for (std::size_t j = 0; j < peaks.size(); ++j) {
        const std::uint32_t h = peaks[j];
        const CandidateList& list = lists[j];
        // Finds a key among the kept candidates, or null when it was not kept.
        const auto slotOf = [&](std::uint32_t key) -> const Candidate* {
            for (std::uint32_t g = 0; g < list.count; ++g)
                if (list.slots[g].key == key) return &list.slots[g];
            return nullptr;
        };
        // The anchor starts at 0, so the gap of the first copy is measured from the start of the
        // part.
        std::uint32_t anchor = 0;
        for (const Entry& e : table) {
            const Candidate* slot = slotOf(e.key);
            // Only entries of kept keys whose next occurrence lies exactly one period on become
            // copies.
            if (slot == nullptr || e.distance != h) continue;
            const std::uint32_t gap = e.position - anchor;
            // A gap of one period simply continues the record. Otherwise, with q whole periods and
            // r left over, a gap of more than 12 periods ends the record, and whole periods are
            // filled with copies of period length. More than 5 periods with a remainder also ends
            // the record. A shorter uneven gap is bridged only if the kept-key entries from anchor
            // + h up to the entry number within 1.2 of the periods that stretch holds.
            if (gap != h) {
                const std::uint32_t q = gap / h;
                const std::uint32_t r = gap % h;
                if (q > 12) {
                    repeats.closeRecord(working);
                } else if (r == 0) {
                    for (std::uint32_t i = anchor + h; i < e.position; i += h) working.addCopy(offset + i, h);
                } else if (q > 5) {
                    repeats.closeRecord(working);
                } else {
                    std::vector<const Entry*> between;
                    for (const Entry& b : table)
                        if (b.position >= anchor + h && b.position < e.position && slotOf(b.key)) between.push_back(&b);
                    const std::uint32_t t = e.position - h - anchor;
                    // For example, with anchor 1000, entry 1025 and h 10, t = 15 is 1.5 periods;
                    // one entry between differs by 0.5 and is taken, while three would differ by
                    // 1.5 and end the record.
                    if (std::fabs(static_cast<double>(t) / h - static_cast<double>(between.size())) > 1.2) {
                        repeats.closeRecord(working);
                    } else {
                        // Bridging entries keep their own distance as their length.
                        for (const Entry* b : between) working.addCopy(offset + b->position, b->distance);
                    }
                }
            }
            anchor = e.position;
            working.addCopy(offset + e.position, e.distance);
            // A key with a single pair gives exactly two copies, the entry and its partner one
            // distance on, and its record is closed at once.
            if (slot->pairCount == 1) {
                working.addCopy(offset + e.position + e.distance, e.distance);
                repeats.closeRecord(working);
            }
        }
        // The last record of each period is closed before the next period starts, so no record
        // mixes periods.
        repeats.closeRecord(working);
    }
    // Records are sorted by first copy over the indices 0 to count - 1; the signed cast makes the
    // upper bound -1 for an empty list instead of a wrapped value.
    repeats.sortByFirstCopy(0, static_cast<std::int64_t>(repeats.count()) - 1);
    return repeats;
}

}  // namespace reference

// Random letters over a small alphabet, with tandem repeats planted (units of
// 1 to 30 letters, now and then a changed letter), N runs and a few letters
// that are no nucleotides.
std::string randomPart(std::mt19937& random, std::uint32_t length) {
    // One of three alphabets; with two or three letters, keys recur far more often, so peaks and
    // candidates are common.
    const char* alphabets[] = {"ACGT", "AC", "ACG"};
    const char* alphabet = alphabets[random() % 3];
    const std::size_t alphabetSize = std::char_traits<char>::length(alphabet);
    std::string letters(length, 'A');
    for (char& c : letters) c = alphabet[random() % alphabetSize];
    // Each planted repeat copies the letter one unit back over 2 to 26 units; one letter in 40 is
    // drawn afresh instead, so the repeats carry changes.
    for (std::uint32_t repeats = random() % 6; repeats > 0 && length > 0; --repeats) {
        const std::uint32_t unit = 1 + random() % 30;
        const std::uint32_t at = random() % length;
        const std::uint32_t end = std::min<std::uint32_t>(length, at + unit * (2 + random() % 25));
        for (std::uint32_t i = at + unit; i < end; ++i)
            letters[i] = random() % 40 == 0 ? "ACGT"[random() % 4] : letters[i - unit];
    }
    for (std::uint32_t runs = random() % 4; runs > 0 && length > 0; --runs) {
        const std::uint32_t at = random() % length;
        std::fill_n(letters.begin() + at, std::min<std::uint32_t>(length - at, 1 + random() % 25), 'N');
    }
    // One round in four has a letter that is no nucleotide, so the messages are compared as well.
    if (random() % 4 == 0 && length > 0) letters[random() % length] = "axR-"[random() % 4];
    return letters;
}

TEST(FindRepeats, EqualsAPlainTranscriptionOnRandomParts) {
    std::mt19937 random(20240601);
    const int keyLengths[] = {1, 2, 3, 4, 5, 8, 9, 12, 16};
    // reused runs in every round, so any state it keeps between searches must not change a result.
    RepeatSearch reused;
    // A search whose index also keeps the first position of every key (for
    // the repeat map) finds the same.
    RepeatSearch keeping;
    keeping.keepFirstPositions(true);
    std::size_t records = 0;
    for (int round = 0; round < 600; ++round) {
        const std::uint32_t length = random() % 1500;
        const std::string letters = randomPart(random, length);
        SearchSettings settings;
        settings.keyLength = keyLengths[random() % std::size(keyLengths)];
        // peakFilter is 600 or 3 to 22, and partLength is 1,000,000 or just above the part's
        // length, so the threshold ranges from 0 to just under peakFilter and many or few peaks
        // come out.
        settings.peakFilter = random() % 2 == 0 ? 600 : 3 + random() % 20;
        settings.partLength = random() % 2 == 0 ? 1000000 : 1 + length + random() % 200;
        // The offset is 0 in about one round in three.
        const std::uint32_t offset = random() % 3 == 0 ? 0 : random() % 100000;

        std::string expectedMessages;
        std::string messages;
        const RepeatList expected = reference::findRepeats(letters, offset, settings, expectedMessages);
        const RepeatList found = search(letters, offset, settings, messages);
        ASSERT_EQ(recordsOf(found), recordsOf(expected))
            << "round " << round << " k=" << settings.keyLength << " letters " << letters;
        ASSERT_EQ(messages, expectedMessages);
        std::string reusedMessages;
        ASSERT_EQ(recordsOf(reused.findRepeats(letters.data(), length, offset, settings, reusedMessages)),
                  recordsOf(expected))
            << "round " << round;
        std::string keepingMessages;
        ASSERT_EQ(recordsOf(keeping.findRepeats(letters.data(), length, offset, settings, keepingMessages)),
                  recordsOf(expected))
            << "round " << round << " (first positions kept)";

        // Once the offset is added, every copy starts inside the part.
        for (std::uint32_t i = 0; i < found.count(); ++i) {
            for (const RepeatCopy& copy : found.record(i)) {
                ASSERT_GE(copy.start, offset);
                ASSERT_LT(copy.start, offset + length);
            }
        }
        records += found.count();
    }
    EXPECT_GT(records, 300u);  // the rounds did find repeats to compare
}

// A long part like a stretch of a genome: random letters with arrays of
// units from 2 to 400 letters (a few per cent of letters changed), N runs and
// one letter that is no nucleotide.
std::string genomeLikePart(std::mt19937& random, std::uint32_t length) {
    std::string letters(length, 'A');
    for (char& c : letters) c = "ACGT"[random() % 4];
    for (int arrays = 0; arrays < 40; ++arrays) {
        // Every fourth array has a long unit of 100 to 399 letters, the rest 2 to 61. One letter
        // in 30 is redrawn, and N runs of up to 5000 letters cut across the arrays.
        const std::uint32_t unit = arrays % 4 == 0 ? 100 + random() % 300 : 2 + random() % 60;
        const std::uint32_t at = random() % length;
        const std::uint32_t end = std::min<std::uint32_t>(length, at + unit * (3 + random() % 60));
        for (std::uint32_t i = at + unit; i < end; ++i)
            letters[i] = random() % 30 == 0 ? "ACGT"[random() % 4] : letters[i - unit];
    }
    for (int runs = 0; runs < 5; ++runs) {
        const std::uint32_t at = random() % length;
        std::fill_n(letters.begin() + at, std::min<std::uint32_t>(length - at, 1 + random() % 5000), 'N');
    }
    // The single x makes each search report an invalid letter.
    letters[random() % length] = 'x';
    return letters;
}

TEST(FindRepeats, EqualsAPlainTranscriptionOnLongParts) {
    std::mt19937 random(77);
    RepeatSearch reused;
    RepeatSearch keeping;  // also keeps the first position of every key
    keeping.keepFirstPositions(true);
    // Parts of 400,000 letters against the default part length have a peak
    // threshold below 256; as whole parts, one of 600.
    struct Case {
        int keyLength;
        std::uint32_t partLength;
    };
    // Key lengths from 4 to 12 at both part lengths, with the same two reused searches running
    // every case.
    for (const Case c : {Case{8, kDefaultPartLength}, Case{5, kDefaultPartLength}, Case{12, kDefaultPartLength},
                         Case{8, 400000}, Case{4, 400000}}) {
        const int keyLength = c.keyLength;
        const std::string letters = genomeLikePart(random, 400000);
        SearchSettings settings;
        settings.keyLength = keyLength;
        settings.partLength = c.partLength;
        std::string expectedMessages;
        // An offset of 3,000,000, far beyond the part's own length, checks that positions are
        // still shifted correctly.
        const RepeatList expected = reference::findRepeats(letters, 3000000, settings, expectedMessages);
        std::string messages;
        const RepeatList found =
            reused.findRepeats(letters.data(), static_cast<std::uint32_t>(letters.size()), 3000000, settings, messages);
        // At least 21 records, so the comparison is not made on near-empty lists.
        EXPECT_GT(expected.count(), 20u) << "k=" << keyLength;
        ASSERT_EQ(recordsOf(found), recordsOf(expected)) << "k=" << keyLength;
        EXPECT_EQ(messages, expectedMessages);
        std::string keepingMessages;
        ASSERT_EQ(recordsOf(keeping.findRepeats(letters.data(), static_cast<std::uint32_t>(letters.size()), 3000000,
                                                settings, keepingMessages)),
                  recordsOf(expected))
            << "k=" << keyLength << " (first positions kept)";
    }
}

}  // namespace
