#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "detect/distance_histogram.h"
#include "detect/key_table.h"

// The next-occurrence distance of every entry, in (key, position) order: the
// number of letters from the entry to the next occurrence of the same key, or
// 0 for the last occurrence of a key. Puts the table in key order first when
// it is not.
std::vector<std::uint32_t> computeNextDistances(KeyTable& table);

// Counts `distances` (at least one value) into a histogram: size = largest
// value + 1, counts[d] = how often d occurs. `keyLength` is the k the keys
// were built with.
DistanceHistogram buildDistanceHistogram(std::span<const std::uint32_t> distances, int keyLength);

// The histogram of the next-occurrence distances of a table, counted
// straight from its entries (sorting them by key first when needed): the
// same result as buildDistanceHistogram(computeNextDistances(table)), but
// empty (size 0) for a table without entries. Refills `histogram`, reusing
// its memory.
void histogramOfNextDistances(KeyTable& table, DistanceHistogram& histogram);

// Adds the next-occurrence distances of `keyOrdered` to `histogram`, which
// grows to the largest distance + 1 when needed. `keyOrdered` holds whole key
// groups (every occurrence of each of its keys) in (key, position) order, so
// a table can be counted group by group.
void addNextDistances(std::span<const KeyEntry> keyOrdered, DistanceHistogram& histogram);

// The next-occurrence distance of entry i of a key-ordered table.
inline std::uint32_t nextDistance(std::span<const KeyEntry> keyOrdered, std::size_t i) {
    return i + 1 < keyOrdered.size() && keyOrdered[i + 1].key == keyOrdered[i].key
               ? keyOrdered[i + 1].position - keyOrdered[i].position
               : 0;
}
