#include "detect/distance_index.h"

#include <algorithm>

#include "detect/key_sort.h"

std::vector<std::uint32_t> computeNextDistances(KeyTable& table) {
    sortByKey(table);
    const auto entries = table.items();
    std::vector<std::uint32_t> distances(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) distances[i] = nextDistance(entries, i);
    return distances;
}

DistanceHistogram buildDistanceHistogram(std::span<const std::uint32_t> distances, int keyLength) {
    DistanceHistogram histogram;
    histogram.keyLength = keyLength;
    if (distances.empty()) return histogram;
    // A direct-indexed counter per distance gives the counts of sorted runs
    // without sorting.
    histogram.size = *std::max_element(distances.begin(), distances.end()) + 1;
    histogram.counts.assign(histogram.size, 0);
    for (const std::uint32_t d : distances) ++histogram.counts[d];
    return histogram;
}

void addNextDistances(std::span<const KeyEntry> keyOrdered, DistanceHistogram& histogram) {
    const std::size_t count = keyOrdered.size();
    if (count == 0) return;
    // First the largest distance, so the counters grow once; then the counts.
    std::uint32_t largest = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (keyOrdered[i + 1].key == keyOrdered[i].key)
            largest = std::max(largest, keyOrdered[i + 1].position - keyOrdered[i].position);
    }
    if (largest >= histogram.size) {
        histogram.size = largest + 1;
        histogram.counts.resize(histogram.size);
    }
    std::uint32_t* counts = histogram.counts.data();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        // Distance 0 for the last occurrence of a key, as a select, not a branch.
        const bool sameKey = keyOrdered[i + 1].key == keyOrdered[i].key;
        ++counts[sameKey ? keyOrdered[i + 1].position - keyOrdered[i].position : 0];
    }
    ++counts[0];  // the very last entry has no next occurrence
}

void histogramOfNextDistances(KeyTable& table, DistanceHistogram& histogram) {
    sortByKey(table);
    histogram.keyLength = table.keyLength;
    histogram.size = 0;
    histogram.counts.clear();
    const std::span<const KeyEntry> keyOrdered = table.items();
    const std::size_t count = keyOrdered.size();
    if (count == 0) return;
    // Every distance is below the letter count: one pass counts them and
    // finds the largest, which sets the size.
    histogram.counts.assign(table.letterCount, 0);
    std::uint32_t* counts = histogram.counts.data();
    std::uint32_t largest = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        // Distance 0 for the last occurrence of a key, as a select, not a branch.
        const bool sameKey = keyOrdered[i + 1].key == keyOrdered[i].key;
        const std::uint32_t distance = sameKey ? keyOrdered[i + 1].position - keyOrdered[i].position : 0;
        ++counts[distance];
        largest = std::max(largest, distance);
    }
    ++counts[0];  // the very last entry has no next occurrence
    histogram.size = largest + 1;
    histogram.counts.resize(histogram.size);
}
