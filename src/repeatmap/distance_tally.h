#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "detect/distance_histogram.h"
#include "detect/narrow_counts.h"

// Distance counters that many stretches of a sequence add to, in any order
// (one tally per thread): distances below a million in four-byte counters
// and in bytes (see addPairs; each time a byte wraps round, 256 more in its
// four-byte counter), both grown as far as the largest distance that needs
// them, the rare longer ones listed, so that a tally never holds counters
// for the whole sequence.
//
// A tally may count only the distances up to the longest one its map's
// outputs read: the longer ones then only tell how far the map reaches
// (end()). A repeated genome pairs hundreds of thousands of occurrences
// farther apart than any output reads, and their counters reach to the
// length of the sequence.
class DistanceTally {
public:
    // Distances below this are counted in place.
    static constexpr std::uint32_t kDenseDistances = std::uint32_t{1} << 20;

    // Every distance counted.
    DistanceTally() = default;
    // The distances up to `longest` counted.
    explicit DistanceTally(std::uint32_t longest) : longest_(longest) {}

    // `times` more pairs at `distance` (at least 1).
    void add(std::uint32_t distance, std::uint32_t times);

    // One more pair at `distance`. The join adds tens of thousands of them
    // per part, anywhere among a million distances: in bytes, they stay in
    // the core's cache where four-byte counters would not.
    void add(std::uint32_t distance) {
        if (distance + std::size_t{1} > end_) end_ = distance + std::size_t{1};
        if (distance < narrow_.size()) [[likely]] {
            if (++narrow_[distance] == 0) [[unlikely]] addWrapped(distance, 1);
            return;
        }
        addOutsideBytes(distance);
    }

    // The pairs of a part that its short-key index counted: its counters
    // from distance 1 on (counter 0 counts something else there). Added to
    // the four-byte counters until the join's pairs have given the tally
    // its bytes, then to the bytes.
    void addPairs(const NarrowCounts& counts);

    // The largest distance added + 1, counted or not; 0 when none was.
    std::size_t end() const { return end_; }

    // The counters it holds: end(), or the longest distance counted + 1.
    std::size_t countedEnd() const { return std::min(end_, std::size_t{longest_} + 1); }

    // Adds its counters of the distances below counts.size() to `counts`.
    void addTo(DistanceCounts& counts) const;

    // Hands over its four-byte counters, cut or extended with zeros to
    // `size`; addTo then adds the rest of its counters alone.
    DistanceCounts takeCounters(std::size_t size);

    // The four-byte counters it has memory for.
    std::size_t countersHeld() const { return dense_.capacity(); }

    // The bytes of memory it holds.
    std::size_t bytesHeld() const {
        return dense_.capacity() * sizeof(std::uint32_t) + narrow_.capacity() +
               longOnes_.capacity() * sizeof(longOnes_[0]);
    }

    // Counts nothing any more but keeps its memory, for the pairs of the
    // next sequence: clearing megabytes costs a fraction of taking them
    // fresh from the system.
    void clear() {
        dense_.clear();
        narrow_.clear();
        longOnes_.clear();
        end_ = 0;
    }

private:
    // Bytes added to the tally's at once, in the compiler's vector type.
    static constexpr std::uint32_t kByteBlock = 16;
    using ByteBlock = std::uint8_t __attribute__((vector_size(kByteBlock)));

    // The distances counted in place: below kDenseDistances, up to the longest one counted.
    std::size_t inPlace() const { return std::min<std::size_t>(kDenseDistances, std::size_t{longest_} + 1); }
    void addOutsideBytes(std::uint32_t distance);
    // `wraps` times 256 more pairs at `distance` (below kDenseDistances),
    // whose byte wrapped round.
    void addWrapped(std::uint32_t distance, std::uint32_t wraps);

    std::uint32_t longest_ = 0xFFFFFFFFu;  // the longest distance counted

    DistanceCounts dense_;                 // per distance below the limit, and 256 each time its byte wrapped round
    std::vector<std::uint8_t> narrow_;     // pairs per distance below the limit, modulo 256
    std::vector<std::pair<std::uint32_t, std::uint32_t>> longOnes_;    // distance, pairs
    std::size_t end_ = 0;
};

// The repeat map of keys of `keyLength` letters from the tallies of its
// stretches (the pairs inside them and those the join added) and the number
// of keys that occur anywhere (counter 0): exactly the histogram of one pass
// over the whole sequence, its counters cut after the longest distance the
// tallies count (its size that of the whole map). Empty (size 0) when no
// key occurs.
// The tallies are used up: the sum takes the memory of one of them, as
// fresh memory of megabytes costs more than the sum.
DistanceHistogram mapFromTallies(int keyLength, std::span<DistanceTally> tallies, std::uint32_t distinctKeys);
