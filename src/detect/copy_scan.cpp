#include "detect/copy_scan.h"

#include <algorithm>
#include <cmath>

namespace {

// Gaps of more than this many whole periods end a repeat.
constexpr std::uint32_t kMaxFilledPeriods = 12;
// Gaps of more than this many periods with a remainder end a repeat.
constexpr std::uint32_t kMaxBridgedPeriods = 5;
// Largest difference between expected and found copies inside a bridged gap.
constexpr double kBridgeTolerance = 1.2;

// The occurrences of several keys merged by position; no two share one.
void sortByPosition(std::vector<KeyOccurrence>& occurrences) {
    std::sort(occurrences.begin(), occurrences.end(),
              [](const KeyOccurrence& a, const KeyOccurrence& b) { return a.position < b.position; });
}

}  // namespace

void gatherOccurrences(std::span<const KeyEntry> keyOrdered, const CandidateList& list,
                       std::vector<KeyOccurrence>& out) {
    out.clear();
    for (std::uint32_t s = 0; s < list.count; ++s) {
        const Candidate& candidate = list.slots[s];
        const auto lower = std::partition_point(keyOrdered.begin(), keyOrdered.end(),
                                                [&](const KeyEntry& e) { return e.key < candidate.key; });
        const auto upper = std::partition_point(lower, keyOrdered.end(),
                                                [&](const KeyEntry& e) { return e.key == candidate.key; });
        const bool singlePair = candidate.pairCount == 1;
        for (auto it = lower; it != upper; ++it) {
            const std::uint32_t distance = it + 1 != upper ? (it + 1)->position - it->position : 0;
            out.push_back(KeyOccurrence{it->position, distance, singlePair});
        }
    }
    sortByPosition(out);
}

void gatherOccurrences(const ShortKeyIndex& index, const CandidateList& list, std::vector<KeyOccurrence>& out) {
    out.clear();
    for (std::uint32_t s = 0; s < list.count; ++s) {
        const Candidate& candidate = list.slots[s];
        const bool singlePair = candidate.pairCount == 1;
        // A candidate key recurs, so it occurs; its occurrences are
        // followed from the last one back.
        std::uint32_t position = index.lastPosition(candidate.key);
        std::uint32_t distance = 0;  // to the occurrence visited before, which follows it
        for (;;) {
            out.push_back(KeyOccurrence{position, distance, singlePair});
            distance = index.previousDistance(position);
            if (distance == 0) break;
            position -= distance;
        }
    }
    sortByPosition(out);
}

void scanCopies(std::span<const KeyOccurrence> occurrences, std::uint32_t period, std::uint32_t offset,
                RepeatRecord& working, RepeatList& repeats) {
    const std::uint32_t h = period;
    std::uint32_t anchor = 0;  // position of the last copy taken; 0 before the first
    for (std::size_t p = 0; p < occurrences.size(); ++p) {
        const KeyOccurrence& occurrence = occurrences[p];
        if (occurrence.distance != h) continue;
        const std::uint32_t position = occurrence.position;
        const std::uint32_t gap = position - anchor;
        if (gap != h) {
            const std::uint32_t q = gap / h;
            const std::uint32_t r = gap % h;
            if (q > kMaxFilledPeriods) {
                repeats.closeRecord(working);
            } else if (r == 0) {
                for (std::uint64_t i = std::uint64_t{anchor} + h; i < position; i += h)
                    working.addCopy(offset + static_cast<std::uint32_t>(i), h);
            } else if (q > kMaxBridgedPeriods) {
                repeats.closeRecord(working);
            } else {
                // The candidate-key occurrences from one period after the
                // anchor up to this one; all stand before index p.
                const std::uint64_t from = std::uint64_t{anchor} + h;
                const auto first = std::partition_point(occurrences.begin(), occurrences.begin() + p,
                                                        [&](const KeyOccurrence& o) { return o.position < from; });
                const auto hits = static_cast<double>(occurrences.begin() + p - first);
                // Unsigned on purpose: under one period after the anchor, t
                // wraps to a huge value and the repeat ends.
                const std::uint32_t t = position - h - anchor;
                if (std::fabs(static_cast<double>(t) / h - hits) > kBridgeTolerance) {
                    repeats.closeRecord(working);
                } else {
                    for (auto it = first; it != occurrences.begin() + p; ++it)
                        working.addCopy(offset + it->position, it->distance);
                }
            }
        }
        anchor = position;
        working.addCopy(offset + position, occurrence.distance);
        if (occurrence.singlePair) {
            working.addCopy(offset + position + occurrence.distance, occurrence.distance);
            repeats.closeRecord(working);
        }
    }
    repeats.closeRecord(working);
}
