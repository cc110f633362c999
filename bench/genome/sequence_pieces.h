#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "random_source.h"

// Building blocks of the synthetic genome: random stretches, diverged copies
// and reverse complements. All letters are upper-case A, C, G, T unless a
// caller asks for lower case.

// A random stretch of `length` letters, `gcPerMille` of them (on average)
// C or G, the rest A or T.
std::string randomLetters(RandomSource& random, std::uint32_t length, std::uint32_t gcPerMille);

// The reverse complement of `letters` (upper-case A, C, G, T only).
std::string reverseComplement(std::string_view letters);

// Appends a copy of `source` to `out` in which each letter is changed with
// the probability `divergencePerMille` / 1000: eight changes in ten are
// substitutions, one a deleted letter, one an inserted random letter. With
// `lowerCase` the copy is written in lower-case letters.
void appendDiverged(std::string& out, std::string_view source, std::uint32_t divergencePerMille,
                    bool lowerCase, RandomSource& random);

// Fills the background between features: random letters whose GC share
// drifts from block to block (blocks of 100,000 to 1,000,000 letters with
// 34% to 45% GC), as in the regions of a real genome.
class BackgroundSource {
public:
    BackgroundSource();

    // Appends `length` background letters to `out`.
    void append(std::string& out, std::uint32_t length, RandomSource& random);

private:
    static constexpr int kLowestGc = 34;   // per cent
    static constexpr int kLevels = 12;     // 34% .. 45%
    static constexpr int kTableSize = 1024;

    // For each GC level, 1024 letters in the right proportions: ten random
    // bits pick one, so one 64-bit number yields six letters.
    char tables_[kLevels][kTableSize];
    int level_ = 0;
    std::uint64_t blockLeft_ = 0;
};
