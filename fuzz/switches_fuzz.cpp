// The switch scan on arbitrary word lists, checked against a plain model of
// the switch table that reads numbers with the C library's strtoll (which
// clamps where atoi would be undefined) and keeps their low 32 bits.
//
// Input: the words, separated by NUL bytes; the last word stands for the
// input path, which follows the counted switch words on a command line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/help_text.h"
#include "cli/switch_scan.h"

namespace {

// Aborts on a failed rule, so libFuzzer reports the input as a crash.
void check(bool condition) {
    if (!condition) std::abort();
}

// strtoll skips leading spaces, takes an optional sign and stops at the first non-digit, giving 0
// when there are no digits and clamping on overflow; going through uint64 keeps the low 32 bits,
// so "-1" gives 4294967295 and "4294967297" gives 1.
std::uint32_t numberOf(const std::string& word) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::strtoll(word.c_str(), nullptr, 10)));
}

// An empty optional means no switch set that value and the scan must keep its default; maps holds
// each map's length and announcement, in the order the scan must produce them.
struct Expected {
    std::optional<bool> writeTxt;
    std::optional<bool> writeRtf;
    bool writeHtml = false;
    bool writeGrmSvg = false;
    std::optional<std::int32_t> keyStringLength;
    std::optional<std::uint32_t> partLength;
    std::optional<std::uint32_t> peakFilter;
    std::optional<std::uint32_t> threadCount;
    std::optional<bool> writeBed;
    std::optional<bool> softMask;
    std::string messages;
    std::vector<std::pair<std::uint32_t, std::string>> maps;
};

// Switch words are words[0..count-1], visited with 1-based i, so for a value switch at i its value
// is words[i]: the next word, which can be the trailing path word and is always in range, since
// words holds count + 1 entries.
Expected model(const std::vector<std::string>& words, int count, const std::string& help) {
    Expected e;
    if (count <= 0) return e;
    int kslen = 0, partlen = 0, filter = 0, threads = 0;
    bool wholeMap = false;
    std::uint32_t mapLength = 0;
    // A later repeat of a switch overrides an earlier one, so only the last value switch of each
    // kind is read; each "-help" appends the help text again.
    for (int i = 1; i <= count; ++i) {
        const std::string& w = words[i - 1];
        if (w == "-txt") e.writeTxt = true;
        else if (w == "-notxt") e.writeTxt = false;
        else if (w == "-rtf") e.writeRtf = true;
        else if (w == "-nortf") e.writeRtf = false;
        else if (w == "-html") e.writeHtml = true;
        else if (w == "-grmsvg") e.writeGrmSvg = true;
        else if (w == "-kslen") kslen = i;
        else if (w == "-partlen") partlen = i;
        else if (w == "-GRMfilter") filter = i;
        else if (w == "-threads") threads = i;
        else if (w == "-bed") e.writeBed = true;
        else if (w == "-softmask") e.softMask = true;
        else if (w == "-help") e.messages += help;
        else if (w == "-grm") wholeMap = true;
        else if (w.rfind("-grm-", 0) == 0 && numberOf(w.substr(5)) != 0) mapLength = numberOf(w.substr(5));
    }
    // Cast to signed, so "-1" reads as -1 and fails the 1..16 range, as "17" does, and both add
    // the message.
    if (kslen != 0) {
        const auto n = static_cast<std::int32_t>(numberOf(words[kslen]));
        if (n >= 1 && n <= 16) e.keyStringLength = n;
        else e.messages += "\n\tinvalid kslen value: using default kslen = 8";
    }
    if (partlen != 0) {
        const std::uint32_t n = numberOf(words[partlen]);
        // Zero is the only rejected part length, and a non-number such as "x" reads as zero.
        if (n != 0) e.partLength = n;
        else e.messages += "\n\tinvalid partlen value: using default partlen = 1000000";
    }
    // The peak filter and thread count take any value, zero included, with no message.
    if (filter != 0) e.peakFilter = numberOf(words[filter]);
    if (threads != 0) e.threadCount = numberOf(words[threads]);
    // The whole map comes before the length-named one; "-grm-0" and "-grm-x" read as 0 and add no
    // map.
    if (wholeMap) e.maps.emplace_back(100000, "");
    if (mapLength != 0) e.maps.emplace_back(mapLength, "\n\t\tgrm out len " + std::to_string(mapLength));
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Few words and short ones are enough to reach every rule.
    if (size > 512) return 0;
    std::vector<std::string> words;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t begin = 0;
    // "a\0b" gives "a" and "b"; a trailing NUL leaves an empty last word, and empty input gives
    // one empty word and a count of 0.
    for (std::size_t end; (end = input.find('\0', begin)) != std::string_view::npos; begin = end + 1) {
        words.emplace_back(input.substr(begin, end - begin));
    }
    words.emplace_back(input.substr(begin));
    // The last word is the path and is not passed to the scan as a switch word.
    const int count = static_cast<int>(words.size()) - 1;

    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    argv.push_back(nullptr);  // as a command line's vector ends

    std::ostringstream help;
    printHelp(help);
    const Expected expected = model(words, count, help.str());
    // The scan gets the same count and vector, path included, so its index lookups can read the
    // value after a trailing value switch.
    const Settings scan = scanSwitches(count, argv.data());

    // A setting the model leaves empty keeps its default.
    const Settings defaults;
    check(scan.writeTxt == expected.writeTxt.value_or(defaults.writeTxt));
    check(scan.writeRtf == expected.writeRtf.value_or(defaults.writeRtf));
    check(scan.writeHtml == expected.writeHtml);
    check(scan.writeGrmSvg == expected.writeGrmSvg);
    check(scan.keyLength == expected.keyStringLength.value_or(defaults.keyLength));
    check(scan.partLength == expected.partLength.value_or(defaults.partLength));
    check(scan.peakFilter == expected.peakFilter.value_or(defaults.peakFilter));
    check(scan.threadCount == expected.threadCount.value_or(defaults.threadCount));
    check(scan.writeBed == expected.writeBed.value_or(defaults.writeBed));
    check(scan.softMask == expected.softMask.value_or(defaults.softMask));
    // Every counted word must be kept, known or not.
    check(scan.switchWords.size() == static_cast<std::size_t>(count > 0 ? count : 0));
    check(scan.messages == expected.messages);
    check(scan.repeatMaps.size() == expected.maps.size());
    for (std::size_t i = 0; i < expected.maps.size(); ++i) {
        check(scan.repeatMaps[i].maxLength == expected.maps[i].first);
        check(scan.repeatMaps[i].announcement == expected.maps[i].second);
    }
    // Run on every word, path included: "-grm-" with a non-number gives 0, and any word without
    // that prefix gives 0.
    for (const std::string& word : words) {
        check(grmLengthFromWord(word) == (word.rfind("-grm-", 0) == 0 ? numberOf(word.substr(5)) : 0));
    }
    return 0;
}
