#pragma once

#include <cstdint>

#include "detect/distance_histogram.h"
#include "detect/narrow_counts.h"

// Picks candidate periods out of a distance histogram: one period per cluster
// of distances whose counters reach a threshold, the one with the highest
// counter (the earliest on equal counters). Periods come out ascending; index
// 2 always seeds the first cluster, so 2 is the first period unless 3 beats it.
//
// Each search owns its finder. A finder that has reported "no period left"
// starts over from the beginning.
class PeakFinder {
public:
    // The next period of `histogram` among indices whose counter is at least
    // `threshold`, or 0 when none is left (the finder then resets).
    std::uint32_t nextPeak(const DistanceHistogram& histogram, std::uint32_t threshold);

    // The same over counters kept in bytes: the same periods as over the
    // histogram of the same counts.
    std::uint32_t nextPeak(const NarrowCounts& counts, std::uint32_t threshold);

private:
    template <typename Counters>
    std::uint32_t next(const Counters& counters, std::uint32_t threshold);

    std::uint64_t cursor_ = 2;  // next histogram index to look at (up to size + 1)
    std::uint32_t best_ = 2;    // index of the highest counter of the current cluster
};
