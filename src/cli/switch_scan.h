#pragma once

#include <cstdint>
#include <string_view>

#include "common/settings.h"

// Reads the switch words into the settings of a run, once, without touching
// any file.
//
// `words` holds `count` switch words followed by one more word (on the
// command line: the input path), so that a switch that takes a value may be
// the last counted word; its value is then that following word. A null
// word reads as an empty one. A count of 0 or less asks for nothing: the
// defaults.
//
// "-txt"/"-notxt" and "-rtf"/"-nortf" act in order, the last one winning.
// "-kslen", "-partlen", "-GRMfilter" and "-threads" take the word after their
// last occurrence as their value once all words are read; a value word is
// itself still read as a switch. A key length outside 1..16 or a part length
// of 0 keeps the default and adds its message. "-help" puts the help text
// into `messages` where the scan reaches it. "-grm" asks for a map of 100000
// distances, the last "-grm-M" with M other than 0 for one of M distances
// after it. "-bed" and "-softmask" switch their setting on. "-html" asks for
// the HTML report, "-grmsvg" for a picture beside each GRM file, "-outdir"
// (a value switch like "-kslen") the folder of every output. Every other
// word, upper-case forms included, is ignored. `switchWords` keeps the
// counted words as given.
Settings scanSwitches(int count, const char* const* words);

// M of a word "-grm-M" (M read like every number of the command line,
// e.g. "-grm-5000" gives 5000); 0 for a word that does not begin with "-grm-".
std::uint32_t grmLengthFromWord(std::string_view word);
