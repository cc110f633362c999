#pragma once

#include <cstdint>
#include <span>

#include "detect/key_table.h"

// Puts the table's entries in (key, position) order, both ascending, and sets
// `sortedByKey`. Does nothing when they are in that order already.
void sortByKey(KeyTable& table);

// Puts the table's entries in position order and clears `sortedByKey`.
void sortByPosition(KeyTable& table);

// The two stages of the key sort, shared with the whole-sequence map that
// builds its key-ordered table straight from the letters.
//
// Stage one is a stable counting sort by the top `topBits` bits of the key;
// stage two orders each of its buckets by the remaining `lowBits` bits.
struct KeySortDigits {
    int topBits;  // 1..16: 2k for k up to 8, else 16
    int lowBits;  // 2k - topBits, 0..16
};

// The split of a key of `keyLength` letters (1..16) into the two stages.
constexpr KeySortDigits keySortDigits(int keyLength) {
    const int bits = 2 * keyLength;
    return bits <= 16 ? KeySortDigits{bits, 0} : KeySortDigits{16, bits - 16};
}

// Stage two. `entries` stand in buckets by the top bits of their keys, bucket
// b from bucketStarts[b] to bucketStarts[b + 1] (exclusive), each bucket in
// position order. Sorts every bucket by (key, position). `scratch` is working
// room: a bucket larger than it is sorted in place, more slowly.
void sortBucketsByLowBits(std::span<KeyEntry> entries, std::span<const std::uint32_t> bucketStarts, int lowBits,
                          std::span<KeyEntry> scratch);
