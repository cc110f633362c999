#include "detect/key_sort.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

bool keyThenPosition(const KeyEntry& a, const KeyEntry& b) {
    return a.key != b.key ? a.key < b.key : a.position < b.position;
}

// Widest digit of a counting pass of the table sort.
constexpr int kMaxDigitBits = 16;
static_assert(2 * kMaxDigitBits >= 32, "the table sort makes at most two passes");

// Widest digit of a counting pass inside a bucket.
constexpr int kBucketDigitBits = 11;

// Below this size a bucket is sorted by insertion: it is cheaper than
// clearing the counters of a counting pass.
constexpr std::size_t kInsertionLimit = 48;

// A table with fewer entries than its sort has counters divided by this is
// sorted by comparison: clearing and summing the counters (65,536 a pass)
// would cost more than the sort (a short part, a short record).
constexpr std::size_t kCountersPerEntryForComparison = 16;

// Stable insertion sort by key of entries that are in position order.
void insertionSortByKey(KeyEntry* first, std::size_t count) {
    for (std::size_t i = 1; i < count; ++i) {
        const KeyEntry item = first[i];
        std::size_t j = i;
        while (j > 0 && first[j - 1].key > item.key) {
            first[j] = first[j - 1];
            --j;
        }
        first[j] = item;
    }
}

// One stable counting pass from `in` to `out` on the digit (key >> shift) & mask.
void countingPass(const KeyEntry* in, KeyEntry* out, std::size_t count, int shift, std::uint32_t mask,
                  std::uint32_t* counters) {
    std::fill(counters, counters + mask + 1, 0u);
    for (std::size_t i = 0; i < count; ++i) ++counters[(in[i].key >> shift) & mask];
    std::uint32_t sum = 0;
    for (std::uint32_t d = 0; d <= mask; ++d) {
        const std::uint32_t c = counters[d];
        counters[d] = sum;
        sum += c;
    }
    for (std::size_t i = 0; i < count; ++i) out[counters[(in[i].key >> shift) & mask]++] = in[i];
}

}  // namespace

void sortBucketsByLowBits(std::span<KeyEntry> entries, std::span<const std::uint32_t> bucketStarts, int lowBits,
                          std::span<KeyEntry> scratch) {
    if (lowBits == 0) return;
    // Counting passes of at most 11 bits: their counters stay in the first
    // level cache.
    const int passes = (lowBits + kBucketDigitBits - 1) / kBucketDigitBits;
    const int digitBits = (lowBits + passes - 1) / passes;
    const std::uint32_t digitMask = (std::uint32_t{1} << digitBits) - 1;
    std::array<std::uint32_t, std::size_t{1} << kBucketDigitBits> counters;

    for (std::size_t b = 0; b + 1 < bucketStarts.size(); ++b) {
        KeyEntry* first = entries.data() + bucketStarts[b];
        const std::size_t count = bucketStarts[b + 1] - bucketStarts[b];
        if (count < 2) continue;
        if (count <= kInsertionLimit) {
            insertionSortByKey(first, count);
        } else if (count <= scratch.size()) {
            // Counting passes are stable, so entries of one key keep their
            // position order; their keys' top bits are equal within the bucket.
            KeyEntry* from = first;
            KeyEntry* to = scratch.data();
            for (int pass = 0; pass < passes; ++pass) {
                countingPass(from, to, count, pass * digitBits, digitMask, counters.data());
                std::swap(from, to);
            }
            if (from != first) std::copy(from, from + count, first);
        } else {
            std::sort(first, first + count, keyThenPosition);
        }
    }
}

void sortByKey(KeyTable& table) {
    if (table.sortedByKey) return;
    const std::uint32_t count = table.count;
    // A built table is in position order; any other is put in it first.
    const KeyEntry* entries = table.entries.data();
    for (std::uint32_t i = 1; i < count; ++i) {
        if (entries[i].position <= entries[i - 1].position) {
            sortByPosition(table);
            break;
        }
    }
    // Least significant digit first, each pass a stable counting sort: the
    // entries come in position order, so equal keys keep it. One pass for
    // keys of up to 8 letters, two for longer ones.
    const int bits = 2 * table.keyLength;
    const int passes = (bits + kMaxDigitBits - 1) / kMaxDigitBits;
    const int digitBits = (bits + passes - 1) / passes;
    const std::uint32_t digitMask = (std::uint32_t{1} << digitBits) - 1;
    const std::size_t digitValues = std::size_t{1} << digitBits;
    if (count < digitValues / kCountersPerEntryForComparison) {
        // Positions are distinct: key then position is the order the
        // stable counting passes give.
        std::sort(table.entries.data(), table.entries.data() + count, keyThenPosition);
        table.sortedByKey = true;
        return;
    }

    // The counters of both passes in one read of the table.
    std::vector<std::uint32_t>& counters = table.sortCounters;
    counters.assign(digitValues * static_cast<std::size_t>(passes), 0);
    const KeyEntry* in = table.entries.data();
    std::uint32_t* low = counters.data();
    if (passes == 1) {
        for (std::uint32_t i = 0; i < count; ++i) ++low[in[i].key & digitMask];
    } else {
        std::uint32_t* high = low + digitValues;
        for (std::uint32_t i = 0; i < count; ++i) {
            ++low[in[i].key & digitMask];
            ++high[(in[i].key >> digitBits) & digitMask];
        }
    }

    // Room for the other block as large as the table's own, so that the two
    // can change places and a later, equally large part needs no new memory.
    table.spare.reserve(table.entries.capacity());
    for (int pass = 0; pass < passes; ++pass) {
        std::uint32_t* next = counters.data() + pass * digitValues;
        std::uint32_t sum = 0;
        for (std::size_t d = 0; d < digitValues; ++d) {
            const std::uint32_t c = next[d];
            next[d] = sum;
            sum += c;
        }
        const KeyEntry* from = table.entries.data();
        KeyEntry* to = table.spare.data();
        const int shift = pass * digitBits;
        for (std::uint32_t i = 0; i < count; ++i) to[next[(from[i].key >> shift) & digitMask]++] = from[i];
        table.entries.swap(table.spare);
    }
    table.sortedByKey = true;
}

void sortByPosition(KeyTable& table) {
    const std::uint32_t count = table.count;
    if (count > 1 && count < (std::size_t{1} << 16) / kCountersPerEntryForComparison) {
        std::sort(table.entries.data(), table.entries.data() + count,
                  [](const KeyEntry& a, const KeyEntry& b) { return a.position < b.position; });
    } else if (count > 1) {
        // Two stable counting passes on 16-bit halves of the position.
        std::vector<std::uint32_t>& counters = table.sortCounters;
        table.spare.reserve(table.entries.capacity());
        for (int shift = 0; shift < 32; shift += 16) {
            const KeyEntry* from = table.entries.data();
            KeyEntry* to = table.spare.data();
            counters.assign(std::size_t{1} << 16, 0);
            for (std::uint32_t i = 0; i < count; ++i) ++counters[(from[i].position >> shift) & 0xFFFF];
            std::uint32_t sum = 0;
            for (auto& c : counters) {
                const std::uint32_t n = c;
                c = sum;
                sum += n;
            }
            for (std::uint32_t i = 0; i < count; ++i) to[counters[(from[i].position >> shift) & 0xFFFF]++] = from[i];
            table.entries.swap(table.spare);
        }
    }
    table.sortedByKey = false;
}
