#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the synthetic genome is made from.
struct GenomeSettings {
    std::uint64_t length = 100000000;  // letters; at least 1
    std::uint64_t seed = 1;            // any value; one seed, one genome
};

// How many features of one kind were placed and how many letters they took
// (counted as placed: the last feature may be cut by the end of the genome).
struct FeatureTally {
    std::uint64_t count = 0;
    std::uint64_t letters = 0;
};

struct GenomeComposition {
    FeatureTally gaps;             // runs of N
    FeatureTally microsatellites;  // units of 1 to 6 letters
    FeatureTally minisatellites;   // units of 10 to 60 letters
    FeatureTally satelliteArrays;  // units of about 170 and 340 letters, hundreds of copies
    FeatureTally interspersed;     // copies of the few longer elements
};

// Makes a genome of exactly `settings.length` letters, the same for the
// same settings. Letters are A, C, G, T and N, and a, c, g, t in the
// lower-case stretches (a share of the interspersed copies and of the
// microsatellites, as left by soft-masking). About 40% of the A/C/G/T
// letters are C or G. When `composition` is given, it receives the tally of
// the features placed.
std::string makeGenome(const GenomeSettings& settings, GenomeComposition* composition = nullptr);

// The letters of a genome by kind: C/G and A/T (either case), N, lower case,
// and anything else.
struct LetterCounts {
    std::uint64_t strong = 0;  // C, G, c, g
    std::uint64_t weak = 0;    // A, T, a, t
    std::uint64_t unknown = 0;  // N
    std::uint64_t lower = 0;   // a, c, g, t
    std::uint64_t other = 0;
};

LetterCounts countLetters(std::string_view letters);
