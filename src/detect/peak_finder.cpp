#include "detect/peak_finder.h"

#include <algorithm>

namespace {

// Whether index i starts a new cluster rather than joining the one whose best
// index is b (b < i): two apart up to 100, more than 2 % of i beyond.
bool farFromCluster(std::uint32_t i, std::uint32_t b) {
    if (i <= 100) return i - b >= 2;
    return static_cast<double>(i - b) > 1.0 + 0.02 * static_cast<double>(i);
}

// The first index from `from` up to `end` whose counter reaches
// `threshold`, or `end`. Nearly all counters of a part stay far below it, so
// blocks of 16 are ruled out at once by their largest counter (a loop the
// compiler turns into vector instructions).
std::uint32_t firstReaching(const std::uint32_t* counts, std::uint32_t from, std::uint32_t end,
                            std::uint32_t threshold) {
    constexpr std::uint32_t kBlock = 16;
    std::uint32_t i = from;
    while (end - i >= kBlock) {
        std::uint32_t highest = 0;
        for (std::uint32_t k = 0; k < kBlock; ++k) highest = std::max(highest, counts[i + k]);
        if (highest >= threshold) break;
        i += kBlock;
    }
    while (i < end && counts[i] < threshold) ++i;
    return i;
}

}  // namespace

std::uint32_t PeakFinder::nextPeak(const DistanceHistogram& histogram, std::uint32_t threshold) {
    const std::uint64_t n = histogram.size;
    std::uint32_t b = best_;
    if (cursor_ >= n) {
        if (cursor_ == n) {
            cursor_ = n + 1;
            return b;
        }
        cursor_ = best_ = 2;
        return 0;
    }
    const std::uint32_t* c = histogram.counts.data();
    const auto end = static_cast<std::uint32_t>(n);
    for (auto i = static_cast<std::uint32_t>(cursor_); (i = firstReaching(c, i, end, threshold)) < end; ++i) {
        if (farFromCluster(i, b)) {
            best_ = i;
            cursor_ = i + 1;
            return b;
        }
        if (c[i] > c[b]) b = i;
    }
    best_ = b;
    cursor_ = n + 1;
    return b;
}
