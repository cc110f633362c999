#include "detect/peak_finder.h"

namespace {

// Whether index i starts a new cluster rather than joining the one whose best
// index is b (b < i): two apart up to 100, more than 2 % of i beyond.
bool farFromCluster(std::uint32_t i, std::uint32_t b) {
    if (i <= 100) return i - b >= 2;
    return static_cast<double>(i - b) > 1.0 + 0.02 * static_cast<double>(i);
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
    for (auto i = static_cast<std::uint32_t>(cursor_); i < n; ++i) {
        if (c[i] < threshold) continue;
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
