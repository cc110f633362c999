#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "common/fixed_texts.h"
#include "common/settings.h"

// Letter codes of the key strings: A 0, C 1, G 2, T 3. N breaks a window;
// any other byte is reported and then counts as A.
namespace keycoding {

enum : std::uint8_t { kBreak = 4, kInvalid = 5 };

// Keys of up to this many letters are short: a table with an entry for
// every possible key (4^8 of them) stays in a core's cache, so the search
// and the repeat map index them directly instead of sorting them.
inline constexpr int kShortKeyMaxLength = 8;

// The code of every byte: 0..3 for A, C, G, T; kBreak for N; kInvalid otherwise.
using CodeTable = std::array<std::uint8_t, 256>;

constexpr CodeTable makeCodeTable(bool lowerCaseToo) {
    CodeTable table{};
    for (auto& code : table) code = kInvalid;
    table['A'] = 0;
    table['C'] = 1;
    table['G'] = 2;
    table['T'] = 3;
    table['N'] = kBreak;
    if (lowerCaseToo) {
        table['a'] = 0;
        table['c'] = 1;
        table['g'] = 2;
        table['t'] = 3;
        table['n'] = kBreak;
    }
    return table;
}

// Upper case only: a lower-case letter is invalid.
inline constexpr CodeTable kLetterCode = makeCodeTable(false);

// Soft-masked sequence: a, c, g, t and n count as their upper-case letters.
inline constexpr CodeTable kSoftMaskedLetterCode = makeCodeTable(true);

// The table of a search or map: soft-masked or upper case only. Chosen once
// per run over the letters, so the letter loop itself never asks.
constexpr const CodeTable& letterCodes(bool softMask) { return softMask ? kSoftMaskedLetterCode : kLetterCode; }

// Mask of a key of k letters (2k bits; all 32 bits for k = 16). k is 1..16.
constexpr std::uint32_t keyMask(int k) {
    return k >= 16 ? 0xFFFFFFFFu : (std::uint32_t{1} << (2 * k)) - 1;
}

// Appends the console message for an invalid letter at `index` (within the
// part, or within the whole sequence for the repeat map).
// A soft-masked genome read without "-softmask" has hundreds of thousands
// of them: each message is put together in a buffer on the stack and
// appended at once.
inline void appendInvalidLetterMessage(std::string& messages, std::uint32_t index) {
    constexpr std::size_t kDigits = 10;  // of the largest index
    std::array<char, fixedtext::kInvalidLetter.size() + kDigits + fixedtext::kInvalidLetterEnd.size()> text;
    char* end = std::copy(fixedtext::kInvalidLetter.begin(), fixedtext::kInvalidLetter.end(), text.data());
    end = std::to_chars(end, end + kDigits, index).ptr;
    end = std::copy(fixedtext::kInvalidLetterEnd.begin(), fixedtext::kInvalidLetterEnd.end(), end);
    messages.append(text.data(), end);
}

}  // namespace keycoding
