#pragma once

#include <cstdint>
#include <vector>

// The repeat map of a sequence cut into stretches of window starts: each
// stretch is counted on its own (on any thread, in any order), keeping the
// first and last window start of every key in it, and the stretches are
// then joined in sequence order, which adds for each key the pair from its
// last occurrence in the stretches before to its first in the next one that
// has it. With the pairs inside the stretches, that is every pair of one
// pass over the whole sequence.

// No window starts here: positions stay below the sequence's length.
inline constexpr std::uint32_t kNoWindow = 0xFFFFFFFFu;

// The first and last window start of every key (4^k of them) in a stretch.
struct KeyEnds {
    std::vector<std::uint32_t> first;  // per key that occurs (anything for one that does not)
    std::vector<std::uint32_t> last;   // per key, or kNoWindow when it does not occur

    // Every key absent, for keys of `keyLength` letters (1..8).
    void clear(int keyLength);
};

// Joins stretches of keys of one length in sequence order.
class StretchJoin {
public:
    explicit StretchJoin(int keyLength);

    // The next stretch, whose positions + `offset` are positions in the
    // whole sequence: onPair(distance) for each key that occurred before it
    // and occurs in it.
    template <typename OnPair>
    void add(const KeyEnds& stretch, std::uint32_t offset, OnPair&& onPair) {
        const std::size_t keys = lastSoFar_.size();
        const std::uint32_t* const first = stretch.first.data();
        const std::uint32_t* const last = stretch.last.data();
        std::uint32_t* const lastSoFar = lastSoFar_.data();
        for (std::size_t key = 0; key < keys; ++key) {
            if (last[key] == kNoWindow) continue;
            if (lastSoFar[key] != kNoWindow) onPair(first[key] + offset - lastSoFar[key]);
            lastSoFar[key] = last[key] + offset;
        }
    }

    // The same, with the pairs left in the stretch for later: each key's
    // first position becomes the distance of its pair, or kNoWindow when it
    // has none. Joins must follow the sequence order; the pairs may then be
    // counted in any order (see addJoinedPairs), which keeps the counting
    // out of the join where many threads wait for it. No branch per key:
    // the loop is done a vector of keys at a time.
    void joinInPlace(KeyEnds& stretch, std::uint32_t offset);

    // Keys that occurred in the stretches joined so far.
    std::uint32_t distinctKeys() const;

private:
    std::vector<std::uint32_t> lastSoFar_;  // per key: its last window start so far, or kNoWindow
};
