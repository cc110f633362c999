#pragma once

#include <cstdint>
#include <iosfwd>

#include "detect/distance_histogram.h"
#include "detect/key_coding.h"

// The repeat map of keys of up to 8 letters, counted on several threads:
// the sequence is cut into stretches of window starts, each counted by one
// thread with its own table of first and last positions per key; the pairs
// that span two stretches are added afterwards from those tables. Gives
// exactly the histogram of one pass over the whole sequence.
//
// `text` holds `length` letters, `keyLength` is 1..8, `codes` the letter
// coding. The invalid-letter messages go to `console` in the order of their
// letters, each letter once, as from the single pass. `threads` (at least 1) bounds the
// threads used, the calling one included; `stretches` (at least 1) is how
// many stretches the sequence is cut into.
DistanceHistogram mapShortKeysInStretches(const char* text, std::uint32_t length, int keyLength,
                                          const keycoding::CodeTable& codes, std::ostream& console,
                                          unsigned threads, unsigned stretches);
