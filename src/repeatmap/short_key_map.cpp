#include "repeatmap/short_key_map.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "detect/key_scan.h"
#include "detect/message_sink.h"
#include "common/task_threads.h"

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;  // never a position: positions stay below the length

// Distances below this are counted in a stretch's own counters; the rare
// longer ones are listed, so that a stretch never holds counters for the
// whole sequence.
constexpr std::uint32_t kDenseDistances = std::uint32_t{1} << 20;

// A stretch lists at most this many invalid letters; one with more has its
// letters looked through again when the messages are written.
constexpr std::size_t kListedInvalidLetters = std::size_t{1} << 16;

// What one stretch of window starts [begin, end) found.
struct Stretch {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::vector<std::uint32_t> first;  // per key: its first window start in the stretch, or kNone
    std::vector<std::uint32_t> last;   // per key: its last one, or kNone
    DistanceCounts counts;             // pairs inside the stretch, distance below kDenseDistances
    std::vector<std::uint32_t> longDistances;  // the others
    std::vector<std::uint32_t> invalidLetters;  // their indices, up to kListedInvalidLetters
    bool moreInvalidLetters = false;           // more than that: look again
};

void countStretch(const char* text, std::uint32_t length, int k, const keycoding::CodeTable& codes,
                  Stretch& stretch) {
    const std::size_t keyCount = std::size_t{1} << (2 * k);
    stretch.first.assign(keyCount, kNone);
    stretch.last.assign(keyCount, kNone);
    std::uint32_t* const first = stretch.first.data();
    std::uint32_t* const last = stretch.last.data();
    // The letters of every window that starts in the stretch; the walk
    // reports only the letters of the stretch itself, so that each letter is
    // reported by exactly one stretch.
    const std::uint32_t begin = stretch.begin;
    const std::uint32_t end = stretch.end;
    const std::uint32_t walked = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{end} + static_cast<std::uint32_t>(k) - 1, length) - begin);
    DistanceCounts& counts = stretch.counts;
    keycoding::forEachKey(
        text + begin, walked, k, codes,
        [&](std::uint32_t key, std::uint32_t offset) {
            const std::uint32_t position = begin + offset;
            const std::uint32_t previous = last[key];
            last[key] = position;
            if (previous == kNone) {
                first[key] = position;
                return;
            }
            const std::uint32_t distance = position - previous;
            if (distance >= kDenseDistances) {
                stretch.longDistances.push_back(distance);
                return;
            }
            if (distance >= counts.size()) counts.resize(std::size_t{distance} + 1);
            ++counts[distance];
        },
        [&](std::uint32_t offset) {
            if (begin + offset >= end) return;
            if (stretch.invalidLetters.size() < kListedInvalidLetters) {
                stretch.invalidLetters.push_back(begin + offset);
            } else {
                stretch.moreInvalidLetters = true;
            }
        });
}

}  // namespace

DistanceHistogram mapShortKeysInStretches(const char* text, std::uint32_t length, int keyLength,
                                          const keycoding::CodeTable& codes, std::ostream& console,
                                          unsigned threads, unsigned stretchCount) {
    const int k = std::min(keycoding::usableKeyLength(keyLength), keycoding::kShortKeyMaxLength);
    DistanceHistogram map;
    map.keyLength = k;
    // Every letter belongs to one stretch, as the start of a window or not.
    stretchCount = std::max(1u, std::min<unsigned>(stretchCount, std::max<std::uint32_t>(length, 1)));
    std::vector<Stretch> stretches(stretchCount);
    for (unsigned s = 0; s < stretchCount; ++s) {
        stretches[s].begin = static_cast<std::uint32_t>(std::uint64_t{length} * s / stretchCount);
        stretches[s].end = static_cast<std::uint32_t>(std::uint64_t{length} * (s + 1) / stretchCount);
    }
    runTasksOnThreads(std::max(threads, 1u), stretchCount,
                      [&](unsigned, std::size_t s) { countStretch(text, length, k, codes, stretches[s]); });

    // The stretches in order: their messages, their own pairs, and for each
    // key the pair from its last occurrence so far to its first in the next
    // stretch that has it.
    {
        MessageSink messages(console);
        for (const Stretch& stretch : stretches) {
            if (!stretch.moreInvalidLetters) {
                for (const std::uint32_t index : stretch.invalidLetters) messages.invalidLetter(index);
                continue;
            }
            for (std::uint32_t index = stretch.begin; index < stretch.end; ++index) {
                if (codes[static_cast<unsigned char>(text[index])] == keycoding::kInvalid) messages.invalidLetter(index);
            }
        }
    }
    std::size_t longest = 0;
    for (const Stretch& stretch : stretches) {
        longest = std::max(longest, stretch.counts.size());
        for (const std::uint32_t distance : stretch.longDistances) longest = std::max<std::size_t>(longest, distance + std::size_t{1});
    }
    const std::size_t keyCount = std::size_t{1} << (2 * k);
    std::vector<std::uint32_t> lastSoFar(keyCount, kNone);
    std::vector<std::uint32_t> spanning;  // distances of pairs across stretches
    for (const Stretch& stretch : stretches) {
        for (std::size_t key = 0; key < keyCount; ++key) {
            if (stretch.first[key] == kNone) continue;
            if (lastSoFar[key] != kNone) {
                spanning.push_back(stretch.first[key] - lastSoFar[key]);
                longest = std::max<std::size_t>(longest, spanning.back() + std::size_t{1});
            }
            lastSoFar[key] = stretch.last[key];
        }
    }
    std::uint32_t distinctKeys = 0;
    for (const std::uint32_t position : lastSoFar) distinctKeys += position != kNone;
    if (distinctKeys == 0) return map;

    DistanceCounts& counts = map.counts;
    counts.assign(std::max<std::size_t>(longest, 1), 0);
    for (Stretch& stretch : stretches) {
        for (std::size_t d = 0; d < stretch.counts.size(); ++d) counts[d] += stretch.counts[d];
        for (const std::uint32_t distance : stretch.longDistances) ++counts[distance];
        DistanceCounts().swap(stretch.counts);
    }
    for (const std::uint32_t distance : spanning) ++counts[distance];
    // Counter 0: the last occurrence of every key that occurs.
    counts[0] += distinctKeys;
    map.size = static_cast<std::uint32_t>(counts.size());
    return map;
}
