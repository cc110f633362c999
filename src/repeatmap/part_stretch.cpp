#include "repeatmap/part_stretch.h"

void addPartStretch(ShortKeyIndex& index, const char* text, std::uint64_t available, std::uint32_t start,
                    std::uint32_t count, const keycoding::CodeTable& codes, KeyEnds& ends, DistanceTally& pairs) {
    const int k = index.keyLength();
    index.handOverKeyEnds(ends.first, ends.last);
    if (index.hasWindows()) pairs.addPairs(index.distanceCounts());

    std::uint32_t* const first = ends.first.data();
    std::uint32_t* const last = ends.last.data();
    const auto window = static_cast<std::uint32_t>(k);
    for (std::uint32_t offset = count >= window ? count - window + 1 : 0; offset < count; ++offset) {
        const std::uint64_t at = std::uint64_t{start} + offset;
        if (at + window > available) break;
        std::uint32_t key = 0;
        bool broken = false;
        for (std::uint32_t i = 0; i < window; ++i) {
            const std::uint32_t code = codes[static_cast<unsigned char>(text[at + i])];
            broken = broken || code == keycoding::kBreak;
            key = (key << 2) | (code > 3 ? 0 : code);
        }
        if (broken) continue;
        if (last[key] == kNoWindow) {
            first[key] = offset;
        } else {
            pairs.add(offset - last[key]);
        }
        last[key] = offset;
    }
}

void addJoinedPairs(const KeyEnds& joined, DistanceTally& pairs) {
    for (const std::uint32_t distance : joined.first) {
        if (distance != kNoWindow) pairs.add(distance);
    }
}
