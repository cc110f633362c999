#pragma once

#include <cstdint>
#include <string>

#include "detect/repeat_list.h"

// The settings of a search, as the analysis job holds them.
struct SearchSettings {
    std::uint32_t partLength = 1000000;  // divisor that scales peakFilter to a part
    std::uint32_t peakFilter = 600;      // peak threshold base for a full part
    int keyLength = 8;                   // key string length k; above 16 counts as 16
};

// Finds the tandem repeats of one part of a sequence.
//
// `letters` points at the part's first letter, `letterCount` letters long;
// `offset` is the absolute position of that letter in the whole sequence
// (copies carry absolute starts). Invalid-letter messages are appended to
// `messages` exactly as they go to the console. The result is sorted by the
// start of each record's first copy.
RepeatList findRepeatsInPart(const char* letters, std::uint32_t letterCount, std::uint32_t offset,
                             const SearchSettings& settings, std::string& messages);
