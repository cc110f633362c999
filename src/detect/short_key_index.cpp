#include "detect/short_key_index.h"

#include <algorithm>

#include "detect/key_scan.h"

void ShortKeyIndex::build(const char* letters, std::uint32_t letterCount, int keyLength,
                          const keycoding::CodeTable& codes, std::string& messages, DistanceHistogram& histogram) {
    keyLength_ = std::min(keycoding::usableKeyLength(keyLength), keycoding::kShortKeyMaxLength);
    last_.assign(std::size_t{1} << (2 * keyLength_), kNone);
    if (previous_.size() < letterCount) previous_.resize(letterCount);
    histogram.keyLength = keyLength_;
    histogram.size = 0;
    histogram.counts.clear();
    keyCount_ = 0;
    if (letterCount == 0) return;

    std::uint32_t* const previous = previous_.data();
    std::uint32_t* const last = last_.data();
    std::uint32_t distinctKeys = 0;
    // First the links alone: the table of last positions stays in the
    // core's cache and the distances are written in order. The window walk
    // is the key scan's (shift, add, mask; an N restarts the window, any
    // other letter outside A, C, G, T is reported and counts as A), written
    // out so that its state stays in registers.
    const std::uint32_t mask = keycoding::keyMask(keyLength_);
    const auto window = static_cast<std::uint32_t>(keyLength_);
    std::uint32_t key = 0;
    std::uint32_t run = 0;  // letters since the last N (or the start)
    for (std::uint32_t j = 0; j < letterCount; ++j) {
        std::uint32_t code = codes[static_cast<unsigned char>(letters[j])];
        if (code > 3) [[unlikely]] {
            if (code == keycoding::kBreak) {
                run = 0;
                // No window starts here.
                if (j + 1 >= window) previous[j + 1 - window] = 0;
                continue;
            }
            keycoding::appendInvalidLetterMessage(messages, j);
            code = 0;
        }
        key = ((key << 2) | code) & mask;
        if (++run < window) {
            if (j + 1 >= window) previous[j + 1 - window] = 0;  // a window broken by an N
            continue;
        }
        const std::uint32_t position = j + 1 - window;
        const std::uint32_t before = last[key];
        last[key] = position;
        distinctKeys += before == kNone;
        previous[position] = before == kNone ? 0 : position - before;
    }
    // The last k - 1 positions start no window.
    for (std::uint32_t position = letterCount >= window ? letterCount + 1 - window : 0; position < letterCount; ++position)
        previous[position] = 0;
    keyCount_ = distinctKeys;
    if (distinctKeys == 0) return;

    // Then the counters, in a loop of independent increments that the
    // processor overlaps. Each pair of consecutive occurrences of a key is
    // counted once, at its second occurrence; every distance is below the
    // letter count.
    histogram.counts.assign(letterCount, 0);
    std::uint32_t* const counts = histogram.counts.data();
    std::uint32_t largest = 0;
    for (std::uint32_t position = 0; position < letterCount; ++position) {
        const std::uint32_t distance = previous[position];
        ++counts[distance];
        largest = std::max(largest, distance);
    }
    // Counter 0 counted the positions without a pair too; it holds the last
    // occurrence of every key, which has no next one.
    counts[0] = distinctKeys;
    histogram.size = largest + 1;
    histogram.counts.resize(histogram.size);
}
