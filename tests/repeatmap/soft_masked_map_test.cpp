// The repeat map of a soft-masked sequence: with the soft-masked coding,
// lower-case a, c, g, t and n count exactly as their upper-case letters, and
// no letter of them is reported.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "detect/detect_test_util.h"
#include "repeatmap/repeat_map_histogram.h"

namespace {

using detecttest::softMaskedLetters;
using detecttest::upper;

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
