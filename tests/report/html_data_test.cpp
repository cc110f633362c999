// The repeat data of the HTML report: rows of numbers, letters packed where they can be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/html_data.h"

namespace {

std::string times(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

TEST(HtmlData, LettersPackThreeToACharacter) {
    // Digit 16a + 4b + c of "A..Z a..z 0..9 - _": ACG = 6 = G, TTA = 60 = 8,
    // GCA = 36 = k, T(AA) = 48 = w, TTT = 63 = _.
    const std::pair<std::string, std::string> cases[] = {
        {"ACG", "\"G\""}, {"TTAGCA", "\"8k\""}, {"T", "\"w\""}, {"TT", "\"8\""}, {"TTTT", "\"_w\""}, {"", "\"\""},
    };
    for (const auto& [letters, packed] : cases) {
        std::string out;
        htmldata::appendPackedLetters(out, letters);
        EXPECT_EQ(out, packed) << letters;
    }
}

TEST(HtmlData, RowsAndLettersOfRepeatsAsTheRtfReportShowsThem) {
    // Rows here are those of a part's first repeat: start, end - start, unit,
    // copies, then the identity handed over (97.5%) in tenths.
    // 0..9 ACGTACGTAC, 10..16 the bytes < a & " b \ and 0xE9, then 1300 letters
    // cycling ACGTT (positions 17 .. 1316), so the sequence has 1317 letters.
    const std::string sequence = "ACGTACGTAC<a&\"b\\\xE9" + times("ACGTT", 260);
    struct Case {
        const char* why;
        std::vector<RepeatCopy> copies;
        std::string row;
        std::string letters;
    };
    const Case cases[] = {
        {"copies without a gap, one length: one stretch, ACG TAC GT packed", {{0, 4}, {4, 4}}, "0,7,4,2", "\"Gxs\""},
        {"one copy: its letters (GTA) and as many that follow (CGT)", {{2, 3}}, "2,2,3,1", "[\"s\",\"b\"]"},
        {"other bytes: one character each, escaped for a script", {{8, 4}, {12, 4}}, "8,7,4,2",
         "\"AC\\u003ca\\u0026\\u0022b\\u005c\""},
        {"single letters are never packed; a byte from 0x80 on is one character", {{16, 1}}, "16,0,1,1",
         "[\"\\u00e9\",\"A\"]"},
        {"a gap between copies: start, length and letters of each (AC packed as ACA)", {{0, 2}, {4, 2}}, "0,5,2,2",
         "[0,2,\"E\",4,2,\"E\"]"},
        {"copies of different lengths (ACGT packed as ACG TAA)", {{0, 4}, {4, 3}}, "0,6,4,2", "[0,4,\"Gw\",4,3,\"G\"]"},
        {"letters past the end are not shown (TTACGTT of 8), the numbers stay", {{1310, 4}, {1314, 4}},
         "1310,7,4,2", "\"8bw\""},
        {"a copy at the very end (CGTT): nothing follows it", {{1313, 4}}, "1313,3,4,1", "[\"bw\",\"\"]"},
        {"a copy of 501 letters: its first 250 (ACGTT...), last 250 and the 250 after (CGTTA...)", {{17, 501}},
         "17,500,501,1",
         "[17,501,[\"" + times("G8bxv", 16) + "G8bw\",\"" + times("bxvG8", 16) + "bxvA\"],\"" + times("bxvG8", 16) +
             "bxvA\"]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string row;
        htmldata::appendRow(row, c.copies, 0, {975});
        EXPECT_EQ(row, c.row + ",975");
        std::string letters;
        htmldata::appendLetters(letters, c.copies, sequence);
        EXPECT_EQ(letters, c.letters);
    }
}

TEST(HtmlData, RowStartsCountFromTheRepeatBefore) {
    std::string row;
    htmldata::appendRow(row, std::vector<RepeatCopy>{{1313, 4}, {1317, 4}}, 1300, {1000});
    EXPECT_EQ(row, "13,7,4,2,1000");
    row.clear();
    // Never so in a sorted part, but a start before the one before still reads back.
    htmldata::appendRow(row, std::vector<RepeatCopy>{{5, 2}}, 4000000000u, {0});
    EXPECT_EQ(row, "-3999999995,1,2,1,0");
}

}  // namespace
