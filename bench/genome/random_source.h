#pragma once

#include <cstdint>

// A seeded stream of pseudo-random numbers (xoshiro256**, its state filled
// by splitmix64). Only integer arithmetic is used, so one seed gives the same
// numbers, and hence the same genome, on every machine and compiler.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed);

    // The next 64 random bits.
    std::uint64_t next();

    // A number in [0, bound); `bound` at least 1.
    std::uint32_t below(std::uint32_t bound);

    // A number in [low, high]; `low` at most `high`.
    std::uint32_t between(std::uint32_t low, std::uint32_t high);

    // True with the probability `perMille` / 1000 (0 to 1000).
    bool chance(std::uint32_t perMille);

    // A number in [low, high] (1 <= low <= high) whose logarithm is spread
    // about evenly: short values are common and long ones still occur, as
    // with the lengths of real repeats.
    std::uint32_t spread(std::uint32_t low, std::uint32_t high);

private:
    std::uint64_t state_[4];
};
