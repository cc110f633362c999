#include "detect/short_key_index.h"

#include <algorithm>

#include "detect/key_scan.h"

template <bool kKeepFirst>
void ShortKeyIndex::linkWindows(const char* letters, std::uint32_t letterCount, const keycoding::CodeTable& codes,
                         std::string& messages) {
    std::uint32_t* const previous = previous_.data();
    std::uint32_t* const last = last_.data();
    std::uint32_t* const first = first_.data();
    std::uint32_t windows = 0;
    // First the links alone: the table of last positions stays in the
    // core's cache and the distances are written in order. A key's first
    // position, when kept, is the rare case of a key not seen before.
    const auto link = [&](std::uint32_t key, std::uint32_t position) {
        const std::uint32_t before = last[key];
        last[key] = position;
        previous[position] = before == kNone ? 0 : position - before;
        if constexpr (kKeepFirst) {
            if (before == kNone) [[unlikely]] first[key] = position;
        }
    };
    // The codes of the letters read so far, two bits each, the latest
    // lowest: the key of the window ending at a letter is its last 2k bits.
    // Four letters at a time are packed apart from it and shifted in at
    // once, and their four keys are cut from the result independently:
    // shifting one letter at a time would chain every key to the one before
    // and make the processor wait on that chain.
    const std::uint32_t mask = keycoding::keyMask(keyLength_);
    const auto window = static_cast<std::uint32_t>(keyLength_);
    const auto* const bytes = reinterpret_cast<const unsigned char*>(letters);
    std::uint32_t recent = 0;
    std::uint32_t run = 0;  // letters since the last N (or the start)
    std::uint32_t j = 0;
    while (j < letterCount) {
        if (letterCount - j >= 4 && run + 1 >= window) {
            // As long as four letters at a time are bases, in a loop of its
            // own that keeps all it needs in registers.
            const std::uint32_t end = letterCount - 3;
            const std::uint32_t back = window - 1;  // from a window's last letter to its first
            std::uint32_t i = j;
            while (i < end) {
                const std::uint32_t c0 = codes[bytes[i]];
                const std::uint32_t c1 = codes[bytes[i + 1]];
                const std::uint32_t c2 = codes[bytes[i + 2]];
                const std::uint32_t c3 = codes[bytes[i + 3]];
                if ((c0 | c1 | c2 | c3) > 3) [[unlikely]] break;
                recent = (recent << 8) | (c0 << 6) | (c1 << 4) | (c2 << 2) | c3;
                const std::uint32_t position = i - back;
                link((recent >> 6) & mask, position);
                link((recent >> 4) & mask, position + 1);
                link((recent >> 2) & mask, position + 2);
                link(recent & mask, position + 3);
                i += 4;
            }
            windows += i - j;
            run += i - j;
            j = i;
            if (j >= letterCount) break;
        }
        // One letter at a time near an N, an invalid letter or the end. An N
        // restarts the window; any other letter outside A, C, G, T is
        // reported and counts as A (the key scan's rules).
        std::uint32_t code = codes[bytes[j]];
        if (code > 3) [[unlikely]] {
            if (code == keycoding::kBreak) {
                run = 0;
                // No window starts here.
                if (j + 1 >= window) previous[j + 1 - window] = 0;
                ++j;
                continue;
            }
            keycoding::appendInvalidLetterMessage(messages, j);
            code = 0;
        }
        recent = (recent << 2) | code;
        if (++run < window) {
            if (j + 1 >= window) previous[j + 1 - window] = 0;  // a window broken by an N
        } else {
            link(recent & mask, j + 1 - window);
            ++windows;
        }
        ++j;
    }
    // The last k - 1 positions start no window.
    for (std::uint32_t position = letterCount >= window ? letterCount + 1 - window : 0; position < letterCount; ++position)
        previous[position] = 0;
    windowCount_ = windows;
}

void ShortKeyIndex::build(const char* letters, std::uint32_t letterCount, int keyLength,
                          const keycoding::CodeTable& codes, std::string& messages) {
    keyLength_ = std::min(keycoding::usableKeyLength(keyLength), keycoding::kShortKeyMaxLength);
    const std::size_t keyCount = std::size_t{1} << (2 * keyLength_);
    last_.assign(keyCount, kNone);
    if (keepFirst_) {
        // Only the keys that occur get theirs: the others' are never read
        // (their last position says they do not occur).
        first_.resize(keyCount);
    } else {
        first_.clear();
    }
    if (previous_.size() < letterCount) previous_.resize(letterCount);
    windowCount_ = 0;
    counts_.reset(0);
    if (letterCount == 0) return;
    if (keepFirst_) {
        linkWindows<true>(letters, letterCount, codes, messages);
    } else {
        linkWindows<false>(letters, letterCount, codes, messages);
    }
    const std::uint32_t windows = windowCount_;
    if (windows == 0) return;

    // Then the counters, in a loop of independent increments that the
    // processor overlaps. Each pair of consecutive occurrences of a key is
    // counted once, at its second occurrence; every distance is below the
    // letter count.
    const std::uint32_t* const previous = previous_.data();
    counts_.reset(letterCount);
    std::uint8_t* const narrow = counts_.bytes();
    for (std::uint32_t position = 0; position < letterCount; ++position) {
        const std::uint32_t distance = previous[position];
        if (++narrow[distance] == 0) [[unlikely]] counts_.wrapped(distance);
    }
    counts_.finish();
}
