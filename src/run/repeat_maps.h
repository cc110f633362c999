#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "common/output_file.h"
#include "common/settings.h"
#include "detect/distance_histogram.h"
#include "input/sequence_data.h"
#include "repeatmap/invalid_letters.h"

// The repeat maps of one input: for each map the settings ask for, in
// order, its announcement on the console, then its GRM file (and with
// "-grmsvg" its picture) named after `namingPath`. The map of the whole
// sequence is counted once, on `threads` threads, for all of them; its
// invalid-letter messages go to the console for each map, as each map
// tells them. With `keepForPage`, the map is kept for the HTML report's
// picture, its counters cut to the distances the page may show.
struct RepeatMaps {
    bool written = true;         // every GRM file and picture was created and completely written
    bool counted = false;        // the map was counted (some map was asked for)
    std::vector<std::string> files;  // the GRM files and pictures written completely, each once
    DistanceHistogram forPage;   // with keepForPage and counted: the map for the page
};

// The map of the whole sequence already counted elsewhere (by the search),
// with the letters that hold every invalid letter of the sequence.
struct CountedMap {
    DistanceHistogram map;
    std::vector<LetterSpan> invalidSpans;
};

// `sequence` must have been read; the settings' key length names the files.
// The files are named after `outputNaming`; pictures are titled with `name`.
// `counted`, when given, hands over the map, asked for once, after the
// first announcement; else the map is counted here. `tell`: where the
// lines for standard error go. With `firstAnnounced`, the caller has
// printed the first announcement already (before the map was counted).
RepeatMaps writeRepeatMaps(const SequenceData& sequence, const std::string& outputNaming, const std::string& name,
                           const Settings& settings,
                           unsigned threads, bool keepForPage, const FileIdentity& input, std::ostream& console,
                           const std::function<CountedMap()>& counted = {}, Teller tell = {},
                           bool firstAnnounced = false);

// The longest distance whose counter the settings' outputs of the map read:
// the GRM files' and pictures' lengths and the HTML page's picture. (A map
// also tells its size, the largest distance + 1, whatever it counts.)
std::uint32_t longestMapDistance(const Settings& settings);

// The map of the whole sequence as the HTML report's picture shows it,
// counted when no GRM file asked for it; its messages go nowhere (the
// search has told them).
DistanceHistogram pageRepeatMap(const SequenceData& sequence, const Settings& settings, unsigned threads);
