/*
 * Builds DNA letter strings from a caller's RandomSource: random letters at a given GC share,
 * reverse complements, copies mutated by deletions, insertions and substitutions, and background
 * stretches. Every function draws from the RandomSource it is given, so the order of calls fixes
 * the output for a seed. BackgroundSource keeps its current GC level and the letters left in that
 * level's block between calls to append, so successive background stretches continue one block.
 */
#include "sequence_pieces.h"

namespace {

constexpr char kLetters[4] = {'A', 'C', 'G', 'T'};

char randomLetter(RandomSource& random, std::uint32_t gcPerMille) {
    // The GC choice is made per mille, then the top bit of another draw picks between the two
    // letters, so C and G, like A and T, come equally often.
    const bool strong = random.below(1000) < gcPerMille;
    const bool second = (random.next() >> 63) != 0;
    return strong ? (second ? 'G' : 'C') : (second ? 'T' : 'A');
}

char complement(char letter) {
    switch (letter) {
        case 'A': return 'T';
        case 'C': return 'G';
        case 'G': return 'C';
        case 'T': return 'A';
        // Anything but upper-case A, C, G and T, such as N or lower case, is returned unchanged.
        default: return letter;
    }
}

char lowered(char letter) {
    return static_cast<char>(letter | 0x20);
}

}  // namespace

std::string randomLetters(RandomSource& random, std::uint32_t length, std::uint32_t gcPerMille) {
    std::string letters(length, 'A');
    for (char& letter : letters) letter = randomLetter(random, gcPerMille);
    return letters;
}

std::string reverseComplement(std::string_view letters) {
    // Each position is overwritten in the loop, so the fill letter never survives.
    std::string result(letters.size(), 'N');
    for (std::size_t i = 0; i < letters.size(); ++i) {
        result[letters.size() - 1 - i] = complement(letters[i]);
    }
    return result;
}

void appendDiverged(std::string& out, std::string_view source, std::uint32_t divergencePerMille,
                    bool lowerCase, RandomSource& random) {
    // The change test compares 32 random bits with a threshold, so a letter
    // costs one random number unless it changes.
    const std::uint64_t threshold = (std::uint64_t{divergencePerMille} << 32) / 1000;
    for (const char original : source) {
        char letter = original;
        if ((random.next() >> 32) < threshold) {
            // Of the changed letters, one in ten is deleted, one in ten gets a random letter
            // inserted before it, and eight in ten are substituted.
            const std::uint32_t kind = random.below(10);
            if (kind == 0) continue;  // deletion
            if (kind == 1) {          // insertion before this letter
                const char inserted = kLetters[random.below(4)];
                out.push_back(lowerCase ? lowered(inserted) : inserted);
            } else {                  // substitution by one of the other three letters
                int code = 0;
                while (kLetters[code] != original && code < 3) ++code;
                // Adding 1 to 3 modulo 4 never returns `code`, so a substituted A, C, G or T
                // always becomes a different letter.
                letter = kLetters[(code + 1 + static_cast<int>(random.below(3))) & 3];
            }
        }
        out.push_back(lowerCase ? lowered(letter) : letter);
    }
}

BackgroundSource::BackgroundSource() {
    for (int level = 0; level < kLevels; ++level) {
        const int gcPercent = kLowestGc + level;
        // Half of the weak entries, rounded down, are A and the rest T; likewise for C and G, so
        // an odd count goes to T or G.
        const int strong = kTableSize * gcPercent / 100;
        const int weak = kTableSize - strong;
        int at = 0;
        for (int i = 0; i < weak / 2; ++i) tables_[level][at++] = 'A';
        for (int i = 0; i < strong / 2; ++i) tables_[level][at++] = 'C';
        for (int i = 0; i < strong - strong / 2; ++i) tables_[level][at++] = 'G';
        while (at < kTableSize) tables_[level][at++] = 'T';
    }
}

void BackgroundSource::append(std::string& out, std::uint32_t length, RandomSource& random) {
    std::size_t at = out.size();
    out.resize(at + length);
    std::uint32_t left = length;
    while (left > 0) {
        if (blockLeft_ == 0) {
            // When a block runs out, a new one of 100000 to 1000000 letters gets a fresh GC level.
            blockLeft_ = random.between(100000, 1000000);
            // Levels near 40% are the most common: the mean of two draws.
            level_ = static_cast<int>((random.below(kLevels) + random.below(kLevels)) / 2);
        }
        const char* table = tables_[level_];
        std::uint64_t bits = random.next();
        // Each letter uses the next 10 bits of one 64-bit draw, at most six per draw; the loop
        // also stops where the block ends, discarding the remaining bits so the next letter comes
        // from the new level's table.
        for (int i = 0; i < 6 && left > 0 && blockLeft_ > 0; ++i, --left, --blockLeft_) {
            out[at++] = table[bits & (kTableSize - 1)];
            bits >>= 10;
        }
    }
}
