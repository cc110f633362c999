#include "repeatmap/distance_tally.h"

#include <algorithm>
#include <cstring>

void DistanceTally::add(std::uint32_t distance, std::uint32_t times) {
    end_ = std::max<std::size_t>(end_, std::size_t{distance} + 1);
    if (distance > longest_) return;
    if (distance >= kDenseDistances) {
        longOnes_.emplace_back(distance, times);
        return;
    }
    if (distance >= dense_.size()) dense_.resize(std::size_t{distance} + 1, 0);
    dense_[distance] += times;
}

void DistanceTally::addOutsideBytes(std::uint32_t distance) {
    if (distance > longest_) return;
    if (distance >= kDenseDistances) {
        // A key that occurs once in a genome of millions of letters pairs
        // its occurrences across whole parts: a repeated genome lists tens
        // of thousands of such pairs per tally.
        if (longOnes_.capacity() == 0) longOnes_.reserve(std::size_t{1} << 16);
        longOnes_.emplace_back(distance, 1);
        return;
    }
    // Grown to twice the distance (a short record's tally stays small), and
    // for a long sequence soon to every distance the bytes may count: at
    // half of them, room for all at once (see addPairs).
    const std::size_t grown = std::min(inPlace(), std::max<std::size_t>(std::size_t{distance} * 2, 4096));
    if (grown >= inPlace() / 2) narrow_.reserve(inPlace());
    narrow_.resize(grown, 0);
    narrow_[distance] = 1;
}

void DistanceTally::addPairs(const NarrowCounts& counts) {
    const std::uint32_t size = counts.size();
    if (size < 2) return;  // no pair: at most counter 0 was counted
    end_ = std::max<std::size_t>(end_, size);
    const std::uint8_t* const bytes = counts.bytes();
    const std::uint32_t counted = static_cast<std::uint32_t>(std::min<std::size_t>(size, std::size_t{longest_} + 1));
    const std::uint32_t dense = std::min(counted, kDenseDistances);
    // Each part reaches a little further than the one before: grown each
    // time, megabytes would be copied and fresh pages faulted in (costly,
    // in 4 KiB pages) again and again, so a part that reaches half way
    // takes room for every distance the tally counts in place.
    const std::size_t most = inPlace();
    const std::size_t room = dense >= most / 2 ? most : dense;
    std::uint32_t d = 1;
    if (narrow_.capacity() < dense) {
        // No bytes yet (a record's first part, or one of few): widened into
        // the four-byte counters, as fresh bytes would cost more pages
        // faulted in than they save.
        if (dense_.size() < dense) {
            dense_.reserve(room);
            dense_.resize(dense, 0);
        }
        std::uint32_t* const sum = dense_.data();
        for (; d < dense; ++d) sum[d] += bytes[d];
    } else {
        // Once the join's pairs have given the tally its bytes (from the
        // second part of a long record on), added to them a vector at a
        // time: a megabyte read and one written per part stay out of the
        // way of the searches' own tables, where four megabytes of
        // four-byte counters would not. A byte that wraps round adds 256 to
        // its four-byte counter, whose room is taken but touched only there.
        if (narrow_.size() < dense) {
            dense_.reserve(room);
            narrow_.resize(dense, 0);
        }
        std::uint8_t* const sum = narrow_.data();
        for (; dense - d >= kByteBlock; d += kByteBlock) {
            ByteBlock had;
            ByteBlock more;
            std::memcpy(&had, sum + d, sizeof had);
            std::memcpy(&more, bytes + d, sizeof more);
            const ByteBlock now = had + more;
            std::memcpy(sum + d, &now, sizeof now);
            const ByteBlock wrapped = now < more;
            std::uint64_t halves[2];
            std::memcpy(halves, &wrapped, sizeof halves);
            if ((halves[0] | halves[1]) == 0) [[likely]] continue;
            for (std::uint32_t k = 0; k < kByteBlock; ++k) {
                if (wrapped[k] != 0) addWrapped(d + k, 1);
            }
        }
        for (; d < dense; ++d) {
            const auto now = static_cast<std::uint8_t>(sum[d] + bytes[d]);
            if (now < bytes[d]) addWrapped(d, 1);
            sum[d] = now;
        }
    }
    for (d = dense; d < counted; ++d) {
        if (bytes[d] != 0) longOnes_.emplace_back(d, bytes[d]);
    }
    for (const NarrowCounts::Wrapped& wrapped : counts.wrappedCounts()) {
        if (wrapped.distance != 0) add(wrapped.distance, 256 * wrapped.wraps);
    }
}

void DistanceTally::addWrapped(std::uint32_t distance, std::uint32_t wraps) {
    // Grown as the bytes wrap, most often at the short distances first.
    if (distance >= dense_.size()) dense_.resize(std::size_t{distance} + 1, 0);
    dense_[distance] += 256 * wraps;
}

void DistanceTally::addTo(DistanceCounts& counts) const {
    std::uint32_t* const sum = counts.data();
    const std::size_t size = counts.size();
    const std::size_t dense = std::min(dense_.size(), size);
    for (std::size_t d = 0; d < dense; ++d) sum[d] += dense_[d];
    const std::size_t narrow = std::min(narrow_.size(), size);
    for (std::size_t d = 0; d < narrow; ++d) sum[d] += narrow_[d];
    for (const auto& [distance, pairs] : longOnes_) {
        if (distance < size) sum[distance] += pairs;
    }
}

DistanceCounts DistanceTally::takeCounters(std::size_t size) {
    DistanceCounts counters = std::move(dense_);
    dense_ = DistanceCounts();
    counters.resize(size, 0);
    return counters;
}

DistanceHistogram mapFromTallies(int keyLength, std::span<DistanceTally> tallies, std::uint32_t distinctKeys) {
    DistanceHistogram map;
    map.keyLength = keyLength;
    if (distinctKeys == 0) return map;
    std::size_t end = 1;
    std::size_t counted = 1;
    DistanceTally* largest = nullptr;  // the tally with the most four-byte counters
    for (DistanceTally& tally : tallies) {
        end = std::max(end, tally.end());
        counted = std::max(counted, tally.countedEnd());
        if (largest == nullptr || tally.countersHeld() > largest->countersHeld()) largest = &tally;
    }
    map.counts = largest->takeCounters(counted);
    for (const DistanceTally& tally : tallies) tally.addTo(map.counts);
    // Counter 0: the last occurrence of every key that occurs.
    map.counts[0] += distinctKeys;
    map.size = static_cast<std::uint32_t>(end);
    return map;
}
