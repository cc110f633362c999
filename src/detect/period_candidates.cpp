#include "detect/period_candidates.h"

#include <algorithm>

std::vector<CandidateList>& CandidateCollector::collect(std::span<const KeyEntry> keyOrdered,
                                                        std::span<const std::uint32_t> periods) {
    lists_.assign(periods.size(), CandidateList{});
    if (periods.empty() || keyOrdered.empty()) return lists_;

    // The period of a pair is found with one look-up.
    slotOfDistance_.assign(std::size_t{periods.back()} + 1, 0);
    for (std::uint32_t j = 0; j < periods.size(); ++j) slotOfDistance_[periods[j]] = j + 1;
    const std::uint32_t* slotOfDistance = slotOfDistance_.data();
    const std::size_t lookupSize = slotOfDistance_.size();

    collectors_.assign(periods.size(), Collector{0, 0, 0});
    touched_.resize(periods.size());
    // Locals, not members, in the loop: stores through the collectors could
    // otherwise alias them and force reloads on every entry.
    Collector* collectors = collectors_.data();
    std::uint32_t* touched = touched_.data();
    std::size_t touchedCount = 0;

    const std::size_t count = keyOrdered.size();
    for (std::size_t v = 0; v < count; ++v) {
        const KeyEntry& entry = keyOrdered[v];
        if (v + 1 < count && keyOrdered[v + 1].key == entry.key) {
            const std::uint32_t distance = keyOrdered[v + 1].position - entry.position;
            if (distance >= lookupSize) continue;
            const std::uint32_t slot = slotOfDistance[distance];
            if (slot == 0) continue;
            Collector& collector = collectors[slot - 1];
            if (collector.pairCount++ == 0) {
                touched[touchedCount++] = slot - 1;
                collector.firstPosition = entry.position;
            }
            collector.lastPosition = entry.position;
        } else if (touchedCount != 0) {
            // The last occurrence of a key closes its group; only the
            // collectors it touched are offered and cleared.
            for (std::size_t t = 0; t < touchedCount; ++t) {
                Collector& collector = collectors[touched[t]];
                offerCandidate(lists_[touched[t]], entry.key, collector.firstPosition, collector.lastPosition,
                               collector.pairCount);
                collector.pairCount = 0;
            }
            touchedCount = 0;
        }
    }
    return lists_;
}
