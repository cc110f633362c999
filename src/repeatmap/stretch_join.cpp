#include "repeatmap/stretch_join.h"

void KeyEnds::clear(int keyLength) {
    const std::size_t keys = std::size_t{1} << (2 * keyLength);
    first.assign(keys, kNoWindow);
    last.assign(keys, kNoWindow);
}

StretchJoin::StretchJoin(int keyLength) : lastSoFar_(std::size_t{1} << (2 * keyLength), kNoWindow) {}

std::uint32_t StretchJoin::distinctKeys() const {
    std::uint32_t keys = 0;
    for (const std::uint32_t position : lastSoFar_) keys += position != kNoWindow;
    return keys;
}

void StretchJoin::joinInPlace(KeyEnds& stretch, std::uint32_t offset) {
    const std::size_t keys = lastSoFar_.size();
    std::uint32_t* const first = stretch.first.data();
    const std::uint32_t* const last = stretch.last.data();
    std::uint32_t* const lastSoFar = lastSoFar_.data();
    for (std::size_t key = 0; key < keys; ++key) {
        const std::uint32_t start = first[key];
        const std::uint32_t end = last[key];
        const std::uint32_t before = lastSoFar[key];
        // All ones where the key occurs in the stretch, and where it occurred before.
        const std::uint32_t here = 0u - static_cast<std::uint32_t>(end != kNoWindow);
        const std::uint32_t paired = here & (0u - static_cast<std::uint32_t>(before != kNoWindow));
        first[key] = ((start + offset - before) & paired) | (kNoWindow & ~paired);
        lastSoFar[key] = ((end + offset) & here) | (before & ~here);
    }
}
