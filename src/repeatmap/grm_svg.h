#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "common/output_file.h"
#include "detect/distance_histogram.h"

// The repeat map as a picture, written beside its GRM file ("-grmsvg").

// The GRM file's path with ".svg" in place of ".grm".
std::string grmPicturePath(const std::string& inputPath, int keyLength);

// The SVG document of what the GRM file of `map` holds: the distances 1 to
// recordCount - 1 (the records a GRM file of at most `maxLength` distances
// holds), counts on a log scale, the ten highest peaks labelled with their
// distances. Counter 0 is not drawn. Line ends are "\n".
// `title` names the input in the picture's title.
std::string grmPicture(const DistanceHistogram& map, std::uint32_t maxLength, const std::string& title);

// Writes grmPicture to grmPicturePath (line ends CR LF). Returns false, after
// "\nError opening output file: " + path or "\nError writing file: " + path
// on `console`, when the file cannot be created or completely written.
bool writeGrmPicture(const DistanceHistogram& map, std::uint32_t maxLength, const std::string& inputPath,
                     const std::string& title, std::ostream& console, const FileIdentity& keepIntact = {},
                     Teller tell = {});
