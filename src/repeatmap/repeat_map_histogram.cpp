#include "repeatmap/repeat_map_histogram.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "detect/distance_index.h"
#include "detect/key_scan.h"
#include "detect/key_sort.h"
#include "detect/message_sink.h"
#include "repeatmap/invalid_letters.h"
#include "repeatmap/short_key_map.h"


namespace {

// Longer keys are first sorted by this many top bits, straight from the
// letters: 2048 buckets, few enough for their write streams to stay cached.
constexpr int kTopBits = 11;

// Fewest letters per thread counting the map of short keys.
constexpr std::uint32_t kLettersPerStretch = std::uint32_t{1} << 22;

// Smallest chunk of keys worth a pass over the letters.
constexpr std::uint32_t kMinChunkEntries = std::uint32_t{1} << 22;

// For short keys the last position of every key fits in a small
// table (4^k slots, 256 KiB at most): each occurrence adds its distance from
// the previous occurrence of its key, which counts every pair of consecutive
// occurrences once, as the key order does, without any table of keys.
DistanceHistogram mapByShortKeys(const char* text, std::uint32_t length, int k, const keycoding::CodeTable& codes) {
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;  // never a position: positions stay below length
    std::vector<std::uint32_t> lastPosition(std::size_t{1} << (2 * k), kNone);
    DistanceHistogram map;
    map.keyLength = k;
    DistanceCounts& counts = map.counts;
    keycoding::forEachShortKey(
        text, length, k, codes,
        [&](std::uint32_t key, std::uint32_t position) {
            const std::uint32_t previous = lastPosition[key];
            lastPosition[key] = position;
            if (previous == kNone) return;
            const std::uint32_t distance = position - previous;
            if (distance >= counts.size()) counts.resize(std::size_t{distance} + 1);
            ++counts[distance];
        },
        [](std::uint32_t) {});
    // Counter 0: the last occurrence of every key that occurs.
    std::uint32_t distinctKeys = 0;
    for (const std::uint32_t position : lastPosition) distinctKeys += position != kNone;
    if (distinctKeys == 0) return map;
    if (counts.empty()) counts.resize(1);
    counts[0] += distinctKeys;
    map.size = static_cast<std::uint32_t>(counts.size());
    return map;
}

// Consecutive buckets of top key bits whose keys are ordered and counted
// together.
struct Chunk {
    std::uint32_t firstBucket;
    std::uint32_t endBucket;  // exclusive
};

std::vector<Chunk> planChunks(const std::vector<std::uint32_t>& starts, std::uint32_t maxChunkEntries) {
    std::vector<Chunk> chunks;
    const auto buckets = static_cast<std::uint32_t>(starts.size() - 1);
    std::uint32_t first = 0;
    for (std::uint32_t b = 0; b < buckets; ++b) {
        // A bucket that would overfill a non-empty chunk starts the next one;
        // a bucket larger than the limit is a chunk of its own.
        if (b > first && starts[b + 1] - starts[first] > maxChunkEntries) {
            chunks.push_back({first, b});
            first = b;
        }
    }
    chunks.push_back({first, buckets});
    return chunks;
}

}  // namespace

DistanceHistogram computeRepeatMapInChunks(const char* text, std::uint32_t length, int keyLength,
                                           std::ostream& console, std::uint32_t maxChunkEntries,
                                           bool softMask) {
    const int k = keycoding::usableKeyLength(keyLength);
    const keycoding::CodeTable& codes = keycoding::letterCodes(softMask);
    const int topBits = std::min(2 * k, kTopBits);
    const int lowBits = 2 * k - topBits;
    DistanceHistogram map;
    map.keyLength = k;

    // First pass over the letters: how many keys fall in each bucket of top
    // bits (and the messages, once).
    std::vector<std::uint32_t> starts((std::size_t{1} << topBits) + 1, 0);
    {
        MessageSink messages(console);
        keycoding::forEachKey(
            text, length, k, codes, [&](std::uint32_t key, std::uint32_t) { ++starts[(key >> lowBits) + 1]; },
            [&](std::uint32_t index) { messages.invalidLetter(index); });
    }
    for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
    if (starts.back() == 0) return map;

    const std::vector<Chunk> chunks = planChunks(starts, std::max(maxChunkEntries, 1u));
    std::uint32_t largestChunk = 0;
    std::uint32_t largestBucket = 0;
    for (const Chunk& chunk : chunks)
        largestChunk = std::max(largestChunk, starts[chunk.endBucket] - starts[chunk.firstBucket]);
    for (std::size_t b = 0; b + 1 < starts.size(); ++b) largestBucket = std::max(largestBucket, starts[b + 1] - starts[b]);
    // One slot more than the largest chunk: keys of other chunks are all
    // written there, which spares an unpredictable branch per key.
    const std::uint32_t sink = largestChunk;
    auto entries = std::make_unique_for_overwrite<KeyEntry[]>(std::size_t{largestChunk} + 1);
    // Working room for ordering a bucket by its low bits, a sixteenth of a
    // chunk; a larger bucket is sorted in place.
    const std::uint32_t room = std::min(largestBucket, std::max<std::uint32_t>(largestChunk / 16, 1u << 16));
    const auto scratch = std::make_unique_for_overwrite<KeyEntry[]>(room);
    // No distance reaches the length; reserving takes address space only, and
    // the counters are cleared as the largest distance grows.
    map.counts.reserve(length);

    std::vector<std::uint32_t> chunkStarts;
    std::vector<std::uint32_t> next(starts.size() - 1);
    for (const Chunk& chunk : chunks) {
        const std::uint32_t base = starts[chunk.firstBucket];
        chunkStarts.assign(starts.begin() + chunk.firstBucket, starts.begin() + chunk.endBucket + 1);
        for (std::uint32_t& start : chunkStarts) start -= base;
        std::fill(next.begin(), next.end(), sink);
        std::copy(chunkStarts.begin(), chunkStarts.end() - 1, next.begin() + chunk.firstBucket);

        // The chunk's keys, made again from the letters and written straight
        // into their buckets; they come in position order, so each bucket is
        // in position order.
        KeyEntry* out = entries.get();
        std::uint32_t* cursor = next.data();
        const std::uint32_t firstBucket = chunk.firstBucket;
        const std::uint32_t bucketCount = chunk.endBucket - chunk.firstBucket;
        keycoding::forEachKey(
            text, length, k, codes,
            [&](std::uint32_t key, std::uint32_t position) {
                const std::uint32_t bucket = key >> lowBits;
                const std::uint32_t slot = cursor[bucket];
                out[slot] = KeyEntry{key, position};
                cursor[bucket] = slot + (bucket - firstBucket < bucketCount);
            },
            [](std::uint32_t) {});

        const std::span<KeyEntry> chunkEntries{entries.get(), chunkStarts.back()};
        sortBucketsByLowBits(chunkEntries, chunkStarts, lowBits, {scratch.get(), room});
        addNextDistances(chunkEntries, map);
    }
    return map;
}

namespace {

// Chunks of a quarter of the keys (4 Mi at least): far less memory than a
// table of all keys, for three more passes over the letters.
DistanceHistogram computeRepeatMapInKeyChunks(const char* text, std::uint32_t length, int k, std::ostream& console,
                                              bool softMask) {
    const std::uint32_t keys = length >= static_cast<std::uint32_t>(k) ? length - k + 1 : 0;
    return computeRepeatMapInChunks(text, length, k, console, std::max(keys / 4 + 1, kMinChunkEntries), softMask);
}

}  // namespace

DistanceHistogram countRepeatMap(const char* text, std::uint32_t length, int keyLength, bool softMask,
                                 unsigned threads) {
    const int k = keycoding::usableKeyLength(keyLength);
    if (k <= keycoding::kShortKeyMaxLength) {
        // Several threads pay off only when each has millions of letters.
        const std::uint32_t stretches = std::min<std::uint32_t>(threads, length / kLettersPerStretch);
        if (stretches > 1)
            return countShortKeysInStretches(text, length, k, keycoding::letterCodes(softMask), stretches, stretches);
        return mapByShortKeys(text, length, k, keycoding::letterCodes(softMask));
    }
    std::ostream nowhere(nullptr);
    return computeRepeatMapInKeyChunks(text, length, k, nowhere, softMask);
}

DistanceHistogram computeRepeatMap(const char* text, std::uint32_t length, int keyLength, std::ostream& console,
                                   bool softMask, unsigned threads) {
    const int k = keycoding::usableKeyLength(keyLength);
    if (k <= keycoding::kShortKeyMaxLength) {
        writeInvalidLetterMessages(text, length, keycoding::letterCodes(softMask), console, threads);
        return countRepeatMap(text, length, k, softMask, threads);
    }
    return computeRepeatMapInKeyChunks(text, length, k, console, softMask);
}
