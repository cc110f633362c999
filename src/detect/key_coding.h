#pragma once

#include <array>
#include <cstdint>
#include <string>

// Letter codes of the key strings: A 0, C 1, G 2, T 3. N breaks a window;
// any other byte is reported and then counts as A.
namespace keycoding {

enum : std::uint8_t { kBreak = 4, kInvalid = 5 };

constexpr std::array<std::uint8_t, 256> makeCodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& code : table) code = kInvalid;
    table['A'] = 0;
    table['C'] = 1;
    table['G'] = 2;
    table['T'] = 3;
    table['N'] = kBreak;
    return table;
}

// Code of each byte: 0..3 for A, C, G, T; kBreak for N; kInvalid otherwise.
inline constexpr std::array<std::uint8_t, 256> kLetterCode = makeCodeTable();

// Mask of a key of k letters (2k bits; all 32 bits for k = 16). k is 1..16.
constexpr std::uint32_t keyMask(int k) {
    return k >= 16 ? 0xFFFFFFFFu : (std::uint32_t{1} << (2 * k)) - 1;
}

// Appends the console message for an invalid letter at `index` (within the
// part, or within the whole sequence for the repeat map).
inline void appendInvalidLetterMessage(std::string& messages, std::uint32_t index) {
    messages += "\n\tInvalid letter (in: data string)";
    messages += std::to_string(index);
    messages += '!';
}

}  // namespace keycoding
