#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "detect/key_coding.h"
#include "detect/large_page_allocator.h"
#include "detect/narrow_counts.h"

// The key occurrences of a part for keys of up to 8 letters, kept as chains
// instead of a key-ordered table: with at most 65,536 keys, one table of the
// last position of every key fits in a core's own cache, so a single pass in
// position order links every occurrence to the next one of its key and
// counts the distance histogram, with no sort. Each occurrence keeps the
// distance back to the previous occurrence of its key (a write in position
// order, where a link forward would be a scattered one); a key's occurrences
// are followed from its last one backwards.
class ShortKeyIndex {
public:
    // No key occurs at this position (never a position of a part).
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Indexes the windows of `keyLength` letters (1..8) of `letterCount`
    // letters from `letters`, the same windows, in the same order, as a key
    // table of those letters holds; invalid letters are reported to
    // `messages` and count as A. Counts the distances of the windows to the
    // next occurrence of their keys (distanceCounts()). The memory is kept
    // for the next part.
    void build(const char* letters, std::uint32_t letterCount, int keyLength, const keycoding::CodeTable& codes,
               std::string& messages);

    // Room for parts of up to `letters` letters (at most kMostReserved),
    // taken now and touched only as parts use it: parts each longer than
    // the ones before (a multi-record input's short records) would
    // otherwise each take fresh memory, and fault its pages in again.
    void reserve(std::uint32_t letters);

    // Whether later builds also keep the first position of every key (for
    // the repeat map of the whole sequence, which joins the parts by them);
    // off, the build spends nothing on them.
    void keepFirstPositions(bool keep) { keepFirst_ = keep; }

    // The key length of the last build.
    int keyLength() const { return keyLength_; }

    // Whether the last build found any window.
    bool hasWindows() const { return windowCount_ != 0; }

    // The last position of `key`, or kNone when it does not occur.
    std::uint32_t lastPosition(std::uint32_t key) const { return last_[key]; }

    // Hands over the first (after a build that kept them) and last position
    // of every key (4^keyLength() of them; the last kNone for a key that
    // does not occur, whose first is then anything), taking the memory of
    // `first` and `last` for the next build in exchange: no copy, and no
    // fresh memory. The index holds no positions of keys until it is built
    // again.
    void handOverKeyEnds(std::vector<std::uint32_t>& first, std::vector<std::uint32_t>& last) {
        first_.swap(first);
        last_.swap(last);
    }

    // The distance from the window at `position` back to the previous window
    // with the same key, 0 when there is none or no window starts at
    // `position`.
    std::uint32_t previousDistance(std::uint32_t position) const {
        const std::uint32_t distance = previous_[position];
        return distance > position ? 0 : distance;
    }

    // How often each distance from 1 on separates a window from the next
    // one with the same key: the counters of the key-ordered table's
    // histogram, with the same size (counter 0 counts something else). Empty
    // when there is no window.
    const NarrowCounts& distanceCounts() const { return counts_; }

    // The distances back of every position of the part, for a pass in
    // position order: as previousDistance, except that a first occurrence
    // may show a distance larger than its position instead of 0 (a build
    // that kept the first positions leaves it so), which is no distance of
    // the part either.
    const std::uint32_t* previousDistances() const { return previous_.data(); }

private:
    // Where the last position of a key not seen yet starts, when the first
    // positions are kept: kFirstMark + key. In a part of at most
    // kFirstMark - 4^k letters, the marks lie above every position, and the
    // distances back to them above every distance of the part.
    static constexpr std::uint32_t kFirstMark = 0x80000000u;

    // Room reserved ahead for this many letters at most: beyond, a part
    // takes what it needs when it comes (a part length far above any
    // sequence reserves no gigabytes).
    static constexpr std::uint32_t kMostReserved = std::uint32_t{1} << 24;

    template <bool kMarked>
    void linkWindows(const char* letters, std::uint32_t letterCount, const keycoding::CodeTable& codes,
                     std::string& messages);

    template <bool kMarked>
    void countDistances(std::uint32_t letterCount);
    void keepFirstPositionsByChains();

    int keyLength_ = 0;
    bool keepFirst_ = false;
    std::uint32_t windowCount_ = 0;  // windows of the last build
    std::vector<std::uint32_t> last_;  // per key
    std::vector<std::uint32_t> first_;  // per key, when kept
    std::vector<std::uint32_t, LargePageAllocator<std::uint32_t>> previous_;  // per position
    NarrowCounts counts_;  // per distance
};

// The key of the window of `keyLength` letters at `letters`, which no N
// breaks, coded as the key builders code it (an invalid letter counts as A).
inline std::uint32_t keyOfWindow(const char* letters, int keyLength, const keycoding::CodeTable& codes) {
    std::uint32_t key = 0;
    for (int i = 0; i < keyLength; ++i) {
        const std::uint32_t code = codes[static_cast<unsigned char>(letters[i])];
        key = (key << 2) | (code > 3 ? 0 : code);
    }
    return key;
}
