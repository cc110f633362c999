// A ".fa" input run through the program: split next to the input, every
// record analysed in order, failures in the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "support/test_support.h"

using testsupport::crlf;
using testsupport::endsWithDuration;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

const std::string kSplitDone = "\nCheckig file size...\n\nSpliting to fasta files..\t...end!\n";

// True when every piece occurs in `output`, each after the one before.
::testing::AssertionResult inOrder(const std::string& output, std::initializer_list<std::string> pieces) {
    std::size_t at = 0;
    for (const std::string& piece : pieces) {
        const std::size_t found = output.find(piece, at);
        if (found == std::string::npos) {
            return ::testing::AssertionFailure() << "missing or out of order: [" << piece << "] in [" << output << "]";
        }
        at = found + piece.size();
    }
    return ::testing::AssertionSuccess();
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

TEST(SplitRun, ThreeRecordsAreWrittenNextToTheInputAndAnalysedInOrder) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "data");
    writeFile(dir.file("data/in.fa"),
              ">gi|1|ref|NC_000001.10|\nACGTACGTACGT\n>gi|2|ref|NC_000002.11|\nGGGGCCCC\n"
              ">gi|3|ref|NC_000003.11|\nTTTTAAAA\n");
    const auto result = runTandemscan({"-rtf", "data/in.fa"}, dir.path().string());

    EXPECT_EQ(result.exitStatus, 0);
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
    EXPECT_EQ(occurrences(result.standardOutput, "Duration"), 1u);

    EXPECT_EQ(readFile(dir.file("data/NC_000001.10.fasta")), crlf(">gi|1|ref|NC_000001.10|\nACGTACGTACGT\n"));
    EXPECT_EQ(readFile(dir.file("data/NC_000002.11.fasta")), crlf(">gi|2|ref|NC_000002.11|\nGGGGCCCC\n"));
    EXPECT_EQ(readFile(dir.file("data/NC_000003.11.fasta")), crlf(">gi|3|ref|NC_000003.11|\nTTTTAAAA\n"));
    // Nothing lands outside the input's folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SplitRun, BareNameSplitsIntoTheCurrentFolderAndAnalysesSameNamedRecords) {
    TempDir dir;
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
    EXPECT_EQ(result.standardOutput.rfind(
                  "\nError opening input file\n\nSpliting to fasta files..\t...end!\n\n\n\tDuration: ", 0),
              0u)
        << result.standardOutput;
    EXPECT_TRUE(endsWithDuration(result.standardOutput)) << result.standardOutput;
}

TEST(SplitRun, HeaderlessInputAnalysesNothing) {
    TempDir dir;
    writeFile(dir.file("plain.fa"), "");
    const auto result = runTandemscan({"plain.fa"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput.rfind(kSplitDone + "\n\n\tDuration: ", 0), 0u) << result.standardOutput;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // With content but no header line: nothing analysed, and that fails.
    writeFile(dir.file("plain.fa"), "ACGTACGT\n");
    const auto headerless = runTandemscan({"plain.fa"}, dir.path().string());
    EXPECT_EQ(headerless.exitStatus, 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SplitRun, RecordFileThatCannotBeCreatedFailsTheRunButNotTheOtherRecords) {
    TempDir dir;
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

}  // namespace
