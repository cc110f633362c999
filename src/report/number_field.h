#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

// The column layout shared by both reports: every number and column word
// stands right-aligned in a field of 10 characters, filled with spaces.
namespace reportfield {

inline constexpr std::size_t kWidth = 10;

// Appends `value` as an unsigned decimal number, right-aligned in 10
// characters (a 32-bit value never has more than 10 digits). No iostreams:
// a report of a million repeats writes several million of these.
inline void appendNumber(std::string& out, std::uint32_t value) {
    char field[kWidth];
    std::size_t i = kWidth;
    do {
        field[--i] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (i > 0) field[--i] = ' ';
    out.append(field, kWidth);
}

// Appends `value` in decimal, without field width (signed values with
// their minus sign).
template <typename Integer>
inline void appendDecimal(std::string& out, Integer value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Appends a figure given in tenths as a decimal number with one decimal
// ("950" gives "95.0", "7" gives "0.7").
inline void appendTenths(std::string& out, std::uint32_t tenths) {
    appendDecimal(out, tenths / 10);
    out += '.';
    out += static_cast<char>('0' + tenths % 10);
}

// Appends a column word (at most 10 characters), right-aligned in 10.
inline void appendWord(std::string& out, std::string_view word) {
    if (word.size() < kWidth) out.append(kWidth - word.size(), ' ');
    out.append(word);
}

}  // namespace reportfield
