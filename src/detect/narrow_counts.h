#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The distance counters of one part, counted in one byte each. The
// increments land anywhere among a million counters: in bytes those stay in
// the core's second-level cache, where four-byte counters would not. Each
// time a byte wraps round its distance is listed, and the list adds the 256s
// back. A part's counters reaching a peak threshold of 256 or more are
// exactly the listed ones, so the peak finder then never reads the bytes, and
// no histogram of four-byte counters is ever filled for it.
class NarrowCounts {
public:
    // A distance whose byte wrapped round, and how often.
    struct Wrapped {
        std::uint32_t distance;
        std::uint32_t wraps;
    };

    // All counters of distances below `size` to zero, reusing the memory.
    void reset(std::uint32_t size);
    // Memory for counters of distances below `size`, not touched yet.
    void reserve(std::uint32_t size) {
        if (bytes_.capacity() < size) bytes_.reserve(size);
    }

    // One more at `distance` (below the size given to reset); a raw pointer
    // to the bytes is taken once by the counting loop instead (bytes()).
    void add(std::uint32_t distance) {
        if (++bytes_[distance] == 0) [[unlikely]] wrapped(distance);
    }
    std::uint8_t* bytes() { return bytes_.data(); }
    const std::uint8_t* bytes() const { return bytes_.data(); }
    // Lists a byte that has just wrapped round to zero.
    void wrapped(std::uint32_t distance) { wrappedDistances_.push_back(distance); }

    // Ends the counting. The size is found from the counters themselves,
    // which keeps the counting loop free of a running largest distance.
    void finish();

    // The largest distance counted + 1.
    std::uint32_t size() const { return size_; }

    // The counter of `distance` (below size()).
    std::uint32_t count(std::uint32_t distance) const;

    // The first distance from `from` up to `end` (at most size()) whose
    // counter reaches `threshold`, or `end`.
    std::uint32_t firstReaching(std::uint32_t from, std::uint32_t end, std::uint32_t threshold) const;

    // The wrapped distances, ascending, each once.
    std::span<const Wrapped> wrappedCounts() const { return wrapped_; }

private:
    std::vector<std::uint8_t> bytes_;               // per distance, modulo 256
    std::vector<std::uint32_t> wrappedDistances_;   // a distance each time its byte wrapped round
    std::vector<Wrapped> wrapped_;                  // the same, ascending, with how often
    std::uint32_t size_ = 0;
};
