#include "repeatmap/short_key_map.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "common/task_threads.h"
#include "detect/key_scan.h"
#include "repeatmap/invalid_letters.h"
#include "repeatmap/stretch_join.h"

namespace {

// Distances below this are counted in a stretch's own counters; the rare
// longer ones are listed, so that a stretch never holds counters for the
// whole sequence.
constexpr std::uint32_t kDenseDistances = std::uint32_t{1} << 20;

// Counters added up by one task of the merge.
constexpr std::size_t kMergeRange = std::size_t{1} << 16;

// What one stretch of window starts [begin, end) found.
struct Stretch {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    KeyEnds ends;  // per key: its first and last window start in the stretch
    // The pairs inside the stretch at distances below kDenseDistances,
    // counted in bytes: a million of them stay in the core's cache, where
    // four-byte counters would not. A byte that wraps round is listed.
    std::vector<std::uint8_t> counts;
    std::vector<std::uint32_t> wrapped;  // a distance each time its counter wrapped round
    std::size_t countsUsed = 0;          // largest distance counted there + 1
    std::vector<std::uint32_t> longDistances;  // the others
};

void countStretch(const char* text, std::uint32_t length, int k, const keycoding::CodeTable& codes,
                  Stretch& stretch) {
    stretch.ends.clear(k);
    std::uint32_t* const first = stretch.ends.first.data();
    std::uint32_t* const last = stretch.ends.last.data();
    // The letters of every window that starts in the stretch.
    const std::uint32_t begin = stretch.begin;
    const std::uint32_t walked = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{stretch.end} + static_cast<std::uint32_t>(k) - 1, length) - begin);
    // No distance inside the stretch reaches the letters walked: the
    // counters are made once, never grown.
    stretch.counts.assign(std::min(kDenseDistances, std::max(walked, 1u)), 0);
    std::uint8_t* const counts = stretch.counts.data();
    std::uint32_t largest = 0;
    keycoding::forEachShortKey(
        text + begin, walked, k, codes,
        [&](std::uint32_t key, std::uint32_t offset) {
            const std::uint32_t position = begin + offset;
            const std::uint32_t previous = last[key];
            last[key] = position;
            if (previous == kNoWindow) {
                first[key] = position;
                return;
            }
            const std::uint32_t distance = position - previous;
            if (distance >= kDenseDistances) {
                stretch.longDistances.push_back(distance);
                return;
            }
            if (++counts[distance] == 0) [[unlikely]] stretch.wrapped.push_back(distance);
            largest = std::max(largest, distance);
        },
        [](std::uint32_t) {});
    stretch.countsUsed = std::size_t{largest} + 1;
}

}  // namespace

DistanceHistogram countShortKeysInStretches(const char* text, std::uint32_t length, int keyLength,
                                            const keycoding::CodeTable& codes, unsigned threads,
                                            unsigned stretchCount) {
    const int k = std::min(keycoding::usableKeyLength(keyLength), keycoding::kShortKeyMaxLength);
    threads = std::max(threads, 1u);
    DistanceHistogram map;
    map.keyLength = k;
    // Every window start belongs to one stretch.
    stretchCount = std::max(1u, std::min<unsigned>(stretchCount, std::max<std::uint32_t>(length, 1)));
    std::vector<Stretch> stretches(stretchCount);
    for (unsigned s = 0; s < stretchCount; ++s) {
        stretches[s].begin = static_cast<std::uint32_t>(std::uint64_t{length} * s / stretchCount);
        stretches[s].end = static_cast<std::uint32_t>(std::uint64_t{length} * (s + 1) / stretchCount);
    }
    runTasksOnThreads(threads, stretchCount,
                      [&](unsigned, std::size_t s) { countStretch(text, length, k, codes, stretches[s]); });

    // The stretches in order: for each key the pair from its last
    // occurrence so far to its first in the next stretch that has it.
    std::size_t longest = 0;
    std::size_t dense = 0;  // counters that some stretch counted
    for (const Stretch& stretch : stretches) {
        dense = std::max(dense, stretch.countsUsed);
        for (const std::uint32_t distance : stretch.longDistances) longest = std::max<std::size_t>(longest, distance + std::size_t{1});
    }
    longest = std::max(longest, dense);
    StretchJoin join(k);
    std::vector<std::uint32_t> spanning;  // distances of pairs across stretches
    for (const Stretch& stretch : stretches) {
        join.add(stretch.ends, 0, [&](std::uint32_t distance) {
            spanning.push_back(distance);
            longest = std::max<std::size_t>(longest, distance + std::size_t{1});
        });
    }
    const std::uint32_t distinctKeys = join.distinctKeys();
    if (distinctKeys == 0) return map;

    // The stretches' counters added up in ranges of distances, one range a
    // task, so that the sum takes no longer than one stretch's share.
    DistanceCounts& counts = map.counts;
    counts.assign(std::max<std::size_t>(longest, 1), 0);
    const std::size_t ranges = (dense + kMergeRange - 1) / kMergeRange;
    runTasksOnThreads(std::min<std::size_t>(threads, std::max<std::size_t>(ranges, 1)), ranges,
                      [&](unsigned, std::size_t range) {
                          const std::size_t from = range * kMergeRange;
                          const std::size_t to = std::min(dense, from + kMergeRange);
                          std::uint32_t* const sum = counts.data();
                          for (const Stretch& stretch : stretches) {
                              const std::uint8_t* const own = stretch.counts.data();
                              const std::size_t end = std::min(to, stretch.countsUsed);
                              for (std::size_t d = from; d < end; ++d) sum[d] += own[d];
                          }
                      });
    for (const Stretch& stretch : stretches) {
        for (const std::uint32_t distance : stretch.wrapped) counts[distance] += 256;
        for (const std::uint32_t distance : stretch.longDistances) ++counts[distance];
    }
    for (const std::uint32_t distance : spanning) ++counts[distance];
    // Counter 0: the last occurrence of every key that occurs.
    counts[0] += distinctKeys;
    map.size = static_cast<std::uint32_t>(counts.size());
    return map;
}

DistanceHistogram mapShortKeysInStretches(const char* text, std::uint32_t length, int keyLength,
                                          const keycoding::CodeTable& codes, std::ostream& console,
                                          unsigned threads, unsigned stretches) {
    writeInvalidLetterMessages(text, length, codes, console, threads);
    return countShortKeysInStretches(text, length, keyLength, codes, threads, stretches);
}
