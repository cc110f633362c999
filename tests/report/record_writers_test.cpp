// The lines one repeat gives in each report, checked as whole strings.
// Expectations follow the report rules directly: positions s..s+n-1 for a
// copy, s+n.. for the copy after a lone one, the 250 + 250 shortening of the
// RTF report above 500 letters, and every cut at the end of the sequence.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/rtf_report.h"
#include "report/text_report.h"
#include "support/test_support.h"
#include "support/rtf_letters.h"

namespace {

using testsupport::coloured;

using testsupport::crlf;

// Letters that differ from their neighbours often enough that a slice taken
// one position off shows.
std::string mixedLetters(std::size_t count) {
    std::string letters;
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        letters += "ACGT"[(state >> 16) & 3];
    }
    return letters;
}


std::string text(const std::vector<RepeatCopy>& copies, const std::string& sequence) {
    std::string out;
    appendTextRecord(out, copies, sequence);
    return out;
}

std::string rtf(const std::vector<RepeatCopy>& copies, const std::string& sequence) {
    std::string out;
    appendRtfRecord(out, copies, sequence);
    return out;
}

const std::string kSequence = mixedLetters(3000);

std::string at(std::size_t from, std::size_t count) { return kSequence.substr(from, count); }

// A number right-aligned in ten characters, as both reports show it.
std::string field(std::uint32_t value) {
    const std::string digits = std::to_string(value);
    return std::string(10 - digits.size(), ' ') + digits;
}

TEST(TextRecord, CopiesShowAllTheirLettersWhateverTheirLength) {
    struct Case {
        std::uint32_t start, length;
    };
    for (const Case c : {Case{1000, 500}, Case{1000, 501}, Case{500, 1000}}) {
        SCOPED_TRACE(c.length);
        const std::uint32_t next = c.start + c.length;
        const std::string expected =
            crlf("\n   -------\n" + field(c.start) + field(c.length) + "   " + at(c.start, c.length) + "\n" +
                 field(next) + field(c.length) + "   " + at(next, c.length));
        EXPECT_EQ(text({{c.start, c.length}, {c.start + c.length, c.length}}, kSequence), expected);
    }
}

TEST(TextRecord, LoneCopyIsFollowedByTheNextStretchCutAtTheEnd) {
    // 2990 + 4 = 2994: the next stretch 2994..2997 lies inside the sequence.
    EXPECT_EQ(text({{2990, 4}}, kSequence), crlf("\n   -------\n      2990         4   " + at(2990, 4) +
                                                 "\n      2994         4*  " + at(2994, 4)));
    // 2994 + 4 = 2998: only 2998 and 2999 exist.
    EXPECT_EQ(text({{2994, 4}}, kSequence), crlf("\n   -------\n      2994         4   " + at(2994, 4) +
                                                 "\n      2998         4*  " + at(2998, 2)));
    // The copy ends exactly at the end: the next line keeps its numbers, no letter.
    EXPECT_EQ(text({{2996, 4}}, kSequence),
              crlf("\n   -------\n      2996         4   " + at(2996, 4) + "\n      3000         4*  "));
    // A copy that runs past the end is cut too, its numbers unchanged.
    EXPECT_EQ(text({{2997, 5}, {3002, 5}}, kSequence),
              crlf("\n   -------\n      2997         5   " + at(2997, 3) + "\n      3002         5   "));
}

TEST(TextRecord, LettersAreCopiedAsTheSequenceHoldsThem) {
    const std::string sequence = "ttNagtNag";
    EXPECT_EQ(text({{1, 4}}, sequence), crlf("\n   -------\n         1         4   tNag\n         5         4*  tNag"));
}

TEST(TextRecord, NumbersFillTheirTenCharacters) {
    const std::string sequence = "ACGT";
    EXPECT_EQ(text({{4294967295u, 4294967295u}, {0, 1}}, sequence),
              crlf("\n   -------\n42949672954294967295   \n         0         1   A"));
}

TEST(RtfRecord, CopiesOfUpTo500LettersAreShownWhole) {
    const std::string expected = crlf("\n \\par   -------\n \\par       1000       500   " + coloured(at(1000, 500)) +
                                      " \\cf0 \n \\par       1500       500   " + coloured(at(1500, 500)) +
                                      " \\cf0 ");
    EXPECT_EQ(rtf({{1000, 500}, {1500, 500}}, kSequence), expected);
}

TEST(RtfRecord, LongerCopiesShowTheirFirstAndLast250Letters) {
    struct Case {
        std::uint32_t start, length;
    };
    for (const Case c : {Case{1000, 501}, Case{500, 1000}}) {
        SCOPED_TRACE(c.length);
        const auto line = [&](std::uint32_t s) {
            return "\n \\par " + field(s) + field(c.length) + "   " + coloured(at(s, 250)) + " \\cf0 ...\t... " +
                   coloured(at(s + c.length - 250, 250)) + " \\cf0 ";
        };
        EXPECT_EQ(rtf({{c.start, c.length}, {c.start + c.length, c.length}}, kSequence),
                  crlf("\n \\par   -------" + line(c.start) + line(c.start + c.length)));
    }
}

TEST(RtfRecord, LoneCopyIsFollowedByAtMost250Letters) {
    // Unit 300: 250 letters of the next copy and no mark.
    EXPECT_EQ(rtf({{1000, 300}}, kSequence),
              crlf("\n \\par   -------\n \\par       1000       300   " + coloured(at(1000, 300)) +
                   " \\cf0 \n \\par       1300       300*  " + coloured(at(1300, 250)) + " \\cf0 "));
    // Unit 600: the copy shortened, 250 letters of the next one, then the mark.
    EXPECT_EQ(rtf({{1000, 600}}, kSequence),
              crlf("\n \\par   -------\n \\par       1000       600   " + coloured(at(1000, 250)) +
                   " \\cf0 ...\t... " + coloured(at(1350, 250)) + " \\cf0 \n \\par       1600       600*  " +
                   coloured(at(1600, 250)) + " \\cf0  ... "));
}

TEST(RtfRecord, LettersStopAtTheEndOfTheSequence) {
    // The copy ends exactly at the end: no letter after "*  ", the rest stays.
    EXPECT_EQ(rtf({{2996, 4}}, kSequence),
              crlf("\n \\par   -------\n \\par       2996         4   " + coloured(at(2996, 4)) +
                   " \\cf0 \n \\par       3000         4*   \\cf0 "));
    // A lone copy near the end: its next stretch holds the two letters left.
    EXPECT_EQ(rtf({{2994, 4}}, kSequence),
              crlf("\n \\par   -------\n \\par       2994         4   " + coloured(at(2994, 4)) +
                   " \\cf0 \n \\par       2998         4*  " + coloured(at(2998, 2)) + " \\cf0 "));
    // A long copy whose last 250 letters run past the end (2600 + 350 .. 2600 + 599):
    // its first piece is whole, its last piece holds 3000 - 2950 = 50 letters,
    // and the next stretch after the lone copy has none.
    EXPECT_EQ(rtf({{2600, 600}}, kSequence),
              crlf("\n \\par   -------\n \\par       2600       600   " + coloured(at(2600, 250)) +
                   " \\cf0 ...\t... " + coloured(at(2950, 50)) + " \\cf0 \n \\par       3200       600*   \\cf0  ... "));
}

TEST(RtfRecord, OtherLettersAreNInTheColourInForce) {
    const std::string sequence = "aCgNTnA";
    EXPECT_EQ(rtf({{0, 7}, {7, 7}}, sequence),
              crlf("\n \\par   -------\n \\par          0         7   N\\cf2 CNN\\cf4 TN\\cf1 A \\cf0 "
                   "\n \\par          7         7    \\cf0 "));
}

}  // namespace
