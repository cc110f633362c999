// The RTF lines of a soft-masked sequence: a lower-case letter is written
// as it stands, in the colour of its upper-case letter; n, like N, takes the
// colour in force; every other byte is still an N.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/rtf_report.h"
#include "support/test_support.h"

namespace {

using testsupport::crlf;

TEST(SoftMaskedRtf, LowerCaseLettersKeepTheirCaseAndTakeTheirColour) {
    const std::string sequence = "aCgTnNxacgtA";
    std::string soft;
    appendSoftMaskedRtfRecord(soft, std::vector<RepeatCopy>{{0, 6}, {6, 6}}, sequence);
    EXPECT_EQ(soft, crlf("\n \\par   -------"
                         "\n \\par          0         6   \\cf1 a\\cf2 C\\cf3 g\\cf4 TnN \\cf0 "
                         "\n \\par          6         6   N\\cf1 a\\cf2 c\\cf3 g\\cf4 t\\cf1 A \\cf0 "));

    // Without the switch the same letters are written as before: lower case as N.
    std::string plain;
    appendRtfRecord(plain, std::vector<RepeatCopy>{{0, 6}, {6, 6}}, sequence);
    EXPECT_EQ(plain, crlf("\n \\par   -------"
                          "\n \\par          0         6   N\\cf2 CN\\cf4 TNN \\cf0 "
                          "\n \\par          6         6   NNNNN\\cf1 A \\cf0 "));
}

TEST(SoftMaskedRtf, LoneCopyAndLongCopiesUseTheSameLetters) {
    // A lone copy's following stretch, and a copy of more than 500 letters
    // shown by its first and last 250.
    std::string sequence(1200, 't');
    sequence[0] = 'g';
    sequence[601] = 'C';
    std::string lone;
    appendSoftMaskedRtfRecord(lone, std::vector<RepeatCopy>{{0, 2}}, sequence);
    EXPECT_EQ(lone, crlf("\n \\par   -------"
                         "\n \\par          0         2   \\cf3 g\\cf4 t \\cf0 "
                         "\n \\par          2         2*  \\cf4 t\\cf4 t \\cf0 "));

    std::string tail250;
    for (int i = 0; i < 249; ++i) tail250 += "\\cf4 t";
    std::string longCopy;
    appendSoftMaskedRtfRecord(longCopy, std::vector<RepeatCopy>{{0, 601}, {601, 599}}, sequence);
    EXPECT_EQ(longCopy, crlf("\n \\par   -------"
                             "\n \\par          0       601   \\cf3 g" + tail250 + " \\cf0 ...\t... \\cf4 t" +
                             tail250 + " \\cf0 "
                             "\n \\par        601       599   \\cf2 C" + tail250 + " \\cf0 ...\t... \\cf4 t" +
                             tail250 + " \\cf0 "));
}

}  // namespace
