#pragma once

#include <cstdint>
#include <vector>

#include "detect/large_page_allocator.h"

// Counters indexed by distance; millions of them for a large part.
using DistanceCounts = std::vector<std::uint32_t, LargePageAllocator<std::uint32_t>>;

// counts[d] = number of key occurrences whose next occurrence of the same key
// lies exactly d letters further on; counts[0] counts the occurrences that
// have none. size = largest distance + 1.
struct DistanceHistogram {
    DistanceCounts counts;
    std::uint32_t size = 0;
    int keyLength = 0;
};
