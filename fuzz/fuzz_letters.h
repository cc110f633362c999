#pragma once

// Turning fuzz bytes into sequence letters, shared by the detection targets.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzletters {

inline void check(bool condition) {
    if (!condition) std::abort();
}

// Little-endian 32-bit value at `at`; the caller has checked the bounds.
inline std::uint32_t read32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

// The letters a fuzz input stands for. Raw bytes rarely spell a repeat, so
// unless `raw` is set each byte becomes A, C, G or T by its low bits, with an
// N, an n or a lower-case letter for the rarest high bits; raw bytes test
// every other character.
inline std::string lettersOf(std::string_view bytes, bool raw) {
    std::string letters(bytes);
    if (raw) return letters;
    for (char& c : letters) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b >> 2 == 63) c = 'N';
        else if (b >> 2 == 62) c = "acgt"[b & 3];
        else if (b >> 2 == 61) c = 'n';
        else c = "ACGT"[b & 3];
    }
    return letters;
}

// `letters` with a, c, g, t and n in upper case: what a soft-masked sequence
// must be searched and mapped as.
inline std::string unmasked(std::string_view letters) {
    std::string upper(letters);
    for (char& c : upper) {
        if (c == 'a' || c == 'c' || c == 'g' || c == 't' || c == 'n') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

inline bool isSequenceLetter(char c) { return c == 'A' || c == 'C' || c == 'G' || c == 'T' || c == 'N'; }

// The console text the key coding gives for the invalid letters of `letters`,
// each named by its index from 0; with `softMask` the lower-case a, c, g, t
// and n are letters too.
inline std::string invalidLetterMessages(std::string_view letters, bool softMask = false) {
    const std::string checked = softMask ? unmasked(letters) : std::string(letters);
    std::string messages;
    for (std::size_t i = 0; i < checked.size(); ++i) {
        if (!isSequenceLetter(checked[i])) {
            messages += "\n\tInvalid letter (in: data string)" + std::to_string(i) + "!";
        }
    }
    return messages;
}

}  // namespace fuzzletters
