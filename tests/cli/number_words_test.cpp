#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "cli/number_words.h"

namespace {

struct NumberCase {
    std::string word;
    std::int64_t value;     // what is read, clamped to 64 bits
    std::uint32_t low32;    // what a switch gets
};

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Expectations follow the C library's atoi on a platform whose long is 64
// bits: strtol's clamped value, cut to its low 32 bits.
const NumberCase kCases[] = {
    {"8", 8, 8},
    {"16", 16, 16},
    {"12x", 12, 12},
    {"abc", 0, 0},
    {"", 0, 0},
    {"x12", 0, 0},
    {"  12", 12, 12},
    {" \t\n\v\f\r7", 7, 7},
    {"+7", 7, 7},
    {"-5", -5, 4294967291u},
    {"--5", 0, 0},
    {"+-5", 0, 0},
    {"- 5", 0, 0},
    {"1 2", 1, 1},
    {"0x10", 0, 0},
    {"007", 7, 7},
    {"4294967295", 4294967295, 4294967295u},
    {"4294967296", 4294967296, 0},
    {"4294967300", 4294967300, 4},
    {"9223372036854775807", kMax, 0xFFFFFFFFu},
    {"9223372036854775808", kMax, 0xFFFFFFFFu},
    {"99999999999999999999999", kMax, 0xFFFFFFFFu},
    {"-9223372036854775808", kMin, 0},
    {"-9223372036854775809", kMin, 0},
    {"-99999999999999999999999", kMin, 0},
};

TEST(NumberWords, ReadsLikeAtoiWithTheOverflowPinnedDown) {
    for (const NumberCase& c : kCases) {
        EXPECT_EQ(readLeadingInteger(c.word), c.value) << '"' << c.word << '"';
        EXPECT_EQ(readNumberWord(c.word), c.low32) << '"' << c.word << '"';
    }
}

TEST(NumberWords, AgreesWithTheClampingLibraryReader) {
    // strtoll is fully defined (it clamps), so it can vouch for the table.
    for (const NumberCase& c : kCases) {
        EXPECT_EQ(readLeadingInteger(c.word), std::strtoll(c.word.c_str(), nullptr, 10)) << '"' << c.word << '"';
    }
}

TEST(NumberWords, StopsAtTheEndOfTheViewNotAtANul) {
    const std::string text = "123456";
    EXPECT_EQ(readLeadingInteger(std::string_view(text).substr(0, 3)), 123);
}

}  // namespace
