#pragma once

#include <cstdint>
#include <span>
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

    // Room for a part of `letters` letters (at most kMostReserved), grown
    // by doubling and touched only as parts use it: parts each longer than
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

    // A part of at most kListedLettersPerKey * 4^k letters whose first
    // positions are kept lists the keys it holds (see listsKeys): walking
    // all 4^k keys of the tables (to set them up, to clear them, to hand
    // them over and to join them) costs more than following the keys of a
    // part that short, and thousands of short records pay the walks once
    // each. Measured, the walks pay off from parts of one to four times 4^k
    // letters on, the more keys the sooner.
    static constexpr std::uint32_t kListedLettersPerKey = 1;

    // The last position of `key`, or kNone when it does not occur.
    std::uint32_t lastPosition(std::uint32_t key) const {
        const std::uint32_t position = last_[key];
        // A listing build leaves the marks of the keys it did not see.
        return listing_ && position >= kFirstMark ? kNone : position;
    }

    // Whether the last build kept the first positions and listed the keys
    // that occur (a short part): their ends are then read key by key
    // (listedKeys, firstPosition, lastPosition), never handed over as whole
    // tables, and the next build sets up the listed keys alone again.
    bool listsKeys() const { return listing_; }

    // After a listing build: every key that occurs once, in the order of
    // their first occurrences (so their first positions ascend).
    std::span<const std::uint32_t> listedKeys() const { return listed_; }

    // After a build that kept them: the first position of `key`, which occurs.
    std::uint32_t firstPosition(std::uint32_t key) const { return first_[key]; }

    // After a build that kept the first positions and listed no keys: hands
    // over the first and last position of every key (4^keyLength() of them;
    // the last kNone for a key that does not occur, whose first is then
    // anything), taking the memory of `first` and `last` for the next build
    // in exchange: no copy, and no fresh memory. The index holds no
    // positions of keys until it is built again.
    void handOverKeyEnds(std::vector<std::uint32_t>& first, std::vector<std::uint32_t>& last) {
        first_.swap(first);
        last_.swap(last);
        marksLeft_ = false;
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
    void countDistancesListingKeys(std::uint32_t letterCount);
    void keepFirstPositionsByChains();

    int keyLength_ = 0;
    bool keepFirst_ = false;
    bool listing_ = false;     // the last build listed its keys
    // last_ holds the mark of every key but those in listed_ (a listing
    // build's), so that the next build sets up those alone.
    bool marksLeft_ = false;
    std::vector<std::uint32_t> listed_;  // after a listing build: the keys that occur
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
