#include "random_source.h"

namespace {

std::uint64_t rotateLeft(std::uint64_t value, int bits) {
    return (value << bits) | (value >> (64 - bits));
}

std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int highestBit(std::uint32_t value) {
    int bit = 0;
    while (value >>= 1) ++bit;
    return bit;
}

}  // namespace

RandomSource::RandomSource(std::uint64_t seed) {
    // splitmix64 never yields four zero words in a row, which is the one
    // state xoshiro cannot leave.
    for (std::uint64_t& word : state_) word = splitMix(seed);
}

std::uint64_t RandomSource::next() {
    const std::uint64_t result = rotateLeft(state_[1] * 5, 7) * 9;
    const std::uint64_t shifted = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= shifted;
    state_[3] = rotateLeft(state_[3], 45);
    return result;
}

std::uint32_t RandomSource::below(std::uint32_t bound) {
    // Scaling 32 random bits by the bound: the bias is below 2^-32 per
    // value, far too small to show in a generated genome.
    return static_cast<std::uint32_t>(((next() >> 32) * bound) >> 32);
}

std::uint32_t RandomSource::between(std::uint32_t low, std::uint32_t high) {
    return low + below(high - low + 1);
}

bool RandomSource::chance(std::uint32_t perMille) {
    return below(1000) < perMille;
}

std::uint32_t RandomSource::spread(std::uint32_t low, std::uint32_t high) {
    // Pick a power of two between those of low and high, then a value
    // within that octave, clipped to the range.
    const int octave = static_cast<int>(between(static_cast<std::uint32_t>(highestBit(low)),
                                                static_cast<std::uint32_t>(highestBit(high))));
    const std::uint32_t octaveLow = std::uint32_t{1} << octave;
    std::uint32_t value = octaveLow + below(octaveLow);
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}
