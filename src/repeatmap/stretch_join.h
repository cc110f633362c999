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

// The first and last window start of every key in a stretch: per key (4^k
// of them), or, for a stretch of few windows, per key that occurs in it,
// listed with its key, so that the work on a short stretch is that of the
// keys it holds.
struct KeyEnds {
    // Per key, or per listed key.
    std::vector<std::uint32_t> first;  // per key that occurs (anything for one that does not)
    std::vector<std::uint32_t> last;   // per key, or kNoWindow when it does not occur
    bool listed = false;               // first and last are those of `keys`
    std::vector<std::uint32_t> keys;   // when listed: every key that occurs, once, in no particular order

    // Every key absent, for keys of `keyLength` letters (1..8), per key.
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
        if (stretch.listed) {
            if (adoptFirstListed(stretch, offset)) return;
            const std::size_t count = stretch.keys.size();
            std::uint32_t* const lastSoFar = lastSoFar_.data();
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint32_t key = stretch.keys[i];
                if (lastSoFar[key] != kNoWindow) onPair(stretch.first[i] + offset - lastSoFar[key]);
                lastSoFar[key] = stretch.last[i] + offset;
            }
            return;
        }
        makeTable();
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
    // out of the join where many threads wait for it. For a stretch per key
    // there is no branch per key: the loop is done a vector of keys at a
    // time.
    void joinInPlace(KeyEnds& stretch, std::uint32_t offset);

    // Keys that occurred in the stretches joined so far.
    std::uint32_t distinctKeys() const;

private:
    // Before the table per key is made: joins a listed stretch when no key
    // occurred before it (it has no pairs then) by keeping its keys, and
    // tells whether it did; otherwise makes the table. A record of one
    // short part never needs the table.
    bool adoptFirstListed(const KeyEnds& stretch, std::uint32_t offset);
    void makeTable();

    int keyLength_;
    // Per key: its last window start so far, or kNoWindow; empty until a
    // second stretch with keys (or one per key) comes.
    std::vector<std::uint32_t> lastSoFar_;
    // Until then: the keys of the one listed stretch with keys, and their
    // last window start.
    std::vector<std::uint32_t> adoptedKeys_;
    std::vector<std::uint32_t> adoptedLast_;
};
