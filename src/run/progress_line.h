#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Where a report run stands, as its progress line tells it.
struct ProgressFigures {
    std::string_view input;            // what is being analysed (a file name)
    std::uint64_t partsDone = 0;       // parts searched and written
    std::uint64_t partCount = 0;       // all parts of the sequence
    std::uint64_t lettersDone = 0;     // letters of the parts done
    std::uint64_t letterCount = 0;     // letters of the whole sequence
    std::int64_t elapsedMilliseconds = 0;  // since the run began
};

// The progress line, e.g.
//   "chr1.fasta: 12 of 249 parts, 4.2 M letters/s, 3 min 05 s left"
// Letters per second are those done over the time elapsed (plain up to 9999,
// then in k, M or G with one decimal); the time left is the letters still to
// do at that rate ("1 h 02 min", "3 min 05 s", "12 s"). Before any letter
// is done, or within the first millisecond, the rate and the time left are
// unknown ("... letters/s, time left unknown"). Control characters of
// `input` show as "?", and a long input is cut from its front ("..." + its
// end) so that the line holds at most `maxColumns` characters, as far as
// the figures alone leave room. No line end, no "\r".
std::string formatProgressLine(const ProgressFigures& figures, std::size_t maxColumns);
