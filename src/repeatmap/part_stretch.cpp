#include "repeatmap/part_stretch.h"

#include <algorithm>

namespace {

// The ends of the keys a listing index saw, key by key.
void takeListedKeyEnds(const ShortKeyIndex& index, KeyEnds& ends) {
    const std::span<const std::uint32_t> keys = index.listedKeys();
    ends.listed = true;
    ends.keys.assign(keys.begin(), keys.end());
    ends.first.resize(keys.size());
    ends.last.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ends.first[i] = index.firstPosition(keys[i]);
        ends.last[i] = index.lastPosition(keys[i]);
    }
}

// The key of the window at `at`, or false when an N breaks it.
bool windowKey(const char* text, std::uint64_t at, std::uint32_t window, const keycoding::CodeTable& codes,
               std::uint32_t& key) {
    key = 0;
    bool broken = false;
    for (std::uint32_t i = 0; i < window; ++i) {
        const std::uint32_t code = codes[static_cast<unsigned char>(text[at + i])];
        broken = broken || code == keycoding::kBreak;
        key = (key << 2) | (code > 3 ? 0 : code);
    }
    return !broken;
}

}  // namespace

void addPartStretch(ShortKeyIndex& index, const char* text, std::uint64_t available, std::uint32_t start,
                    std::uint32_t count, const keycoding::CodeTable& codes, KeyEnds& ends, DistanceTally& pairs) {
    const int k = index.keyLength();
    const bool listed = index.listsKeys();
    if (listed) {
        takeListedKeyEnds(index, ends);
    } else {
        ends.listed = false;
        ends.keys.clear();
        index.handOverKeyEnds(ends.first, ends.last);
    }
    if (index.hasWindows()) pairs.addPairs(index.distanceCounts());

    // The listed keys of the part come in the order of their first
    // occurrences, those of the windows added here after them.
    const std::size_t partKeys = ends.keys.size();
    const auto window = static_cast<std::uint32_t>(k);
    for (std::uint32_t offset = count >= window ? count - window + 1 : 0; offset < count; ++offset) {
        const std::uint64_t at = std::uint64_t{start} + offset;
        if (at + window > available) break;
        std::uint32_t key = 0;
        if (!windowKey(text, at, window, codes, key)) continue;
        if (!listed) {
            std::uint32_t& last = ends.last[key];
            if (last == kNoWindow) {
                ends.first[key] = offset;
            } else {
                pairs.add(offset - last);
            }
            last = offset;
            continue;
        }
        // A key of the part is found by its first position, which the index
        // still tells; one first seen here among the few added after them.
        std::size_t i = 0;
        if (index.lastPosition(key) != ShortKeyIndex::kNone) {
            i = static_cast<std::size_t>(
                std::lower_bound(ends.first.begin(), ends.first.begin() + static_cast<std::ptrdiff_t>(partKeys),
                                 index.firstPosition(key)) -
                ends.first.begin());
        } else {
            i = static_cast<std::size_t>(
                std::find(ends.keys.begin() + static_cast<std::ptrdiff_t>(partKeys), ends.keys.end(), key) -
                ends.keys.begin());
        }
        if (i == ends.keys.size()) {
            ends.keys.push_back(key);
            ends.first.push_back(offset);
            ends.last.push_back(offset);
        } else {
            pairs.add(offset - ends.last[i]);
            ends.last[i] = offset;
        }
    }
}

void addJoinedPairs(const KeyEnds& joined, DistanceTally& pairs) {
    // Per key or per listed key alike: a distance or kNoWindow.
    for (const std::uint32_t distance : joined.first) {
        if (distance != kNoWindow) pairs.add(distance);
    }
}
