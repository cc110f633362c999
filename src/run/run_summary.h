#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "run/search_counts.h"

// What one input came to, told on standard error at its end (unless
// "-quiet"), as sequence tools print their statistics.
struct InputSummary {
    std::string_view input;               // the sequence file as analysed
    bool read = true;                     // false: it could not be read, nothing was searched
    std::uint64_t letters = 0;            // of its sequence
    SearchCounts counts;                  // what the search found
    std::span<const std::string> written; // the files written completely, in the order they were made
};

// The summary as two lines, each ending in "\n":
//   tandemscan: INPUT: N letters, R repeats, A with copy identity >= 80%
//   tandemscan: written: PATH, PATH      ("written: nothing" when none)
// or, for an input that could not be read, the one line
//   tandemscan: INPUT: not read, nothing written
std::string formatSummary(const InputSummary& summary);
