#pragma once

#include <cstdint>
#include <span>

#include "detect/key_table.h"

// Puts the table's entries in (key, position) order, both ascending, and sets
// `sortedByKey`. Does nothing when they are in that order already.
void sortByKey(KeyTable& table);

// Puts the table's entries in position order and clears `sortedByKey`.
void sortByPosition(KeyTable& table);

// Orders entries that stand in buckets by the top bits of their keys, each
// bucket in position order: the second stage of a sort whose first stage was
// a stable counting sort by those top bits (the whole-sequence map makes that
// first stage straight from the letters).
//
// Bucket b runs from bucketStarts[b] to bucketStarts[b + 1] (exclusive); the
// keys of one bucket differ only in their `lowBits` lowest bits (0..32).
// Sorts every bucket by (key, position). `scratch` is working room: a bucket
// larger than it is sorted in place, more slowly.
void sortBucketsByLowBits(std::span<KeyEntry> entries, std::span<const std::uint32_t> bucketStarts, int lowBits,
                          std::span<KeyEntry> scratch);
