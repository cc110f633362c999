#include "detect/short_key_index.h"

#include <algorithm>
#include <cstring>

#include "detect/key_scan.h"

namespace {

// Positions whose distances back are tested for marks at once.
constexpr std::uint32_t kBlock = 16;

// Four distances at once, in the compiler's vector types.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
using SignedLanes = std::int32_t __attribute__((vector_size(16)));

// Whether any of the kBlock distances from `distances` on is at least the
// letter count that `limit` holds with its top bit flipped (a comparison
// without sign made one with sign, which the basic vector instructions have).
bool anyMark(const std::uint32_t* distances, std::int32_t limit) {
    SignedLanes marks = {0, 0, 0, 0};
    for (std::uint32_t k = 0; k < kBlock; k += 4) {
        Lanes four;
        std::memcpy(&four, distances + k, sizeof four);
        marks |= reinterpret_cast<SignedLanes>(four ^ 0x80000000u) >= limit;
    }
    return (marks[0] | marks[1] | marks[2] | marks[3]) != 0;
}

}  // namespace

template <bool kMarked>
void ShortKeyIndex::linkWindows(const char* letters, std::uint32_t letterCount, const keycoding::CodeTable& codes,
                         std::string& messages) {
    std::uint32_t* const previous = previous_.data();
    std::uint32_t* const last = last_.data();
    std::uint32_t windows = 0;
    // First the links alone: the table of last positions stays in the
    // core's cache and the distances are written in order. When the first
    // positions are kept, every key starts at a last position of its own
    // past the part (kFirstMark + key), so that a first occurrence links
    // with no test at all: its distance comes out at least the letter
    // count, which the counting pass finds a block of positions at a time,
    // where a test here costs the loop a quarter of its time.
    const auto link = [&](std::uint32_t key, std::uint32_t position) {
        const std::uint32_t before = last[key];
        last[key] = position;
        if constexpr (kMarked) {
            previous[position] = position - before;
        } else {
            previous[position] = before == kNone ? 0 : position - before;
        }
    };
    // The codes of the letters read so far, two bits each, the latest
    // lowest: the key of the window ending at a letter is its last 2k bits.
    // Four letters at a time are packed apart from it and shifted in at
    // once, and their four keys are cut from the result independently:
    // shifting one letter at a time would chain every key to the one before
    // and make the processor wait on that chain.
    const std::uint32_t mask = keycoding::keyMask(keyLength_);
    const auto window = static_cast<std::uint32_t>(keyLength_);
    const auto* const bytes = reinterpret_cast<const unsigned char*>(letters);
    std::uint32_t recent = 0;
    std::uint32_t run = 0;  // letters since the last N (or the start)
    std::uint32_t j = 0;
    while (j < letterCount) {
        if (letterCount - j >= 4 && run + 1 >= window) {
            // As long as four letters at a time are bases, in a loop of its
            // own that keeps all it needs in registers.
            const std::uint32_t end = letterCount - 3;
            const std::uint32_t back = window - 1;  // from a window's last letter to its first
            std::uint32_t i = j;
            while (i < end) {
                const std::uint32_t c0 = codes[bytes[i]];
                const std::uint32_t c1 = codes[bytes[i + 1]];
                const std::uint32_t c2 = codes[bytes[i + 2]];
                const std::uint32_t c3 = codes[bytes[i + 3]];
                if ((c0 | c1 | c2 | c3) > 3) [[unlikely]] break;
                recent = (recent << 8) | (c0 << 6) | (c1 << 4) | (c2 << 2) | c3;
                const std::uint32_t position = i - back;
                link((recent >> 6) & mask, position);
                link((recent >> 4) & mask, position + 1);
                link((recent >> 2) & mask, position + 2);
                link(recent & mask, position + 3);
                i += 4;
            }
            windows += i - j;
            run += i - j;
            j = i;
            if (j >= letterCount) break;
        }
        // One letter at a time near an N, an invalid letter or the end. An N
        // restarts the window; any other letter outside A, C, G, T is
        // reported and counts as A (the key scan's rules).
        std::uint32_t code = codes[bytes[j]];
        if (code > 3) [[unlikely]] {
            if (code == keycoding::kBreak) {
                run = 0;
                // No window starts here.
                if (j + 1 >= window) previous[j + 1 - window] = 0;
                ++j;
                continue;
            }
            keycoding::appendInvalidLetterMessage(messages, j);
            code = 0;
        }
        recent = (recent << 2) | code;
        if (++run < window) {
            if (j + 1 >= window) previous[j + 1 - window] = 0;  // a window broken by an N
        } else {
            link(recent & mask, j + 1 - window);
            ++windows;
        }
        ++j;
    }
    // The last k - 1 positions start no window.
    for (std::uint32_t position = letterCount >= window ? letterCount + 1 - window : 0; position < letterCount; ++position)
        previous[position] = 0;
    windowCount_ = windows;
}

void ShortKeyIndex::reserve(std::uint32_t letters) {
    const std::size_t wanted = std::min(letters, kMostReserved);
    if (previous_.capacity() >= wanted) return;
    // At least doubled: parts each a little longer than the last move to
    // fresh memory a few times, not at every part.
    const std::size_t room = std::max(wanted, std::min<std::size_t>(2 * previous_.capacity(), kMostReserved));
    previous_.reserve(room);
    counts_.reserve(static_cast<std::uint32_t>(room));
}

void ShortKeyIndex::build(const char* letters, std::uint32_t letterCount, int keyLength,
                          const keycoding::CodeTable& codes, std::string& messages) {
    keyLength_ = std::min(keycoding::usableKeyLength(keyLength), keycoding::kShortKeyMaxLength);
    const std::size_t keyCount = std::size_t{1} << (2 * keyLength_);
    // The marks of keys not seen yet stay above every position, and the
    // distances back to them above every distance of the part.
    const bool marked = keepFirst_ && letterCount <= kFirstMark - keyCount;
    const bool listing = marked && letterCount <= keyCount * kListedLettersPerKey;
    if (marked && marksLeft_ && last_.size() == keyCount) {
        // The table is as the last listing build left it: only the keys it
        // saw lost their marks.
        for (const std::uint32_t key : listed_) last_[key] = kFirstMark + key;
    } else if (marked) {
        last_.resize(keyCount);
        for (std::uint32_t key = 0; key < keyCount; ++key) last_[key] = kFirstMark + key;
    } else {
        last_.assign(keyCount, kNone);
    }
    // Until the keys this build touches are listed.
    marksLeft_ = false;
    listing_ = listing;
    listed_.clear();
    if (keepFirst_) {
        // Only the keys that occur get theirs: the others' are never read
        // (their last position says they do not occur). While they are
        // counted by the whole table, one more slot takes the stores of the
        // positions that are no first one.
        first_.resize(keyCount + (marked && !listing ? 1 : 0));
    } else {
        first_.clear();
    }
    if (previous_.size() < letterCount) previous_.resize(letterCount);
    windowCount_ = 0;
    counts_.reset(0);
    if (listing) {
        // The marks of the keys not seen stay: each key that occurs is
        // listed instead, and only those are read or set up again.
        if (letterCount != 0) linkWindows<true>(letters, letterCount, codes, messages);
        if (windowCount_ != 0) countDistancesListingKeys(letterCount);
        marksLeft_ = true;
        return;
    }
    if (letterCount == 0) return;
    if (marked) {
        linkWindows<true>(letters, letterCount, codes, messages);
        // A key that never occurred still holds its mark.
        for (std::uint32_t& position : last_) {
            if (position >= kFirstMark) position = kNone;
        }
        if (windowCount_ != 0) countDistances<true>(letterCount);
        first_.pop_back();
        return;
    }
    linkWindows<false>(letters, letterCount, codes, messages);
    if (windowCount_ == 0) return;
    countDistances<false>(letterCount);
    // A part too long for the marks (billions of letters): each key's chain
    // followed back to its first occurrence, once per window.
    if (keepFirst_) keepFirstPositionsByChains();
}

void ShortKeyIndex::countDistancesListingKeys(std::uint32_t letterCount) {
    // A short part: a test per position costs less than the blocks of the
    // long parts' pass.
    const std::uint32_t* const previous = previous_.data();
    std::uint32_t* const first = first_.data();
    counts_.reset(letterCount);
    std::uint8_t* const narrow = counts_.bytes();
    for (std::uint32_t position = 0; position < letterCount; ++position) {
        std::uint32_t distance = previous[position];
        if (distance >= letterCount) {
            // Back to the key's mark: its first occurrence, counted as one
            // with no distance back (as the pass over the whole table does).
            const std::uint32_t key = position - distance - kFirstMark;
            first[key] = position;
            listed_.push_back(key);
            distance = 0;
        }
        if (++narrow[distance] == 0) [[unlikely]] counts_.wrapped(distance);
    }
    counts_.finish();
}

template <bool kMarked>
void ShortKeyIndex::countDistances(std::uint32_t letterCount) {
    // In a loop of independent increments that the processor overlaps. Each
    // pair of consecutive occurrences of a key is counted once, at its
    // second occurrence; every distance is below the letter count.
    const std::uint32_t* const previous = previous_.data();
    counts_.reset(letterCount);
    std::uint8_t* const narrow = counts_.bytes();
    const auto count = [&](std::uint32_t distance) {
        if (++narrow[distance] == 0) [[unlikely]] counts_.wrapped(distance);
    };
    if constexpr (!kMarked) {
        for (std::uint32_t position = 0; position < letterCount; ++position) count(previous[position]);
    } else {
        // A distance back to a key's mark (at least the letter count) is the
        // key's first occurrence, which counts as one with no distance back;
        // the mark stays in the distances (see previousDistance). The first
        // occurrences of 65,536 keys come unforeseeably among the first
        // hundreds of thousands of positions: blocks of 16 without one are
        // told apart at once with vector instructions, and in the others
        // each position is handled with no branch, storing to a spare slot
        // where it is no first one (masks, as the compiler turns a choice
        // back into a branch).
        std::uint32_t* const first = first_.data();
        const auto spare = static_cast<std::uint32_t>(first_.size() - 1);
        const auto limit = static_cast<std::int32_t>(letterCount ^ 0x80000000u);
        std::uint32_t position = 0;
        while (position < letterCount) {
            if (letterCount - position >= kBlock && !anyMark(previous + position, limit)) {
                for (std::uint32_t end = position + kBlock; position < end; ++position) count(previous[position]);
                continue;
            }
            for (const std::uint32_t end = std::min(position + kBlock, letterCount); position < end; ++position) {
                const std::uint32_t distance = previous[position];
                const std::uint32_t firstOne = 0u - static_cast<std::uint32_t>(distance >= letterCount);
                first[((position - distance - kFirstMark) & firstOne) | (spare & ~firstOne)] = position;
                count(distance & ~firstOne);
            }
        }
    }
    counts_.finish();
}

void ShortKeyIndex::keepFirstPositionsByChains() {
    const std::uint32_t* const previous = previous_.data();
    const std::size_t keyCount = last_.size();
    for (std::size_t key = 0; key < keyCount; ++key) {
        std::uint32_t position = last_[key];
        if (position == kNone) continue;
        while (previous[position] != 0) position -= previous[position];
        first_[key] = position;
    }
}
