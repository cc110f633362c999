// A ".fa" input run through the program: split next to the input, every
// record analysed in order, failures in the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

using testsupport::crlf;
using testsupport::endsWithDuration;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::ProcessLimits;
using testsupport::runTandemscan;
using testsupport::runTandemscanLimited;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// The console text a split prints before any record is read, matched byte for byte at the start of
// the output, so its wording has to follow the program's exactly, spelling included.
const std::string kSplitDone = "\nCheckig file size...\n\nSpliting to fasta files..\t...end!\n";

// True when every piece occurs in `output`, each after the one before.
::testing::AssertionResult inOrder(const std::string& output, std::initializer_list<std::string> pieces) {
    // Each search starts where the previous piece ended, so the pieces must appear in this order
    // and must not overlap; an empty piece always matches at the current position.
    std::size_t at = 0;
    for (const std::string& piece : pieces) {
        const std::size_t found = output.find(piece, at);
        // The whole output goes into the failure message, so a failing test shows what the program
        // actually printed.
        if (found == std::string::npos) {
            return ::testing::AssertionFailure() << "missing or out of order: [" << piece << "] in [" << output << "]";
        }
        at = found + piece.size();
    }
    return ::testing::AssertionSuccess();
}

// Counts overlapping occurrences, because each new search starts one past the last match: "aa" in
// "aaa" counts 2.
std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// Each record file is named after the accession field of its "gi|…|ref|…|" header, as the expected
// names NC_000001.10.fasta and so on show, and it is written into the input's folder "data".
TEST(SplitRun, ThreeRecordsAreWrittenNextToTheInputAndAnalysedInOrder) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "data");
    writeFile(dir.file("data/in.fa"),
              ">gi|1|ref|NC_000001.10|\nACGTACGTACGT\n>gi|2|ref|NC_000002.11|\nGGGGCCCC\n"
              ">gi|3|ref|NC_000003.11|\nTTTTAAAA\n");
    const auto result = runTandemscan({"-rtf", "data/in.fa"}, dir.path().string());

    EXPECT_EQ(result.exitStatus, 0);
    // rfind(x, 0) == 0 holds only when the output begins with x; here that means the split's text
    // comes first.
    EXPECT_EQ(result.standardOutput.rfind(kSplitDone, 0), 0u) << result.standardOutput;
    const std::string analysed = "\n\tCalculating, please wait...\t\t...end!";
    EXPECT_TRUE(inOrder(result.standardOutput,
                        {kSplitDone, "\nReading file (data/NC_000001.10.fasta)...End" + analysed,
                         "\nReading file (data/NC_000002.11.fasta)...End" + analysed,
                         "\nReading file (data/NC_000003.11.fasta)...End" + analysed}));
    // The same switches for every record: both reports of each, next to its record file.
    for (const std::string record : {"NC_000001.10", "NC_000002.11", "NC_000003.11"}) {
        EXPECT_TRUE(readFile(dir.file("data/" + record + "_Tandems.txt")).starts_with("  sequence    repeat"));
        EXPECT_TRUE(readFile(dir.file("data/" + record + "_Tandems.rtf")).starts_with("{\\rtf1"));
    }
    EXPECT_TRUE(endsWithDuration(result.standardOutput)) << result.standardOutput;
    // There is one Duration line for the whole run, not one per record.
    EXPECT_EQ(occurrences(result.standardOutput, "Duration"), 1u);

    // Each record file repeats its header and letters with CRLF line ends, whatever the input
    // used.
    EXPECT_EQ(readFile(dir.file("data/NC_000001.10.fasta")), crlf(">gi|1|ref|NC_000001.10|\nACGTACGTACGT\n"));
    EXPECT_EQ(readFile(dir.file("data/NC_000002.11.fasta")), crlf(">gi|2|ref|NC_000002.11|\nGGGGCCCC\n"));
    EXPECT_EQ(readFile(dir.file("data/NC_000003.11.fasta")), crlf(">gi|3|ref|NC_000003.11|\nTTTTAAAA\n"));
    // Nothing lands outside the input's folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SplitRun, BareNameSplitsIntoTheCurrentFolderAndAnalysesSameNamedRecords) {
    TempDir dir;
    // The line before the first header is skipped and counted. The second record named "chr1" gets
    // the suffix "_2", so the first record's file is not overwritten.
    writeFile(dir.file("in.fa"), "comment\n>chr1 first\nACGT\n>chr1 second\nTTTT\n");
    const auto result = runTandemscan({"in.fa"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(inOrder(result.standardOutput,
                        {"\nCheckig file size...\n\nSpliting to fasta files..",
                         "\n\tSkipped lines before the first header: 1\t...end!\n",
                         "\nReading file (chr1.fasta)...End", "\nReading file (chr1_2.fasta)...End"}));
    EXPECT_EQ(readFile(dir.file("chr1.fasta")), crlf(">chr1 first\nACGT\n"));
    EXPECT_EQ(readFile(dir.file("chr1_2.fasta")), crlf(">chr1 second\nTTTT\n"));
}

TEST(SplitRun, InputThatCannotBeOpenedFails) {
    TempDir dir;
    const auto result = runTandemscan({"-rtf", "missing.fa"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 1);
    // An unopenable input still prints the split's closing text and the duration, but it ends with
    // status 1.
    EXPECT_EQ(result.standardOutput.rfind(
                  "\nError opening input file\n\nSpliting to fasta files..\t...end!\n\n\n\tDuration: ", 0),
              0u)
        << result.standardOutput;
    EXPECT_TRUE(endsWithDuration(result.standardOutput)) << result.standardOutput;
}

TEST(SplitRun, HeaderlessInputAnalysesNothing) {
    TempDir dir;
    // An empty file has no records, so the split succeeds with status 0 and writes nothing: the
    // folder holds only plain.fa.
    writeFile(dir.file("plain.fa"), "");
    const auto result = runTandemscan({"plain.fa"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput.rfind(kSplitDone + "\n\n\tDuration: ", 0), 0u) << result.standardOutput;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // With content but no header line: nothing analysed, and that fails.
    writeFile(dir.file("plain.fa"), "ACGTACGT\n");
    // Letters without any header line are a failure (status 1), and still no file is created.
    const auto headerless = runTandemscan({"plain.fa"}, dir.path().string());
    EXPECT_EQ(headerless.exitStatus, 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SplitRun, RecordFileThatCannotBeCreatedFailsTheRunButNotTheOtherRecords) {
    TempDir dir;
    // A folder with the record file's name blocks its creation. The second record is split and
    // analysed anyway, yet the run's status becomes 1.
    std::filesystem::create_directory(dir.path() / "r1.fasta");  // in the way of the first record's file
    writeFile(dir.file("in.fa"), ">r1\nACGT\n>r2\nTTTT\n");
    const auto result = runTandemscan({"in.fa"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(inOrder(result.standardOutput, {"\nError opening output file: r1.fasta\t...end!\n",
                                                "\nReading file (r2.fasta)...End"}));
    // The record without a file is not analysed at all.
    EXPECT_EQ(result.standardOutput.find("(r1.fasta)"), std::string::npos) << result.standardOutput;
    EXPECT_EQ(readFile(dir.file("r2.fasta")), crlf(">r2\nTTTT\n"));
}

// Records analysed while the split still runs hold what they print until
// the split's own text is out: their lines on standard error (a report or a
// GRM file that cannot be created, no letters, lower-case letters read as
// invalid), their summaries and the split's own failures come in the very
// place and order the split in order gives them, for any number of workers.
TEST(SplitRun, WhatRecordsTellComesInItsPlaceForAnyNumberOfWorkers) {
    // Each case names switches plus folders placed where outputs would go, so every run has at
    // least one file it cannot create and must end with status 1.
    struct Case {
        std::vector<std::string> switches;
        std::vector<std::string> inTheWay;  // folders where the run would write a file
    };
    const Case cases[] = {
        {{}, {"r2.fasta", "r5_Tandems.txt"}},
        {{"-grm", "-grmsvg", "-bed"}, {"r7(KSL 08).grm", "r3_Tandems.bed", "r30.fasta"}},
        {{"-quiet", "-rtf"}, {"r12_Tandems.rtf"}},
    };
    std::string input;
    // Record 9 holds lower-case letters, which are invalid without -softmask; record 11 has no
    // letters at all. Each other record has record × 7 lines of 30 letters, so records differ in
    // size and workers finish out of order.
    for (int record = 1; record <= 40; ++record) {
        input += ">r" + std::to_string(record) + "\n";
        if (record == 9) {
            input += "acgtacgtnnacgtACGTACGT\n";
        } else if (record != 11) {
            for (int line = 0; line < record * 7; ++line) input += "ACGTTGCAACACACACGGATTATTATTACG\n";
        }
    }
    // Durations vary from run to run, so each one is replaced by "T" before the outputs are
    // compared.
    const std::regex duration("Duration: [0-9.]+ sec");
    for (const Case& c : cases) {
        std::string expected;
        std::set<std::string> expectedFiles;
        // The run with one thread sets the expected output and files. The two- and four-thread
        // runs must then match it exactly, which shows that the workers' order does not leak into
        // the output.
        for (const std::string threads : {"1", "2", "4"}) {
            SCOPED_TRACE("-threads " + threads + ", " + c.inTheWay.front());
            TempDir dir;
            writeFile(dir.file("in.fa"), input);
            for (const std::string& folder : c.inTheWay) std::filesystem::create_directory(dir.path() / folder);
            std::vector<std::string> arguments = c.switches;
            arguments.insert(arguments.end(), {"-threads", threads, "in.fa"});
            ProcessLimits both;
            // The "tandemscan: cannot create" lines, which other tests read from standard error,
            // are expected in this text, so both streams are compared here as one.
            both.errorsWithOutput = true;
            const auto result = runTandemscanLimited(arguments, dir.path().string(), both);
            EXPECT_EQ(result.exitStatus, 1);
            const std::string output = std::regex_replace(result.standardOutput, duration, "T");
            std::set<std::string> files;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
                const std::string name = entry.path().filename().string();
                // Regular files are recorded with their whole contents and folders with a trailing
                // "/", so a mismatch in any file's bytes fails the comparison.
                files.insert(entry.is_regular_file() ? name + ":" + readFile(entry.path().string()) : name + "/");
            }
            // expected is declared inside the loop over cases, so it starts empty for each case,
            // and its first run becomes the reference.
            if (expected.empty()) {
                // This checks that the reference run really hit a file it could not create;
                // otherwise the later comparisons would prove nothing about those messages.
                EXPECT_NE(output.find("tandemscan: cannot create "), std::string::npos) << output;
                expected = output;
                expectedFiles = files;
            } else {
                EXPECT_EQ(output, expected);
                EXPECT_TRUE(files == expectedFiles);
            }
        }
    }
}

}  // namespace
