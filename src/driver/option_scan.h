#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One repeat map the switches ask for.
struct RepeatMapRequest {
    std::uint32_t maxLength = 0;  // distances its GRM file may hold at most, >= 1
    std::string announcement;     // console text printed just before it is made ("" for none)
};

// What a list of switch words asks of a job. A setting left empty leaves the
// job's value as it is.
struct OptionScan {
    std::optional<bool> writeTxt;
    std::optional<bool> writeRtf;
    bool writeHtml = false;    // "-html"
    bool writeGrmSvg = false;  // "-grmsvg"
    std::optional<std::int32_t> keyStringLength;  // 1..16 when set
    std::optional<std::uint32_t> partLength;      // never 0 when set
    std::optional<std::uint32_t> peakFilter;
    std::optional<std::uint32_t> threadCount;  // 0 = one worker per hardware thread
    std::optional<bool> writeBed;              // "-bed": the BED report too
    std::optional<bool> softMask;              // "-softmask": lower case counts as upper case
    std::string messages;                     // console text of the scan, in order, before any map
    std::vector<RepeatMapRequest> repeatMaps;  // in the order they are made
};

// Reads the switch words without touching any job or file.
//
// `words` holds `count` switch words followed by one more word (on the
// command line: the input path), so that a switch that takes a value may be
// the last counted word; its value is then that following word. A null
// word reads as an empty one. A count of 0 or less asks for nothing.
//
// "-txt"/"-notxt" and "-rtf"/"-nortf" act in order, the last one winning.
// "-kslen", "-partlen", "-GRMfilter" and "-threads" take the word after their last
// occurrence as their value once all words are read; a value word is itself
// still read as a switch. "-help" puts the help text into `messages` where
// the scan reaches it. "-grm" asks for a map of 100000 distances, the last
// "-grm-M" with M other than 0 for one of M distances after it. "-bed" and
// "-softmask" switch their setting on. "-html" asks for the HTML report,
// "-grmsvg" for a picture beside each GRM file. Every other word, upper-case
// forms included, is ignored.
OptionScan scanOptions(int count, const char* const* words);

// M of a word "-grm-M" (M read like every number of the command line,
// e.g. "-grm-5000" gives 5000); 0 for a word that does not begin with "-grm-".
std::uint32_t grmLengthFromWord(std::string_view word);
