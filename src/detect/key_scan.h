#pragma once

#include <cstdint>

#include "detect/key_coding.h"

namespace keycoding {

// The key string length actually used for a request: at most 16 letters (a
// key is 32 bits) and at least 1. The switch scan already refuses other
// lengths; callers of the search as a library may still pass them.
constexpr int usableKeyLength(int requested) {
    return requested > kMaxKeyLength ? kMaxKeyLength : (requested < kMinKeyLength ? kMinKeyLength : requested);
}

// Walks `letterCount` letters once and reports every complete window of `k`
// letters (1..16) that no N breaks: onKey(key, index of the window's first
// letter). `codes` gives each byte its code (kLetterCode, or
// kSoftMaskedLetterCode where lower case counts too). A letter that codes as
// invalid is reported first through onInvalid(index) and then counts as A.
// Keys come out in increasing position.
//
// Each key is the previous one shifted by one letter, plus the new code,
// masked to 2k bits; across an N the old letters are simply shifted out
// before the next key is complete, so the key is never rebuilt.
template <typename OnKey, typename OnInvalid>
inline void forEachKey(const char* letters, std::uint32_t letterCount, int k, const CodeTable& codes,
                       OnKey&& onKey, OnInvalid&& onInvalid) {
    const std::uint32_t mask = keyMask(k);
    const std::uint32_t window = static_cast<std::uint32_t>(k);
    std::uint32_t key = 0;
    std::uint32_t run = 0;  // letters since the last N (or the start)
    for (std::uint32_t j = 0; j < letterCount; ++j) {
        std::uint32_t code = codes[static_cast<unsigned char>(letters[j])];
        if (code > 3) [[unlikely]] {
            if (code == kBreak) {
                run = 0;
                continue;
            }
            onInvalid(j);
            code = 0;
        }
        key = ((key << 2) | code) & mask;
        if (++run >= window) onKey(key, j + 1 - window);
    }
}

}  // namespace keycoding
