#pragma once

#include <span>
#include <string>
#include <string_view>

#include "detect/repeat_list.h"

class AnalysisJob;

// The plain text report: every copy of every repeat on its own line with
// its start, its unit length and all of its letters. The append functions
// produce the bytes of the file, line ends already CR LF.

// Appends the two header lines (no line end after the second).
void appendTextHeader(std::string& out);

// Appends one repeat: its separator line, one line per copy, and for a
// single-copy repeat one more line for the copy that follows it.
// `copies` are the record's copies in order (never empty); `sequence` is the
// whole sequence (`length` letters): letters are taken from it by absolute
// position and cut at its end.
void appendTextRecord(std::string& out, std::span<const RepeatCopy> copies, std::string_view sequence);

// Writes one part's sorted repeats to the job's open `txtReport`; does
// nothing when the report could not be opened. Nothing marks a part.
void writeTextPart(AnalysisJob& job, const RepeatList& list);
