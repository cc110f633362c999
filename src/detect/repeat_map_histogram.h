#pragma once

#include <cstdint>
#include <iosfwd>

#include "detect/distance_histogram.h"

// The repeat map: the next-occurrence distance histogram of a whole sequence,
// by the same letter coding, key packing, N handling and distance rule as the
// search, with positions over the whole sequence.
//
// `text` holds `length` letters; `keyLength` is k (cut to 1..16). Each invalid
// letter writes its message, with its index in the whole sequence, to
// `console`. A sequence that yields no key gives an empty histogram (size 0).
//
// Memory: one counter per distance up to the largest; for keys of more than
// 8 letters also 8 bytes per key (key and position) and, while they are
// ordered, working room of at most a sixteenth of that.
DistanceHistogram computeRepeatMap(const char* text, std::uint32_t length, int keyLength, std::ostream& console);
