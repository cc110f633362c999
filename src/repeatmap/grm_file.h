#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "common/output_file.h"
#include "detect/distance_histogram.h"

// Number of records a GRM file of `map` holds, at most `maxLength` (>= 1).
// counts[0] must already be cleared. When the map is longer than
// `maxLength`, the cut moves down from distance `maxLength` past every zero
// counter and writes the distances below the one it stops at.
std::uint32_t grmRecordCount(const DistanceHistogram& map, std::uint32_t maxLength);

// The GRM file of an input: the input path up to its last full stop, then
// "(KSL ", the key length in two digits at least, then ").grm".
std::string grmFilePath(const std::string& inputPath, int keyLength);

// Writes `map` to the GRM file of `inputPath` (named with map.keyLength):
// for d = 0 .. grmRecordCount - 1, a line end (CR LF), d, a tab and
// counts[d]; nothing else, so the file begins with a line end and ends with
// the last digit. Clears counts[0] first (occurrences without a next one
// are no distance). An empty map gives an empty file.
//
// Returns false, after a message on `console`, when the file cannot be
// created ("\nError opening file!") or not completely written
// ("\nError writing file: " + path).
// `keepIntact`: the input, which the file must never replace.
bool writeGrmFile(DistanceHistogram& map, std::uint32_t maxLength, const std::string& inputPath,
                  std::ostream& console, const FileIdentity& keepIntact = {}, Teller tell = {});
