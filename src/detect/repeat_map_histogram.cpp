#include "detect/repeat_map_histogram.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "detect/distance_index.h"
#include "detect/key_scan.h"
#include "detect/key_sort.h"


namespace {

// Longest key whose last positions are kept in a direct table.
constexpr int kSmallKeyLength = 8;

// Invalid-letter messages are gathered and written in blocks of about this size.
constexpr std::size_t kMessageBlock = std::size_t{1} << 16;

// Gathers invalid-letter messages and writes them to the console in blocks.
class MessageSink {
public:
    explicit MessageSink(std::ostream& console) : console_(console) {}
    ~MessageSink() { console_ << messages_; }
    void invalidLetter(std::uint32_t index) {
        keycoding::appendInvalidLetterMessage(messages_, index);
        if (messages_.size() >= kMessageBlock) {
            console_ << messages_;
            messages_.clear();
        }
    }

private:
    std::ostream& console_;
    std::string messages_;
};

// For keys of up to 8 letters the last position of every key fits in a small
// table (4^k slots, 256 KiB at most): each occurrence adds its distance from
// the previous occurrence of its key, which counts every pair of consecutive
// occurrences once, as the key order does, without any table of keys.
DistanceHistogram mapBySmallKeys(const char* text, std::uint32_t length, int k, std::ostream& console) {
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;  // never a position: positions stay below length
    std::vector<std::uint32_t> lastPosition(std::size_t{1} << (2 * k), kNone);
    DistanceHistogram map;
    map.keyLength = k;
    std::vector<std::uint32_t>& counts = map.counts;
    {
        MessageSink messages(console);
        keycoding::forEachKey(
            text, length, k,
            [&](std::uint32_t key, std::uint32_t position) {
                const std::uint32_t previous = lastPosition[key];
                lastPosition[key] = position;
                if (previous == kNone) return;
                const std::uint32_t distance = position - previous;
                if (distance >= counts.size()) counts.resize(std::size_t{distance} + 1);
                ++counts[distance];
            },
            [&](std::uint32_t index) { messages.invalidLetter(index); });
    }
    // Counter 0: the last occurrence of every key that occurs.
    std::uint32_t distinctKeys = 0;
    for (const std::uint32_t position : lastPosition) distinctKeys += position != kNone;
    if (distinctKeys == 0) return map;
    if (counts.empty()) counts.resize(1);
    counts[0] += distinctKeys;
    map.size = static_cast<std::uint32_t>(counts.size());
    return map;
}

// Longer keys: a table of (key, position) for the whole sequence, built in
// key order straight from the letters.
DistanceHistogram mapByKeyTable(const char* text, std::uint32_t length, int k, std::ostream& console) {
    const KeySortDigits digits = keySortDigits(k);
    const int lowBits = digits.lowBits;

    // First pass over the letters: how many keys fall in each bucket of top
    // bits (and the messages, once).
    std::vector<std::uint32_t> starts((std::size_t{1} << digits.topBits) + 1, 0);
    {
        MessageSink messages(console);
        keycoding::forEachKey(
            text, length, k, [&](std::uint32_t key, std::uint32_t) { ++starts[(key >> lowBits) + 1]; },
            [&](std::uint32_t index) { messages.invalidLetter(index); });
    }
    for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
    const std::uint32_t count = starts.back();
    if (count == 0) {
        DistanceHistogram empty;
        empty.keyLength = k;
        return empty;
    }

    // Second pass: the keys are made again and written straight into their
    // buckets. Keys come in position order, so every bucket is in position
    // order and no position-ordered table is ever held.
    auto table = std::make_unique_for_overwrite<KeyEntry[]>(count);
    {
        std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
        KeyEntry* out = table.get();
        keycoding::forEachKey(
            text, length, k,
            [&](std::uint32_t key, std::uint32_t position) {
                out[next[key >> lowBits]++] = KeyEntry{key, position};
            },
            [](std::uint32_t) {});
    }

    // Working room for ordering buckets by their remaining bits, bounded to a
    // sixteenth of the table; a larger bucket is sorted in place.
    {
        std::uint32_t largest = 0;
        for (std::size_t b = 0; b + 1 < starts.size(); ++b) largest = std::max(largest, starts[b + 1] - starts[b]);
        const std::uint32_t room = std::min(largest, std::max<std::uint32_t>(count / 16, 1u << 16));
        const auto scratch = std::make_unique_for_overwrite<KeyEntry[]>(room);
        sortBucketsByLowBits({table.get(), count}, starts, lowBits, {scratch.get(), room});
    }
    return histogramOfNextDistances({table.get(), count}, k);
}

}  // namespace

DistanceHistogram computeRepeatMap(const char* text, std::uint32_t length, int keyLength, std::ostream& console) {
    const int k = keycoding::usableKeyLength(keyLength);
    return k <= kSmallKeyLength ? mapBySmallKeys(text, length, k, console)
                                : mapByKeyTable(text, length, k, console);
}
