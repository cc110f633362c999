#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "detect/candidate_list.h"
#include "detect/key_table.h"
#include "detect/repeat_list.h"
#include "detect/short_key_index.h"

// One occurrence of a candidate key of a period, as the copy scan sees it.
struct KeyOccurrence {
    std::uint32_t position = 0;  // in the part
    std::uint32_t distance = 0;  // to the next occurrence of the same key; 0 when none
    bool singlePair = false;     // the key's candidate recurs at the period only once
};

// Collects into `out` (emptied first) every occurrence of the keys of `list`
// from `keyOrdered`, the part's entries in (key, position) order, and puts
// them in position order. The keys' groups are found by binary search, so
// only their own occurrences are visited.
void gatherOccurrences(std::span<const KeyEntry> keyOrdered, const CandidateList& list,
                       std::vector<KeyOccurrence>& out);

// The same from a part's short-key index.
void gatherOccurrences(const ShortKeyIndex& index, const CandidateList& list, std::vector<KeyOccurrence>& out);

// Follows the candidate keys of one period through the part and turns each
// run of copies into a record of `repeats`.
//
// `occurrences` are all occurrences of the period's candidate keys, in
// position order; `period` (at least 1) is the period; `offset` is the
// absolute position of the part's first letter, added to every copy's start.
// An occurrence whose next occurrence lies exactly one period on is a copy;
// between two copies, whole periods (up to 12) are filled in, and under six
// periods with a remainder the candidate-key occurrences in between are
// taken when their number matches the expected copies within 1.2; any other
// gap ends the repeat. `working` is the record being filled; it is empty on
// entry and on return.
void scanCopies(std::span<const KeyOccurrence> occurrences, std::uint32_t period, std::uint32_t offset,
                RepeatRecord& working, RepeatList& repeats);
