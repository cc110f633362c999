#pragma once

#include <cstdint>
#include <string_view>

// Numbers given on the command line are read the way the C library's atoi
// reads them, with its undefined corner pinned down:
//   - leading blanks (space, tab, line feed, vertical tab, form feed, carriage
//     return) are skipped;
//   - an optional "+" or "-" and then the leading decimal digits are read,
//     anything after them is ignored ("12x" reads 12);
//   - a word without leading digits reads 0.

// The value read from `word`, clamped to the 64-bit range when it lies
// beyond it.
std::int64_t readLeadingInteger(std::string_view word);

// The low 32 bits of readLeadingInteger: "4294967296" reads 0, "-5" reads
// 4294967291. This is the value of every numeric switch.
std::uint32_t readNumberWord(std::string_view word);
