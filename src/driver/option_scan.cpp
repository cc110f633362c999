/*
 * Turns the switch words into an OptionScan in two passes. One walk records flags and the last
 * position of each switch that takes a value. Then those values are read and range-checked, and
 * the repeat-map requests are built. Help text and warnings collect in messages in the order they
 * are met.
 */
#include "driver/option_scan.h"

#include <sstream>

#include "driver/help_text.h"
#include "driver/number_words.h"
#include "driver/soft_mask_switch.h"

namespace {

constexpr std::uint32_t kWholeMapLength = 100000;  // "-grm"
constexpr std::string_view kGrmLengthPrefix = "-grm-";

// A null word becomes an empty view, so the comparisons below never dereference it.
std::string_view wordAt(const char* const* words, int index) {
    const char* word = words[index];
    return word == nullptr ? std::string_view{} : std::string_view{word};
}

// printHelp writes to a stream; capturing it in a string lets the -help text land in messages at
// its place in the scan.
std::string helpText() {
    std::ostringstream text;
    printHelp(text);
    return text.str();
}

}  // namespace

std::uint32_t grmLengthFromWord(std::string_view word) {
    if (!word.starts_with(kGrmLengthPrefix)) return 0;
    return readNumberWord(word.substr(kGrmLengthPrefix.size()));
}

OptionScan scanOptions(int count, const char* const* words) {
    OptionScan scan;
    if (count <= 0) return scan;

    // Positions count the words from 1; 0 means "not given". The value of
    // the switch at position p is the word at index p (the next word).
    int keyLengthPosition = 0;
    int partLengthPosition = 0;
    int peakFilterPosition = 0;
    int threadCountPosition = 0;
    bool wholeMap = false;
    std::uint32_t mapLength = 0;

    // Index position - 1 holds the switch, and its value sits at index position; for the last
    // counted word, that is the extra word after them.
    for (int position = 1; position <= count; ++position) {
        const std::string_view word = wordAt(words, position - 1);
        if (word == "-txt") {
            scan.writeTxt = true;
        } else if (word == "-notxt") {
            scan.writeTxt = false;
        } else if (word == "-rtf") {
            scan.writeRtf = true;
        } else if (word == "-nortf") {
            scan.writeRtf = false;
        } else if (word == "-html") {
            scan.writeHtml = true;
        } else if (word == "-grmsvg") {
            scan.writeGrmSvg = true;
        } else if (word == "-kslen") {
            keyLengthPosition = position;
        } else if (word == "-partlen") {
            partLengthPosition = position;
        } else if (word == "-GRMfilter") {
            peakFilterPosition = position;
        } else if (word == "-threads") {
            threadCountPosition = position;
        } else if (word == "-help") {
            scan.messages += helpText();
        } else if (word == "-grm") {
            wholeMap = true;
        } else if (word == "-bed") {
            scan.writeBed = true;
        } else if (word == kSoftMaskSwitch) {
            scan.softMask = true;
        } else if (const std::uint32_t length = grmLengthFromWord(word); length != 0) {
            mapLength = length;
        }
    }

    if (keyLengthPosition != 0) {
        // A value too large for int32 wraps negative and fails the range check, as do 0 and 17.
        // The setting then stays empty and the job keeps its own value.
        const auto keyLength = static_cast<std::int32_t>(readNumberWord(wordAt(words, keyLengthPosition)));
        if (keyLength >= 1 && keyLength <= 16) {
            scan.keyStringLength = keyLength;
        } else {
            scan.messages += "\n\tinvalid kslen value: using default kslen = 8";
        }
    }
    if (partLengthPosition != 0) {
        // A part length of 0 would leave nothing to divide the sequence by.
        const std::uint32_t partLength = readNumberWord(wordAt(words, partLengthPosition));
        if (partLength != 0) {
            scan.partLength = partLength;
        } else {
            scan.messages += "\n\tinvalid partlen value: using default partlen = 1000000";
        }
    }
    if (peakFilterPosition != 0) {
        // There is no range check here: any number read, 0 included, is taken.
        scan.peakFilter = readNumberWord(wordAt(words, peakFilterPosition));
    }
    if (threadCountPosition != 0) {
        scan.threadCount = readNumberWord(wordAt(words, threadCountPosition));
    }

    // The whole map is always requested before an -grm-M map, whichever came first in the words.
    if (wholeMap) scan.repeatMaps.push_back({kWholeMapLength, ""});
    if (mapLength != 0) {
        scan.repeatMaps.push_back({mapLength, "\n\t\tgrm out len " + std::to_string(mapLength)});
    }
    return scan;
}
