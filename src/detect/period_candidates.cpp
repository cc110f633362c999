#include "detect/period_candidates.h"

#include <algorithm>
#include <cstring>

namespace {

// Four distances at once, in the compiler's vector types: the compiler's own
// vectorizer does not turn the test below into vector instructions where it
// is used.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
using SignedLanes = std::int32_t __attribute__((vector_size(16)));

// Whether all 16 distances from `distances` on lie outside the span that
// `bias` and `limit` describe (see the short-key collect below).
bool allOutside(const std::uint32_t* distances, std::uint32_t bias, std::int32_t limit) {
    SignedLanes outside = {-1, -1, -1, -1};
    for (int k = 0; k < 16; k += 4) {
        Lanes four;
        std::memcpy(&four, distances + k, sizeof four);
        outside &= reinterpret_cast<SignedLanes>(four + bias) > limit;
    }
    return (outside[0] & outside[1] & outside[2] & outside[3]) != 0;
}

}  // namespace

void CandidateCollector::prepare(std::span<const std::uint32_t> periods) {
    lists_.assign(periods.size(), CandidateList{});
    collectors_.assign(periods.size(), Collector{0, 0, 0});
    touched_.resize(periods.size());
}

void CandidateCollector::closeGroup(std::uint32_t key, std::size_t& touchedCount) {
    // Only the collectors the group touched are offered and cleared.
    for (std::size_t t = 0; t < touchedCount; ++t) {
        Collector& collector = collectors_[touched_[t]];
        offerCandidate(lists_[touched_[t]], key, collector.firstPosition, collector.lastPosition, collector.pairCount);
        collector.pairCount = 0;
    }
    touchedCount = 0;
}

std::vector<CandidateList>& CandidateCollector::collect(std::span<const KeyEntry> keyOrdered,
                                                        std::span<const std::uint32_t> periods) {
    prepare(periods);
    if (periods.empty() || keyOrdered.empty()) return lists_;
    // The period of a pair is found with one look-up.
    slotOfDistance_.assign(std::size_t{periods.back()} + 1, 0);
    for (std::uint32_t j = 0; j < periods.size(); ++j) slotOfDistance_[periods[j]] = j + 1;
    const std::uint32_t* slotOfDistance = slotOfDistance_.data();
    const std::size_t lookupSize = slotOfDistance_.size();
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
            // The last occurrence of a key closes its group.
            closeGroup(entry.key, touchedCount);
        }
    }
    return lists_;
}

std::vector<CandidateList>& CandidateCollector::collect(const ShortKeyIndex& index, const char* letters,
                                                        std::uint32_t letterCount, const keycoding::CodeTable& codes,
                                                        std::span<const std::uint32_t> periods) {
    prepare(periods);
    if (periods.empty() || !index.hasWindows()) return lists_;
    const int keyLength = index.keyLength();

    // The pairs at a period, found at their second occurrence; within a key
    // that is the order of their first occurrences. One bit per distance
    // tells the periods apart, small enough to stay in the core's cache while
    // the distances of the whole part stream past; a position without a pair
    // has distance 0, which is no period.
    const std::size_t bitCount = std::size_t{periods.back()} + 1;
    periodBits_.assign((bitCount + 63) / 64, 0);
    for (const std::uint32_t period : periods) periodBits_[period / 64] |= std::uint64_t{1} << (period % 64);
    const std::uint64_t* isPeriod = periodBits_.data();
    pairs_.clear();
    const std::uint32_t* previous = index.previousDistances();
    // Nearly every distance lies outside the span of the periods: blocks of
    // 16 are ruled out at once with vector instructions, so the pass runs at
    // nearly the speed of reading the distances. A distance d lies in the span when d - lowest, without sign, is at most
    // the spread. With the top bit flipped on both sides that is a comparison
    // with sign, which the basic vector instructions have for four-byte
    // numbers (one without sign takes three of them): d + bias <= limit.
    const std::uint32_t lowest = periods.front();
    const std::uint32_t spread = periods.back() - lowest;
    const std::uint32_t bias = 0x80000000u - lowest;
    const auto limit = static_cast<std::int32_t>(spread ^ 0x80000000u);
    const std::uint32_t keyMask = keycoding::keyMask(keyLength);
    bool rolled = false;  // whether rolledKey is the key of the window at rolledStart
    std::uint32_t rolledStart = 0;
    std::uint32_t rolledKey = 0;
    constexpr std::uint32_t kBlock = 16;
    for (std::uint32_t block = 0; block < letterCount; block += kBlock) {
        const std::uint32_t end = letterCount - block > kBlock ? block + kBlock : letterCount;
        if (end - block == kBlock) {
            if (allOutside(previous + block, bias, limit)) continue;
        }
        for (std::uint32_t position = block; position < end; ++position) {
            const std::uint32_t distance = previous[position];
            if (distance >= bitCount || (isPeriod[distance / 64] >> (distance % 64) & 1) == 0) continue;
            const auto slot = static_cast<std::uint32_t>(
                                  std::lower_bound(periods.begin(), periods.end(), distance) - periods.begin()) + 1;
            const std::uint32_t start = position - distance;
            // Pairs mostly come in runs of consecutive windows (a repeat's
            // copies): the key of the window after the last one is that key
            // shifted by one letter. No N is in a window.
            if (start == rolledStart + 1 && rolled) {
                const std::uint32_t code = codes[static_cast<unsigned char>(letters[start + keyLength - 1])];
                rolledKey = ((rolledKey << 2) | (code > 3 ? 0 : code)) & keyMask;
            } else {
                rolledKey = keyOfWindow(letters + start, keyLength, codes);
                rolled = true;
            }
            rolledStart = start;
            pairs_.push_back(PeriodPair{rolledKey, start, slot});
        }
    }
    if (pairs_.empty()) return lists_;

    // Into key order, keeping position order within a key (a counting sort
    // is stable), which is the order the key-ordered table visits them in.
    const std::size_t keyCount = std::size_t{1} << (2 * keyLength);
    keyStarts_.assign(keyCount + 1, 0);
    for (const PeriodPair& pair : pairs_) ++keyStarts_[pair.key + 1];
    for (std::size_t key = 0; key < keyCount; ++key) keyStarts_[key + 1] += keyStarts_[key];
    orderedPairs_.resize(pairs_.size());
    for (const PeriodPair& pair : pairs_) orderedPairs_[keyStarts_[pair.key]++] = pair;

    Collector* collectors = collectors_.data();
    std::uint32_t* touched = touched_.data();
    std::size_t touchedCount = 0;
    for (std::size_t v = 0; v < orderedPairs_.size(); ++v) {
        const PeriodPair& pair = orderedPairs_[v];
        Collector& collector = collectors[pair.slot - 1];
        if (collector.pairCount++ == 0) {
            touched[touchedCount++] = pair.slot - 1;
            collector.firstPosition = pair.position;
        }
        collector.lastPosition = pair.position;
        if (v + 1 == orderedPairs_.size() || orderedPairs_[v + 1].key != pair.key) closeGroup(pair.key, touchedCount);
    }
    return lists_;
}
