#pragma once

#include <cstdint>

#include "detect/key_coding.h"
#include "detect/short_key_index.h"
#include "repeatmap/distance_tally.h"
#include "repeatmap/stretch_join.h"

// One part of a search as a stretch of the repeat map, from the index its
// search built (which kept the first position of every key): the part
// [start, start + count) of `text` holds the window starts of the stretch.
// Its search saw only the windows that end inside it; those of its last
// k - 1 letters, which reach into the letters after it, are added here in
// their place after the others. `available` letters of `text` are read
// (the whole sequence, or at least k - 1 letters past the part): a window
// that would reach past them is no window of the sequence.
//
// `ends` gets the first and last window start of every key relative to
// `start` (taken from the index, which holds no positions of keys then:
// per key, or listed when the index listed the keys of a short part); the
// pairs inside the stretch go to `pairs`. `codes` must be those the index
// was built with.
void addPartStretch(ShortKeyIndex& index, const char* text, std::uint64_t available, std::uint32_t start,
                    std::uint32_t count, const keycoding::CodeTable& codes, KeyEnds& ends, DistanceTally& pairs);

// The pairs a join left in `joined` (see StretchJoin::joinInPlace), added to
// `pairs`.
void addJoinedPairs(const KeyEnds& joined, DistanceTally& pairs);
