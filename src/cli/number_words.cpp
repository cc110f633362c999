#include "cli/number_words.h"

#include <limits>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::int64_t readLeadingInteger(std::string_view word) {
    std::size_t i = 0;
    while (i < word.size() && isBlank(word[i])) ++i;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
        negative = word[i] == '-';
        ++i;
    }
    // The magnitude is gathered as unsigned so that the most negative value
    // (one more than the largest positive one) still fits before the clamp.
    constexpr std::uint64_t kPositiveLimit = std::numeric_limits<std::int64_t>::max();
    const std::uint64_t limit = negative ? kPositiveLimit + 1 : kPositiveLimit;
    std::uint64_t magnitude = 0;
    for (; i < word.size() && isDigit(word[i]); ++i) {
        const auto digit = static_cast<std::uint64_t>(word[i] - '0');
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;  // the remaining digits cannot bring it back into range
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return static_cast<std::int64_t>(magnitude);
    // Two's-complement negation of the magnitude: exact for every value down
    // to the most negative one.
    return static_cast<std::int64_t>(~magnitude + 1);
}

std::uint32_t readNumberWord(std::string_view word) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(readLeadingInteger(word)));
}
