#include "detect/narrow_counts.h"

#include <algorithm>
#include <cstring>

void NarrowCounts::reset(std::uint32_t size) {
    bytes_.assign(size, 0);
    wrappedDistances_.clear();
    wrapped_.clear();
    size_ = 0;
}

void NarrowCounts::finish() {
    std::sort(wrappedDistances_.begin(), wrappedDistances_.end());
    for (const std::uint32_t distance : wrappedDistances_) {
        if (!wrapped_.empty() && wrapped_.back().distance == distance) {
            ++wrapped_.back().wraps;
        } else {
            wrapped_.push_back(Wrapped{distance, 1});
        }
    }
    // The largest distance counted: the last byte that is not 0, or a byte
    // that wrapped round to 0 beyond it. The bytes are read from the end,
    // eight at a time, and a part's largest distance lies near its end.
    const std::uint8_t* bytes = bytes_.data();
    auto end = static_cast<std::uint32_t>(bytes_.size());
    while (end >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, bytes + end - 8, sizeof eight);
        if (eight != 0) break;
        end -= 8;
    }
    while (end > 0 && bytes[end - 1] == 0) --end;
    if (!wrapped_.empty()) end = std::max(end, wrapped_.back().distance + 1);
    size_ = end;
}

std::uint32_t NarrowCounts::count(std::uint32_t distance) const {
    const auto it = std::lower_bound(wrapped_.begin(), wrapped_.end(), distance,
                                     [](const Wrapped& w, std::uint32_t d) { return w.distance < d; });
    const std::uint32_t wraps = it != wrapped_.end() && it->distance == distance ? it->wraps : 0;
    return bytes_[distance] + 256 * wraps;
}

std::uint32_t NarrowCounts::firstReaching(std::uint32_t from, std::uint32_t end, std::uint32_t threshold) const {
    if (from >= end) return end;
    // Among the wrapped counters, the first that reaches.
    auto it = std::lower_bound(wrapped_.begin(), wrapped_.end(), from,
                               [](const Wrapped& w, std::uint32_t d) { return w.distance < d; });
    std::uint32_t found = end;
    for (; it != wrapped_.end() && it->distance < end; ++it) {
        if (bytes_[it->distance] + 256 * it->wraps >= threshold) {
            found = it->distance;
            break;
        }
    }
    if (threshold >= 256) return found;  // a counter that never wrapped stays below 256

    // Below 256 a byte alone may reach, before the wrapped one found. Nearly
    // all bytes stay below it: blocks of 32 are ruled out at once by their
    // largest byte (a loop the compiler turns into vector instructions).
    const std::uint8_t* bytes = bytes_.data();
    const auto least = static_cast<std::uint8_t>(threshold);
    constexpr std::uint32_t kBlock = 32;
    std::uint32_t i = from;
    while (found - i >= kBlock) {
        std::uint8_t highest = 0;
        for (std::uint32_t k = 0; k < kBlock; ++k) highest = std::max(highest, bytes[i + k]);
        if (highest >= least) break;
        i += kBlock;
    }
    while (i < found && bytes[i] < least) ++i;
    return i;
}
