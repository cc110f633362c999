#pragma once

#include <cstdint>
#include <vector>

// counts[d] = number of key occurrences whose next occurrence of the same key
// lies exactly d letters further on; counts[0] counts the occurrences that
// have none. size = largest distance + 1.
struct DistanceHistogram {
    std::vector<std::uint32_t> counts;
    std::uint32_t size = 0;
    int keyLength = 0;
};
