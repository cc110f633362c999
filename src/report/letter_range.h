#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace reportletters {

// The letters at positions [from, to) of the whole sequence, cut at its
// end. Positions are 64-bit so that start + length never wraps.
inline std::string_view lettersBetween(std::string_view sequence, std::uint64_t from, std::uint64_t to) {
    to = std::min<std::uint64_t>(to, sequence.size());
    if (from >= to) return {};
    return sequence.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

}  // namespace reportletters
