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
