#include "detect/peak_finder.h"

#include <algorithm>

namespace {

// Whether index i starts a new cluster rather than joining the one whose best
// index is b (b < i): two apart up to 100, more than 2 % of i beyond.
bool farFromCluster(std::uint32_t i, std::uint32_t b) {
    if (i <= 100) return i - b >= 2;
    return static_cast<double>(i - b) > 1.0 + 0.02 * static_cast<double>(i);
}

// The counters of a whole histogram, as the peak finder reads them.
struct HistogramCounters {
    const DistanceHistogram& histogram;

    std::uint32_t size() const { return histogram.size; }
    std::uint32_t count(std::uint32_t i) const { return histogram.counts[i]; }

    // The first index from `from` up to `end` whose counter reaches
    // `threshold`, or `end`. Nearly all counters of a part stay far below
    // it, so blocks of 16 are ruled out at once by their largest counter (a
    // loop the compiler turns into vector instructions).
    std::uint32_t firstReaching(std::uint32_t from, std::uint32_t end, std::uint32_t threshold) const {
        const std::uint32_t* counts = histogram.counts.data();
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
};

}  // namespace

template <typename Counters>
std::uint32_t PeakFinder::next(const Counters& counters, std::uint32_t threshold) {
    const std::uint64_t n = counters.size();
    std::uint32_t b = best_;
    if (cursor_ >= n) {
        if (cursor_ == n) {
            cursor_ = n + 1;
            return b;
        }
        cursor_ = best_ = 2;
        return 0;
    }
    const auto end = static_cast<std::uint32_t>(n);
    std::uint32_t bestCount = counters.count(b);
    for (auto i = static_cast<std::uint32_t>(cursor_); (i = counters.firstReaching(i, end, threshold)) < end; ++i) {
        if (farFromCluster(i, b)) {
            best_ = i;
            cursor_ = i + 1;
            return b;
        }
        const std::uint32_t count = counters.count(i);
        if (count > bestCount) {
            b = i;
            bestCount = count;
        }
    }
    best_ = b;
    cursor_ = n + 1;
    return b;
}

std::uint32_t PeakFinder::nextPeak(const DistanceHistogram& histogram, std::uint32_t threshold) {
    return next(HistogramCounters{histogram}, threshold);
}

std::uint32_t PeakFinder::nextPeak(const NarrowCounts& counts, std::uint32_t threshold) {
    return next(counts, threshold);
}
