// Copy identity on crafted repeats: each case states the figure worked out
// by hand, and a plain letter-by-letter count written here must give it too.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "detect/copy_identity.h"

namespace {

// The definition, position by position: letter i of each further copy
// (or of the stretch after a lone copy) against letter i mod L of the
// first copy; positions past the end left out; only A, C, G, T (a, c, g, t
// too with the soft mask) agree.
CopyAgreement plainAgreement(const std::vector<RepeatCopy>& copies, const std::string& sequence, bool softMask) {
    // Maps a letter to itself when it is A, C, G or T (after upper-casing under the soft mask) and
    // to 0 otherwise; the check below refuses 0, so N, X or unmasked lower case never agree with
    // anything, not even with each other.
    const auto base = [&](std::size_t at) -> char {
        char c = sequence[at];
        if (softMask) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return c == 'A' || c == 'C' || c == 'G' || c == 'T' ? c : 0;
    };
    std::vector<RepeatCopy> further(copies.begin() + 1, copies.end());
    // A single copy has no further copy, so the stretch of the same length right after it is
    // compared instead; for the copy {0, 7} that is positions 7 to 13.
    if (copies.size() == 1) further.push_back({copies[0].start + copies[0].length, copies[0].length});
    const RepeatCopy first = copies.front();
    CopyAgreement agreement;
    for (const RepeatCopy& copy : further) {
        for (std::size_t i = 0; i < copy.length; ++i) {
            const std::size_t at = copy.start + i;
            // The unit index wraps, so a copy longer than the first is compared unit by unit: with
            // a first copy {0, 3}, letter 4 of the copy {3, 6} is position 7, compared against
            // position 1.
            const std::size_t unitAt = first.start + i % first.length;
            // Positions past the end of the sequence are neither compared nor counted, so a copy
            // cut at the end gives a smaller denominator.
            if (at >= sequence.size() || unitAt >= sequence.size()) continue;
            ++agreement.compared;
            if (base(at) != 0 && base(at) == base(unitAt)) ++agreement.agreeing;
        }
    }
    return agreement;
}

std::string times(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

struct IdentityCase {
    const char* why;
    std::string sequence;
    std::vector<RepeatCopy> copies;
    bool softMask;
    // Identity in tenths of a per cent, rounded down; 19 of 20 gives 950.
    std::uint16_t tenths;  // worked out by hand
};

TEST(CopyIdentity, CraftedRepeats) {
    const std::string unit = "ACGTTGCAAC";  // 10 letters
    // In the case of the last copy cut at the end, copy 2 is compared in full (10 positions) and
    // copy 3 has only its 4 letters ACGT left, all equal to the unit's first four. In the case of
    // a lone copy at the very end, nothing follows position 7, so compared is 0 and the identity
    // is 0.
    const IdentityCase cases[] = {
        {"exact copies", "GG" + times(unit, 3) + "GG", {{2, 10}, {12, 10}, {22, 10}}, false, 1000},
        {"one letter changed in the third copy: 19 of 20", "GG" + unit + unit + "ACGTAGCAAC",
         {{2, 10}, {12, 10}, {22, 10}}, false, 950},
        {"a letter changed in the first copy differs from both others: 18 of 20", "GG" + std::string("ACGTAGCAAC") +
             unit + unit, {{2, 10}, {12, 10}, {22, 10}}, false, 900},
        {"the last copy cut at the end: 10 + 4 positions, all agree", unit + unit + "ACGT",
         {{0, 10}, {10, 10}, {20, 10}}, false, 1000},
        {"cut at the end, one of the 4 differs: 13 of 14 = 92.857", unit + unit + "ACGA",
         {{0, 10}, {10, 10}, {20, 10}}, false, 928},
        {"N in a copy matches nothing: 9 of 10", unit + "ACGTNGCAAC", {{0, 10}, {10, 10}}, false, 900},
        {"N in the first copy too: N does not agree with N", "ACGTNGCAAC" "ACGTNGCAAC", {{0, 10}, {10, 10}}, false,
         900},
        {"a lone copy against the same length after it", unit + "ACGTTGCAAG" + "TTT", {{0, 10}}, false, 900},
        {"a lone copy whose following stretch is cut: 3 positions, 2 agree", "ACGTACG" "ACT", {{0, 7}}, false, 666},
        {"a lone copy at the very end: nothing to compare", "TTTACGT", {{3, 4}}, false, 0},
        {"unrelated copies: none agree", "AAAAACCCCC", {{0, 5}, {5, 5}}, false, 0},
        {"soft-masked: a and A are one base", "ACGTTGCAAC" "acgttgcaaC", {{0, 10}, {10, 10}}, true, 1000},
        {"without -softmask lower case is invalid and agrees with nothing", "ACGTTGCAAC" "acgttgcaaC",
         {{0, 10}, {10, 10}}, false, 100},
        {"n is N with the soft mask", "ACGTTGCAAC" "ACGTnGCAAC", {{0, 10}, {10, 10}}, true, 900},
        {"a copy two units long is compared unit by unit", times("ACG", 4), {{0, 3}, {3, 6}, {9, 3}}, false, 1000},
        {"a shorter copy: its own 2 letters", "ACGACT", {{0, 3}, {3, 2}, {5, 1}}, false, 666},
        {"rounded down: 2 of 3 is 66.6, not 66.7", "ACGACT", {{0, 3}, {3, 3}}, false, 666},
    };
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case also requires compareCopies to count the same compared and agreeing positions
        // as plainAgreement, so the hand figures and the definition cannot drift apart.
        const CopyAgreement fast = compareCopies(c.copies, c.sequence, c.softMask);
        const CopyAgreement plain = plainAgreement(c.copies, c.sequence, c.softMask);
        EXPECT_EQ(fast.compared, plain.compared);
        EXPECT_EQ(fast.agreeing, plain.agreeing);
        EXPECT_EQ(copyIdentity(c.copies, c.sequence, c.softMask).tenths, c.tenths);
    }
}

TEST(CopyIdentity, RoundedDownToATenth) {
    struct Case {
        CopyAgreement agreement;
        std::uint16_t tenths;
    };
    // The cases match agreeing * 1000 / compared rounded down: 7999 of 10000 is 799.9 and gives
    // 799, and 3 of 3 gives 1000. Nothing compared gives 0.
    const Case cases[] = {
        {{1000, 799}, 799}, {{10000, 7999}, 799}, {{10000, 8000}, 800}, {{100000, 99999}, 999},
        {{3, 3}, 1000},     {{0, 0}, 0},          {{7, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(identityOf(c.agreement).tenths, c.tenths) << c.agreement.agreeing << " of " << c.agreement.compared;
    }
}

TEST(CopyIdentity, RandomRepeatsAgreeWithThePlainCount) {
    std::mt19937 random(17);
    for (int round = 0; round < 300; ++round) {
        std::string sequence(1 + random() % 400, 'A');
        // The letters mix valid bases in both cases with n, N and X. A step of 1 to 60 can be
        // shorter than the copy before it, so copies may overlap, and they may also run past the
        // end; both counts are tested on cut, overlapping and masked copies alike.
        for (char& c : sequence) c = "ACGTNacgtnX"[random() % 11];
        const auto size = static_cast<std::uint32_t>(sequence.size());
        std::vector<RepeatCopy> copies;
        std::uint32_t at = random() % size;
        const std::uint32_t count = 1 + random() % 6;
        // Copies are added only while their start lies inside the sequence; their ends may still
        // pass it.
        for (std::uint32_t i = 0; i < count && at < size; ++i) {
            const std::uint32_t length = 1 + random() % 40;
            copies.push_back({at, length});
            at += random() % 2 == 0 ? length : 1 + random() % 60;
        }
        const bool softMask = random() % 2 == 0;
        const CopyAgreement fast = compareCopies(copies, sequence, softMask);
        const CopyAgreement plain = plainAgreement(copies, sequence, softMask);
        ASSERT_EQ(fast.compared, plain.compared) << "round " << round;
        ASSERT_EQ(fast.agreeing, plain.agreeing) << "round " << round;
    }
}

// While a sequence is read, a repeat can be compared once its letters up to
// comparedEnd are there: the letters read so far then give the agreement of
// the whole sequence, and one letter fewer would not.
TEST(CopyIdentity, LettersUpToTheComparedEndGiveTheWholeAgreement) {
    std::mt19937 random(29);
    for (int round = 0; round < 300; ++round) {
        std::string sequence(600, 'A');
        for (char& c : sequence) c = "ACGTNacgtX"[random() % 10];
        // Copies one after the other, as the search finds them: each ends
        // past the one before.
        std::vector<RepeatCopy> copies;
        // The first copy starts before 100, and at most six copies of at most 40 letters follow
        // with gaps under 30. Every copy, and a lone copy's following stretch, therefore ends
        // before 100 + 6 × 69 = 514, inside the 600 letters, which keeps comparedEnd within the
        // sequence.
        std::uint32_t at = random() % 100;
        const std::uint32_t count = 1 + random() % 6;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t length = 1 + random() % 40;
            copies.push_back({at, length});
            at += length + (random() % 2 == 0 ? 0 : random() % 30);
        }
        const bool softMask = random() % 2 == 0;
        const std::uint64_t end = comparedEnd(copies);
        ASSERT_LE(end, sequence.size());
        const std::string_view whole = sequence;
        const CopyAgreement all = compareCopies(copies, whole, softMask);
        // Cutting the sequence at comparedEnd must change nothing, while cutting it one letter
        // earlier must lose at least one compared position, so comparedEnd is exactly one past the
        // last letter compared.
        const CopyAgreement upToEnd = compareCopies(copies, whole.substr(0, end), softMask);
        const CopyAgreement short1 = compareCopies(copies, whole.substr(0, end - 1), softMask);
        ASSERT_EQ(upToEnd.compared, all.compared) << "round " << round;
        ASSERT_EQ(upToEnd.agreeing, all.agreeing) << "round " << round;
        ASSERT_LT(short1.compared, all.compared) << "round " << round;
    }
}

}  // namespace
