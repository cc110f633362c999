#include "detect/short_key_index.h"

#include <algorithm>

#include "detect/key_scan.h"

void ShortKeyIndex::build(const char* letters, std::uint32_t letterCount, int keyLength,
                          const keycoding::CodeTable& codes, std::string& messages, DistanceHistogram& histogram) {
    keyLength_ = std::min(keycoding::usableKeyLength(keyLength), kMaxKeyLength);
    last_.assign(std::size_t{1} << (2 * keyLength_), kNone);
    if (previous_.size() < letterCount) previous_.resize(letterCount);
    histogram.keyLength = keyLength_;
    histogram.size = 0;
    histogram.counts.clear();
    windowCount_ = 0;
    if (letterCount == 0) return;

    std::uint32_t* const previous = previous_.data();
    std::uint32_t* const last = last_.data();
    std::uint32_t distinctKeys = 0;
    std::uint32_t windows = 0;
    std::uint32_t written = 0;  // positions below this have their distance
    // First the links alone: the table of last positions stays in the
    // core's cache and the distances are written in order.
    keycoding::forEachKey(
        letters, letterCount, keyLength_, codes,
        [&](std::uint32_t key, std::uint32_t position) {
            // Positions without a window (around an N) have no previous occurrence.
            while (written < position) previous[written++] = 0;
            const std::uint32_t before = last[key];
            last[key] = position;
            distinctKeys += before == kNone;
            previous[position] = before == kNone ? 0 : position - before;
            written = position + 1;
            ++windows;
        },
        [&](std::uint32_t index) { keycoding::appendInvalidLetterMessage(messages, index); });
    std::fill(previous + written, previous + letterCount, 0u);
    windowCount_ = windows;
    if (windows == 0) return;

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
