// With every report and a repeat map asked for, the console and standard
// error, read from one pipe, keep the order the program speaks in: the map's
// announcement, its invalid-letter messages and its files' failures, then
// the calculating line, the reports' failures, the parts' messages and the
// end, then the summary. The map is counted by the search itself when there
// are workers, by the caller alone with one: the order is the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/test_support.h"

using testsupport::maskDurations;
using testsupport::ProcessLimits;
using testsupport::runTandemscanLimited;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// 12000 random letters with a 1500-letter repeat of "GATTACAGGC" from letter
// 3000 and the invalid letters "x" at 7000 and "?" at 9500: with parts of
// 5000 letters, the third part's messages name letters 2000 and 4500.
std::string orderTestLetters() {
    std::mt19937 random(17);
    std::string letters;
    for (int i = 0; i < 12000; ++i) letters += "ACGT"[random() % 4];
    for (int i = 0; i < 150; ++i) letters.replace(3000 + 10 * i, 10, "GATTACAGGC");
    letters[7000] = 'x';
    letters[9500] = '?';
    return letters;
}

std::string orderTestRecord(const std::string& header, const std::string& letters) {
    std::string record = ">" + header + "\n";
    for (std::size_t i = 0; i < letters.size(); i += 60) record += letters.substr(i, 60) + "\n";
    return record;
}

// The console and standard error of the run on one pipe, its duration
// masked; no file it writes grows past `fileSizeBytes` (0: no limit).
std::string runBothStreams(const TempDir& dir, const std::vector<std::string>& arguments, int& exitStatus,
                           std::uint64_t fileSizeBytes = 0) {
    ProcessLimits both;
    both.errorsWithOutput = true;
    both.fileSizeBytes = fileSizeBytes;
    const auto result = runTandemscanLimited(arguments, dir.path().string(), both);
    exitStatus = result.exitStatus;
    return maskDurations(result.standardOutput);
}

const std::string kSeqHead =
    "\nReading file (seq.fasta)...End"
    "\n\t\tgrm out len 3000"
    "\n\tInvalid letter (in: data string)7000!"
    "\n\tInvalid letter (in: data string)9500!";
const std::string kSeqPartMessages =
    "\n\tInvalid letter (in: data string)2000!"
    "\n\tInvalid letter (in: data string)4500!";
const std::string kSeqSummary = "tandemscan: seq.fasta: 12000 letters, 1 repeats, 1 with copy identity >= 80%\n";

// The picture and the RTF report cannot be created (folders stand in their way).
const std::string kSeqBlocked =
    kSeqHead +
    "\nError opening output file: seq(KSL 08).svg"
    "tandemscan: cannot create seq(KSL 08).svg: Is a directory\n"
    "\n\tCalculating, please wait..."
    "\nError opening output file: seq_Tandems.rtf"
    "tandemscan: cannot create seq_Tandems.rtf: Is a directory\n" +
    kSeqPartMessages + "\t\t...end!\n" + kSeqSummary +
    "tandemscan: written: seq(KSL 08).grm, seq_Tandems.txt, seq_Tandems.bed, seq_Tandems.html\n";

const std::string kRunEnd = "\n\n\tDuration: T sec\n\t";

TEST(ConsoleOrderCli, MapAndReportFailuresAndMessagesKeepTheirOrderForAnyWorkers) {
    const std::string letters = orderTestLetters();
    const std::vector<std::string> blocked = {"seq(KSL 08).svg", "seq_Tandems.rtf"};
    const struct {
        const char* input;
        std::string bytes;
        std::vector<std::string> folders;  // made where these files would go
        std::uint64_t fileSizeBytes;
        std::string expected;
    } cases[] = {
        {"seq.fasta", orderTestRecord("seq one", letters), blocked, 0, kSeqBlocked + kRunEnd},
        // The map's file and the page outgrow what a file may hold, as on a
        // full disk: each says so as it is finished.
        {"seq.fasta", orderTestRecord("seq one", letters), {}, 20000,
         kSeqHead +
             "\nError writing file: seq(KSL 08).grmtandemscan: cannot write seq(KSL 08).grm: File too large\n"
             "\n\tCalculating, please wait..." +
             kSeqPartMessages +
             "\nError writing file: seq_Tandems.htmltandemscan: cannot write seq_Tandems.html: File too large\n"
             "\t\t...end!\n" +
             kSeqSummary + "tandemscan: written: seq(KSL 08).svg, seq_Tandems.rtf, seq_Tandems.txt, seq_Tandems.bed\n" +
             kRunEnd},
        // The records of a split are analysed while it runs, their text held
        // for after the split's.
        {"two.fa", orderTestRecord("small", "ACGTACGTACGTAAACCCGGGTTT") + orderTestRecord("seq one", letters),
         blocked, 0,
         "\nCheckig file size...\n\nSpliting to fasta files..\t...end!\n"
         "\nReading file (small.fasta)...End"
         "\n\t\tgrm out len 3000"
         "\n\tCalculating, please wait...\t\t...end!\n"
         "tandemscan: small.fasta: 24 letters, 1 repeats, 1 with copy identity >= 80%\n"
         "tandemscan: written: small(KSL 08).grm, small(KSL 08).svg, small_Tandems.rtf, small_Tandems.txt, "
         "small_Tandems.bed, small_Tandems.html\n" +
             kSeqBlocked + kRunEnd},
    };
    for (const auto& c : cases) {
        for (const std::string threads : {"1", "4"}) {
            SCOPED_TRACE(std::string(c.input) + ", -threads " + threads + ", files of at most " +
                         std::to_string(c.fileSizeBytes));
            TempDir dir;
            writeFile(dir.file(c.input), c.bytes);
            for (const std::string& folder : c.folders) std::filesystem::create_directory(dir.file(folder));
            int exitStatus = -1;
            const std::string output = runBothStreams(dir,
                                                      {"-rtf", "-grm-3000", "-grmsvg", "-bed", "-html", "-partlen",
                                                       "5000", "-threads", threads, c.input},
                                                      exitStatus, c.fileSizeBytes);
            EXPECT_EQ(exitStatus, 1);
            EXPECT_EQ(output, c.expected);
        }
    }
}

// Invalid letters at every other place: the parts' messages run to
// megabytes, more than the run holds back while the map is counted.
TEST(ConsoleOrderCli, PartMessagesBeyondWhatIsHeldKeepTheirOrder) {
    constexpr std::size_t kLetters = 100000;
    constexpr std::size_t kPartLength = 5000;
    std::mt19937 random(23);
    std::string letters;
    for (std::size_t i = 0; i < kLetters; i += 2) {
        letters += "ACGT"[random() % 4];
        letters += 'x';
    }
    const auto message = [](std::size_t place) {
        return "\n\tInvalid letter (in: data string)" + std::to_string(place) + "!";
    };
    std::string expected = "\nReading file (many.fasta)...End\n\t\tgrm out len 3000";
    for (std::size_t i = 1; i < kLetters; i += 2) expected += message(i);
    expected +=
        "\n\tCalculating, please wait..."
        "\nError opening output file: many_Tandems.rtftandemscan: cannot create many_Tandems.rtf: Is a directory\n";
    for (std::size_t i = 1; i < kLetters; i += 2) expected += message(i % kPartLength);
    expected += "\t\t...end!\n";

    std::string oneWorker;
    for (const std::string threads : {"1", "4"}) {
        SCOPED_TRACE("-threads " + threads);
        TempDir dir;
        writeFile(dir.file("many.fasta"), orderTestRecord("many", letters));
        std::filesystem::create_directory(dir.file("many_Tandems.rtf"));
        int exitStatus = -1;
        const std::string output = runBothStreams(
            dir, {"-rtf", "-grm-3000", "-bed", "-html", "-partlen", "5000", "-threads", threads, "many.fasta"},
            exitStatus);
        EXPECT_EQ(exitStatus, 1);
        ASSERT_GE(output.size(), expected.size());
        EXPECT_TRUE(output.compare(0, expected.size(), expected) == 0)
            << "first difference at byte "
            << std::distance(expected.begin(),
                             std::mismatch(expected.begin(), expected.end(), output.begin()).first);
        // The summary after the end as one worker writes it.
        if (threads == "1") oneWorker = output;
        EXPECT_EQ(output, oneWorker);
    }
}

}  // namespace
