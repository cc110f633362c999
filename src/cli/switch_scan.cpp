/*
 * Turns the switch words into Settings in two passes. The first walks the words once: it sets
 * flags as it meets them and only notes the position of each value switch. The second reads each
 * noted value and checks its range. Because the position kept is the last one seen, a repeated
 * value switch uses the word after its last occurrence. Help asked for during the scan is rendered
 * into the settings' messages, not printed.
 */
#include "cli/switch_scan.h"

#include <sstream>

#include "cli/help_text.h"
#include "cli/number_words.h"
#include "common/fixed_texts.h"

namespace {

constexpr std::string_view kGrmLengthPrefix = "-grm-";

// A null word reads as an empty view, so a value switch with nothing after it gets an empty value,
// which reads as 0.
std::string_view wordAt(const char* const* words, int index) {
    const char* word = words[index];
    return word == nullptr ? std::string_view{} : std::string_view{word};
}

// Renders the help into a string, so it can wait in messages alongside the other switch notes.
std::string helpText() {
    std::ostringstream text;
    printHelp(text);
    return text.str();
}

}  // namespace

std::uint32_t grmLengthFromWord(std::string_view word) {
    // "-grm" alone is shorter than the prefix and gives 0 here. "-grm-0" and "-grm-x" also give 0,
    // so they ask for no map.
    if (!word.starts_with(kGrmLengthPrefix)) return 0;
    return readNumberWord(word.substr(kGrmLengthPrefix.size()));
}

Settings scanSwitches(int count, const char* const* words) {
    Settings settings;
    if (count <= 0) return settings;
    for (int i = 0; i < count; ++i) settings.switchWords.emplace_back(wordAt(words, i));

    // Positions count the words from 1; 0 means "not given". The value of
    // the switch at position p is the word at index p (the next word).
    int keyLengthPosition = 0;
    int partLengthPosition = 0;
    int peakFilterPosition = 0;
    int threadCountPosition = 0;
    int outputFolderPosition = 0;
    bool wholeMap = false;
    std::uint32_t mapLength = 0;

    // Take the words "-kslen", "12", "x.fa" with a count of 2. The switch sits at position 1, and
    // its value is the word at index 1, "12". The scan then also reads "12" as a switch and
    // ignores it.
    for (int position = 1; position <= count; ++position) {
        const std::string_view word = wordAt(words, position - 1);
        if (word == "-txt") {
            settings.writeTxt = true;
        } else if (word == "-notxt") {
            settings.writeTxt = false;
        } else if (word == "-rtf") {
            settings.writeRtf = true;
        } else if (word == "-nortf") {
            settings.writeRtf = false;
        } else if (word == "-html") {
            settings.writeHtml = true;
        } else if (word == "-grmsvg") {
            settings.writeGrmSvg = true;
        } else if (word == "-kslen") {
            keyLengthPosition = position;
        } else if (word == "-partlen") {
            partLengthPosition = position;
        } else if (word == "-GRMfilter") {
            peakFilterPosition = position;
        } else if (word == "-threads") {
            threadCountPosition = position;
        } else if (word == "-outdir") {
            outputFolderPosition = position;
        } else if (word == "-help") {
            settings.messages += helpText();
        } else if (word == "-grm") {
            wholeMap = true;
        } else if (word == "-bed") {
            settings.writeBed = true;
        } else if (word == "-softmask") {
            settings.softMask = true;
        } else if (const std::uint32_t length = grmLengthFromWord(word); length != 0) {
            mapLength = length;
        }
    }

    if (keyLengthPosition != 0) {
        // The 32-bit value is read as signed before the range test. So "-5", which reads as
        // 4294967291, becomes -5 and is refused.
        const auto keyLength = static_cast<std::int32_t>(readNumberWord(wordAt(words, keyLengthPosition)));
        if (keyLength >= kMinKeyLength && keyLength <= kMaxKeyLength) {
            settings.keyLength = keyLength;
        } else {
            settings.messages += fixedtext::kInvalidKeyLength;
        }
    }
    if (partLengthPosition != 0) {
        // A part length of 0 would leave nothing to divide the sequence by.
        const std::uint32_t partLength = readNumberWord(wordAt(words, partLengthPosition));
        if (partLength != 0) {
            settings.partLength = partLength;
        } else {
            settings.messages += fixedtext::kInvalidPartLength;
        }
    }
    if (peakFilterPosition != 0) {
        settings.peakFilter = readNumberWord(wordAt(words, peakFilterPosition));
    }
    if (threadCountPosition != 0) {
        settings.threadCount = readNumberWord(wordAt(words, threadCountPosition));
    }
    if (outputFolderPosition != 0) settings.outputFolder = wordAt(words, outputFolderPosition);

    // The whole map is listed before the sized one, and only the sized one carries a console
    // announcement.
    if (wholeMap) settings.repeatMaps.push_back({kWholeMapLength, ""});
    if (mapLength != 0) {
        settings.repeatMaps.push_back({mapLength, std::string(fixedtext::kGrmLengthAnnouncement) + std::to_string(mapLength)});
    }
    return settings;
}
