#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one run of the program is asked to do: read once from the command
// line, then handed down unchanged. Plain data; every default lives here.

inline constexpr std::uint32_t kDefaultPartLength = 1000000;
inline constexpr std::uint32_t kDefaultPeakFilter = 600;
inline constexpr int kDefaultKeyLength = 8;
inline constexpr int kMinKeyLength = 1;
inline constexpr int kMaxKeyLength = 16;
// "-grm" asks for the distances 0 to 99999.
inline constexpr std::uint32_t kWholeMapLength = 100000;

// One repeat map (GRM file) the switches ask for.
struct RepeatMapRequest {
    std::uint32_t maxLength = 0;  // distances its GRM file may hold at most, >= 1
    std::string announcement;     // console text printed just before it is made ("" for none)
};

struct Settings {
    bool writeTxt = true;     // "-txt" / "-notxt"
    bool writeRtf = false;    // "-rtf" / "-nortf"
    bool writeBed = false;    // "-bed"
    bool writeHtml = false;   // "-html"
    bool writeGrmSvg = false;  // "-grmsvg": each GRM file also as a picture
    bool softMask = false;    // "-softmask": lower-case a, c, g, t, n count as upper case

    int keyLength = kDefaultKeyLength;               // "-kslen", kMinKeyLength..kMaxKeyLength
    std::uint32_t partLength = kDefaultPartLength;   // "-partlen", never 0
    std::uint32_t peakFilter = kDefaultPeakFilter;   // "-GRMfilter"
    std::uint32_t threadCount = 0;                   // "-threads"; 0 = one worker per hardware thread

    std::string outputFolder;  // "-outdir": where every output goes; "" = beside its input

    std::vector<RepeatMapRequest> repeatMaps;  // in the order they are made
    std::vector<std::string> switchWords;      // as given, for the HTML report
    std::string messages;  // console text of the switch scan, printed for every input after it is read
};
