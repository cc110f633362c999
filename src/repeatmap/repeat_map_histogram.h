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
// `console`; with `softMask`, lower-case a, c, g, t and n count as their
// upper-case letters (not invalid). A sequence that yields no key gives an
// empty histogram (size 0).
//
// Memory: one counter per distance up to the largest; for keys of more than
// 8 letters also 8 bytes per key of a quarter of the keys (the keys are
// ordered and counted in chunks by their first letters) and working room of
// a sixteenth of that.
//
// Keys of up to 8 letters are counted on up to `threads` threads (the
// calling one included) when the sequence is long enough to gain from it,
// and their messages are formatted on them; the result and the messages are
// the same.
DistanceHistogram computeRepeatMap(const char* text, std::uint32_t length, int keyLength, std::ostream& console,
                                   bool softMask = false, unsigned threads = 1);

// The same map without the messages (for keys of more than 8 letters they
// are still made, and dropped).
DistanceHistogram countRepeatMap(const char* text, std::uint32_t length, int keyLength, bool softMask,
                                 unsigned threads);

// The same through a table of (key, position) entries, whatever the key
// length, holding at most `maxChunkEntries` keys at a time (more only where
// one of the 2048 buckets of keys by their top bits holds more). Each chunk
// costs one more pass over the letters.
DistanceHistogram computeRepeatMapInChunks(const char* text, std::uint32_t length, int keyLength,
                                           std::ostream& console, std::uint32_t maxChunkEntries,
                                           bool softMask = false);
