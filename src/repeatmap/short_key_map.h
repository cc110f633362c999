#pragma once

#include <cstdint>
#include <iosfwd>

#include "detect/distance_histogram.h"
#include "detect/key_coding.h"

// The repeat map of keys of up to 8 letters, counted on several threads:
// the sequence is cut into stretches of window starts, each counted by one
// thread with its own table of first and last positions per key; the pairs
// that span two stretches are added afterwards from those tables, and the
// stretches' counters are added up on the threads too. Gives exactly the
// histogram of one pass over the whole sequence.
//
// `text` holds `length` letters, `keyLength` is 1..8, `codes` the letter
// coding (an invalid letter counts as A). `threads` (at least 1) bounds the
// threads used, the calling one included; `stretches` (at least 1) is how
// many stretches the sequence is cut into. Memory: two tables of 4^k
// positions and up to 1 MB of counters per stretch.
DistanceHistogram countShortKeysInStretches(const char* text, std::uint32_t length, int keyLength,
                                            const keycoding::CodeTable& codes, unsigned threads,
                                            unsigned stretches);

// The same, after the invalid-letter messages, which go to `console` in the
// order of their letters, each letter once, as from the single pass.
DistanceHistogram mapShortKeysInStretches(const char* text, std::uint32_t length, int keyLength,
                                          const keycoding::CodeTable& codes, std::ostream& console,
                                          unsigned threads, unsigned stretches);
