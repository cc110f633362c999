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

// The same walk for keys of up to 8 letters, with the same calls in the same
// order, four letters at a time where they are A, C, G or T and complete
// windows: their codes are packed apart from the running key and shifted in
// at once, and their four keys are cut from the result independently, so the
// processor does not wait on a chain of one shift per letter.
template <typename OnKey, typename OnInvalid>
inline void forEachShortKey(const char* letters, std::uint32_t letterCount, int k, const CodeTable& codes,
                            OnKey&& onKey, OnInvalid&& onInvalid) {
    const std::uint32_t mask = keyMask(k);
    const std::uint32_t window = static_cast<std::uint32_t>(k);
    const auto* const bytes = reinterpret_cast<const unsigned char*>(letters);
    std::uint32_t recent = 0;  // the codes read so far, two bits each, the latest lowest
    std::uint32_t run = 0;     // letters since the last N (or the start)
    std::uint32_t j = 0;
    while (j < letterCount) {
        if (letterCount - j >= 4 && run + 1 >= window) {
            const std::uint32_t c0 = codes[bytes[j]];
            const std::uint32_t c1 = codes[bytes[j + 1]];
            const std::uint32_t c2 = codes[bytes[j + 2]];
            const std::uint32_t c3 = codes[bytes[j + 3]];
            if ((c0 | c1 | c2 | c3) <= 3) [[likely]] {
                recent = (recent << 8) | (c0 << 6) | (c1 << 4) | (c2 << 2) | c3;
                const std::uint32_t position = j + 1 - window;
                onKey((recent >> 6) & mask, position);
                onKey((recent >> 4) & mask, position + 1);
                onKey((recent >> 2) & mask, position + 2);
                onKey(recent & mask, position + 3);
                run += 4;
                j += 4;
                continue;
            }
        }
        std::uint32_t code = codes[bytes[j]];
        if (code > 3) [[unlikely]] {
            if (code == kBreak) {
                run = 0;
                ++j;
                continue;
            }
            onInvalid(j);
            code = 0;
        }
        recent = (recent << 2) | code;
        if (++run >= window) onKey(recent & mask, j + 1 - window);
        ++j;
    }
}

}  // namespace keycoding
