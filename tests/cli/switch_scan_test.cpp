/*
 * These tests check how scanSwitches turns the words between the program name and the input path
 * into Settings: report formats, key string length, part length, peak filter, repeat-map requests,
 * thread count and messages. Every case goes through clitest::scanCommandLine, which counts all
 * words but the last, so the path is never a switch yet can be read as the value of a switch just
 * before it. expectScan compares each field with the case's value, or with a default-built
 * Settings where the case leaves it empty. Range checks run after the whole scan, so their
 * warnings follow any help text.
 */
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cli/help_text.h"
#include "cli/switch_scan.h"
#include "cli/switch_scan_util.h"

namespace {

using clitest::scanCommandLine;

// Help text as printHelp writes it, so cases can expect it inside messages wherever "-help" was
// reached.
std::string help() {
    std::ostringstream text;
    printHelp(text);
    return text.str();
}

// Warnings added when a -kslen or -partlen value is refused; the setting then keeps its default.
const std::string kKslenMessage = "\n\tinvalid kslen value: using default kslen = 8";
const std::string kPartlenMessage = "\n\tinvalid partlen value: using default partlen = 1000000";

using Maps = std::vector<std::pair<std::uint32_t, std::string>>;  // maxLength, announcement

// A setting left empty must keep its default.
struct ScanCase {
    // The words after the program name; the last one is the input path.
    std::vector<std::string> arguments;
    std::optional<bool> writeTxt;
    std::optional<bool> writeRtf;
    std::optional<std::int32_t> keyStringLength;
    std::optional<std::uint32_t> partLength;
    std::optional<std::uint32_t> peakFilter;
    // The whole of messages, in the order the scan produced it.
    std::string messages;
    // Repeat-map requests in the order Settings holds them.
    Maps maps;
};

void expectScan(const ScanCase& c) {
    const Settings scan = scanCommandLine(c.arguments);
    // Set after the scan and before the checks, so every failed comparison names the case's words.
    SCOPED_TRACE(testsupport::describeWords(c.arguments));
    // The defaults come from Settings itself, so these tests do not repeat their values.
    const Settings defaults;
    EXPECT_EQ(scan.writeTxt, c.writeTxt.value_or(defaults.writeTxt));
    EXPECT_EQ(scan.writeRtf, c.writeRtf.value_or(defaults.writeRtf));
    EXPECT_EQ(scan.keyLength, c.keyStringLength.value_or(defaults.keyLength));
    EXPECT_EQ(scan.partLength, c.partLength.value_or(defaults.partLength));
    EXPECT_EQ(scan.peakFilter, c.peakFilter.value_or(defaults.peakFilter));
    EXPECT_EQ(scan.messages, c.messages);
    Maps maps;
    // Flattened into pairs, the whole list and its order are compared in one check.
    for (const RepeatMapRequest& request : scan.repeatMaps) maps.emplace_back(request.maxLength, request.announcement);
    EXPECT_EQ(maps, c.maps);
}

constexpr auto none = std::nullopt;

// Of "-notxt" and "-txt" the later one wins. A lone "-notxt" is the path, so it changes nothing.
TEST(SwitchScan, ReportFormatsActInOrder) {
    const ScanCase cases[] = {
        {{"seq.fasta"}, none, none, none, none, none, "", {}},
        {{"-notxt", "-txt", "seq.fasta"}, true, none, none, none, none, "", {}},
        {{"-txt", "-notxt", "seq.fasta"}, false, none, none, none, none, "", {}},
        {{"-rtf", "seq.fasta"}, none, true, none, none, none, "", {}},
        {{"-rtf", "-notxt", "-nortf", "seq.fasta"}, false, false, none, none, none, "", {}},
        // Only the counted words are switches: the input path is never one.
        {{"-notxt"}, none, none, none, none, none, "", {}},
        // Upper-case and near forms are no switches.
        {{"-TXT", "-NOTXT", "-Rtf", "-KSLEN", "4", "-GRM", "-Grm-5", "-HELP", "-grmfilter", "9", "txt", "seq.fasta"},
         none, none, none, none, none, "", {}},
    };
    for (const ScanCase& c : cases) expectScan(c);
}

// Values 1 to 16 are kept and 0 or 17 are refused. "12x" reads its leading 12, and 4294967300
// keeps its low 32 bits, which are 4. A refused last value falls back to the default even after a
// good one. When "-kslen" stands last, the path is its value: "seq.fasta" reads as 0 and is
// refused, while "12.fasta" gives 12.
TEST(SwitchScan, KeyStringLengthTakesTheWordAfterItsLastOccurrence) {
    const ScanCase cases[] = {
        {{"-kslen", "16", "seq.fasta"}, none, none, 16, none, none, "", {}},
        {{"-kslen", "1", "seq.fasta"}, none, none, 1, none, none, "", {}},
        {{"-kslen", "17", "seq.fasta"}, none, none, none, none, none, kKslenMessage, {}},
        {{"-kslen", "0", "seq.fasta"}, none, none, none, none, none, kKslenMessage, {}},
        {{"-kslen", "abc", "seq.fasta"}, none, none, none, none, none, kKslenMessage, {}},
        {{"-kslen", "-4", "seq.fasta"}, none, none, none, none, none, kKslenMessage, {}},
        {{"-kslen", "12x", "seq.fasta"}, none, none, 12, none, none, "", {}},
        // Its low 32 bits are 4.
        {{"-kslen", "4294967300", "seq.fasta"}, none, none, 4, none, none, "", {}},
        {{"-kslen", "4", "-kslen", "12", "seq.fasta"}, none, none, 12, none, none, "", {}},
        {{"-kslen", "12", "-kslen", "abc", "seq.fasta"}, none, none, none, none, none, kKslenMessage, {}},
        // Last before the path: the path is read as the number.
        {{"-kslen", "seq.fasta"}, none, none, none, none, none, kKslenMessage, {}},
        {{"-kslen", "12.fasta"}, none, none, 12, none, none, "", {}},
        // The value word is still a switch of its own.
        {{"-kslen", "-txt", "seq.fasta"}, true, none, none, none, none, kKslenMessage, {}},
    };
    for (const ScanCase& c : cases) expectScan(c);
}

// Only zero is refused. 4294967296 is refused because its low 32 bits are 0, and "-1" wraps to
// 4294967295, which is kept.
TEST(SwitchScan, PartLengthRefusesZeroAndTakesAnyOtherValue) {
    const ScanCase cases[] = {
        {{"-partlen", "5000", "seq.fasta"}, none, none, none, 5000, none, "", {}},
        {{"-partlen", "0", "seq.fasta"}, none, none, none, none, none, kPartlenMessage, {}},
        {{"-partlen", "4294967296", "seq.fasta"}, none, none, none, none, none, kPartlenMessage, {}},
        {{"-partlen", "-1", "seq.fasta"}, none, none, none, 4294967295u, none, "", {}},
        {{"-partlen", "-txt", "seq.fasta"}, true, none, none, none, none, kPartlenMessage, {}},
        {{"-partlen", "10", "-partlen", "20", "seq.fasta"}, none, none, none, 20, none, "", {}},
        {{"-partlen", "seq.fasta"}, none, none, none, none, none, kPartlenMessage, {}},
        // Both messages, key length first.
        {{"-partlen", "0", "-kslen", "0", "seq.fasta"}, none, none, none, none, none, kKslenMessage + kPartlenMessage, {}},
    };
    for (const ScanCase& c : cases) expectScan(c);
}

// Unlike the other value switches, a value read as 0 (the path "seq.fasta") is kept without a
// warning. -partlen is left untouched in either order.
TEST(SwitchScan, GrmFilterSetsThePeakFilterOnly) {
    const ScanCase cases[] = {
        {{"-GRMfilter", "300", "seq.fasta"}, none, none, none, none, 300, "", {}},
        {{"-GRMfilter", "300", "-GRMfilter", "700", "seq.fasta"}, none, none, none, none, 700, "", {}},
        {{"-GRMfilter", "300", "-partlen", "5000", "seq.fasta"}, none, none, none, 5000, 300, "", {}},
        {{"-partlen", "5000", "-GRMfilter", "300", "seq.fasta"}, none, none, none, 5000, 300, "", {}},
        {{"-GRMfilter", "12x", "seq.fasta"}, none, none, none, none, 12, "", {}},
        {{"-GRMfilter", "seq.fasta"}, none, none, none, none, 0, "", {}},
    };
    for (const ScanCase& c : cases) expectScan(c);
}

// "-grm" asks for length 100000 with no announcement. "-grm-N" reads N after the dash, and a zero,
// empty or non-numeric N asks for nothing. A plain request is listed first whatever the word
// order, duplicates collapse, and of several nonzero "-grm-N" only the last is kept.
TEST(SwitchScan, RepeatMapRequests) {
    const ScanCase cases[] = {
        {{"-grm", "seq.fasta"}, none, none, none, none, none, "", {{100000, ""}}},
        {{"-grm-5000", "seq.fasta"}, none, none, none, none, none, "", {{5000, "\n\t\tgrm out len 5000"}}},
        {{"-grm-0", "seq.fasta"}, none, none, none, none, none, "", {}},
        {{"-grm-", "seq.fasta"}, none, none, none, none, none, "", {}},
        {{"-grm-x", "seq.fasta"}, none, none, none, none, none, "", {}},
        {{"-grm-12x", "seq.fasta"}, none, none, none, none, none, "", {{12, "\n\t\tgrm out len 12"}}},
        {{"-grm--5", "seq.fasta"}, none, none, none, none, none, "", {{4294967291u, "\n\t\tgrm out len 4294967291"}}},
        {{"-grm", "-grm-5000", "seq.fasta"}, none, none, none, none, none, "",
         {{100000, ""}, {5000, "\n\t\tgrm out len 5000"}}},
        {{"-grm-5000", "-grm", "seq.fasta"}, none, none, none, none, none, "",
         {{100000, ""}, {5000, "\n\t\tgrm out len 5000"}}},
        {{"-grm", "-grm", "seq.fasta"}, none, none, none, none, none, "", {{100000, ""}}},
        {{"-grm-10", "-grm-20", "seq.fasta"}, none, none, none, none, none, "", {{20, "\n\t\tgrm out len 20"}}},
        // A later zero length does not cancel an earlier request.
        {{"-grm-20", "-grm-0", "seq.fasta"}, none, none, none, none, none, "", {{20, "\n\t\tgrm out len 20"}}},
        // The input path is not a switch.
        {{"-grm-7"}, none, none, none, none, none, "", {}},
    };
    for (const ScanCase& c : cases) expectScan(c);
}

// Each "-help" prints the full text again, and a kslen warning comes after help even though
// "-kslen" came first.
TEST(SwitchScan, HelpIsPrintedWhereTheScanReachesIt) {
    const ScanCase cases[] = {
        {{"-help", "seq.fasta"}, none, none, none, none, none, help(), {}},
        // The value checks come after the scan, so after the help text.
        {{"-kslen", "0", "-help", "-txt", "seq.fasta"}, true, none, none, none, none, help() + kKslenMessage, {}},
        {{"-help", "-help", "seq.fasta"}, none, none, none, none, none, help() + help(), {}},
    };
    for (const ScanCase& c : cases) expectScan(c);
}

// With a count of 0 the words in the array are not looked at, so "-grm" and "-txt" there have no
// effect.
TEST(SwitchScan, NoCountedWordsAskForNothing) {
    const char* words[] = {"-grm", "-txt", nullptr};
    const Settings scan = scanSwitches(0, words);
    EXPECT_TRUE(scan.writeTxt);
    EXPECT_TRUE(scan.repeatMaps.empty());
    EXPECT_TRUE(scan.messages.empty());
    EXPECT_TRUE(scan.switchWords.empty());
    // A negative count is treated the same way and asks for nothing.
    EXPECT_TRUE(scanSwitches(-1, words).repeatMaps.empty());
}

// The thread count is 0 unless set. "-threads" just before the path reads the path as 0.
TEST(SwitchScan, ThreadsTakeTheWordAfterTheirLastOccurrence) {
    const struct {
        std::vector<std::string> arguments;  // switches, then the input path
        std::uint32_t expected;
    } cases[] = {
        {{"in.fasta"}, 0},
        {{"-threads", "1", "in.fasta"}, 1},
        {{"-threads", "2", "-threads", "1", "in.fasta"}, 1},  // the last one counts
        {{"-threads", "1", "-threads", "0", "in.fasta"}, 0},
        {{"-rtf", "-threads", "in.fasta"}, 0},  // its value is the path, not a number
    };
    for (const auto& c : cases) EXPECT_EQ(scanCommandLine(c.arguments).threadCount, c.expected) << testsupport::describeWords(c.arguments);
}

// switchWords keeps every counted word verbatim, values included. The unrecognised "-thread"
// leaves threadCount at 0 and adds no message.
TEST(SwitchScan, KeepsTheSwitchWordsAsGiven) {
    const Settings scan = scanCommandLine({"-notxt", "-rtf", "-kslen", "12", "-partlen", "5000", "-GRMfilter",
                                           "300", "-thread", "seq.txt"});
    EXPECT_EQ(scan.switchWords, (std::vector<std::string>{"-notxt", "-rtf", "-kslen", "12", "-partlen", "5000",
                                                          "-GRMfilter", "300", "-thread"}));
    EXPECT_EQ(scan.threadCount, 0u);
    EXPECT_TRUE(scan.messages.empty());
}

}  // namespace
