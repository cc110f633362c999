#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "detect/repeat_list.h"

// How alike the copies of a repeat are: the share of compared positions at
// which a further copy has the same base as the first copy, in tenths of a
// percent (0 to 1000), rounded down, so that 1000 means every compared
// position agrees and tenths >= 800 means exactly "80% or more".
struct CopyIdentity {
    std::uint16_t tenths = 0;

    friend bool operator==(CopyIdentity, CopyIdentity) = default;
};

// Positions compared and positions that agree, over all further copies.
struct CopyAgreement {
    std::uint64_t compared = 0;
    std::uint64_t agreeing = 0;
};

// Compares every further copy of `copies` (a repeat's copies in order, never
// empty) with its first copy in `sequence` (the whole sequence; copies carry
// absolute starts). Letter i of a further copy is compared with letter
// i mod L of the first copy, L being the first copy's length, so a copy the
// search took two units long is compared unit by unit. A repeat of one copy
// is compared with the stretch of the same length that follows it (the
// letters the text report shows after a lone copy).
//
// A position past the end of `sequence`, in the copy or in the first copy,
// is left out. Only bases agree: A, C, G and T, and with `softMask` a, c, g
// and t, each the same base as its capital; N, n, and any other byte (a
// lower-case letter without `softMask` is an invalid letter) is compared but
// agrees with nothing, itself included.
CopyAgreement compareCopies(std::span<const RepeatCopy> copies, std::string_view sequence, bool softMask);

// Where the letters compareCopies reads end: one past the last position of
// any copy, or of the stretch after a lone copy. A sequence of which at
// least this many letters are final gives the same agreement as the whole
// sequence, so a repeat can be compared before its sequence is read to its end.
std::uint64_t comparedEnd(std::span<const RepeatCopy> copies);

// The agreement as a copy identity: agreeing / compared, rounded down to a
// tenth of a percent; 0 when nothing could be compared (a lone copy at the
// very end of the sequence).
CopyIdentity identityOf(CopyAgreement agreement);

// compareCopies and identityOf in one.
CopyIdentity copyIdentity(std::span<const RepeatCopy> copies, std::string_view sequence, bool softMask);
