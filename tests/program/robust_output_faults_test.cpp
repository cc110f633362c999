// Output files that cannot be created or not completely written: the run
// says which, writes every other file completely, ends with status 1 and
// never with a signal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::runTandemscanLimited;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A perfect repeat: 20000 copies of a 10-letter unit, whose reports run to
// hundreds of kilobytes.
std::string repeatSequence() {
    std::string letters;
    for (int i = 0; i < 20000; ++i) letters += "GATTACAGGC";
    return ">repeat\n" + letters + "\n";
}

// Pseudo-random letters: next-occurrence distances up to many thousands, so
// that the repeat map's file holds 100000 records.
std::string randomSequence() {
    std::string letters(300000, 'A');
    std::uint32_t seed = 11;
    for (char& c : letters) {
        seed = seed * 1664525u + 1013904223u;
        c = "ACGT"[seed >> 30];
    }
    return ">random\n" + letters + "\n";
}

TEST(RobustOutputFaults, FileThatCannotBeCreatedIsNamedAndTheOthersAreComplete) {
    struct Case {
        std::string blocked;  // a folder stands where this file would go
        std::string message;
    };
    const std::vector<Case> cases = {
        {"seq_Tandems.txt", "\nError opening output file: seq_Tandems.txt"},
        {"seq_Tandems.rtf", "\nError opening output file: seq_Tandems.rtf"},
        {"seq(KSL 08).grm", "\nError opening file!"},
    };
    const std::vector<std::string> outputs = {"seq_Tandems.txt", "seq_Tandems.rtf", "seq(KSL 08).grm"};
    const std::vector<std::string> arguments = {"-rtf", "-grm", "seq.fasta"};

    TempDir reference;
    writeFile(reference.file("seq.fasta"), repeatSequence());
    ASSERT_EQ(runTandemscan(arguments, reference.path().string()).exitStatus, 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        TempDir dir;
        writeFile(dir.file("seq.fasta"), repeatSequence());
        std::filesystem::create_directory(dir.file(c.blocked));
        const auto result = runTandemscan(arguments, dir.path().string());
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_NE(result.standardOutput.find(c.message), std::string::npos) << result.standardOutput;
        for (const std::string& output : outputs) {
            if (output == c.blocked) continue;
            EXPECT_EQ(readFile(dir.file(output)), readFile(reference.file(output))) << output;
        }
    }
}

TEST(RobustOutputFaults, RecordFileThatCannotBeCreatedLeavesTheOtherRecordsComplete) {
    const std::string input = ">first\nACGTACGTACGT\n>second\nGATTACAGATTACA\n>third\nTTTTAAAATTTT\n";
    TempDir reference;
    writeFile(reference.file("in.fa"), input);
    ASSERT_EQ(runTandemscan({"-rtf", "in.fa"}, reference.path().string()).exitStatus, 0);

    TempDir dir;
    writeFile(dir.file("in.fa"), input);
    std::filesystem::create_directory(dir.file("second.fasta"));
    const auto result = runTandemscan({"-rtf", "in.fa"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.standardOutput.find("\nError opening output file: second.fasta"), std::string::npos);
    for (const std::string name : {"first.fasta", "first_Tandems.txt", "first_Tandems.rtf", "third.fasta",
                                   "third_Tandems.txt", "third_Tandems.rtf"}) {
        EXPECT_EQ(readFile(dir.file(name)), readFile(reference.file(name))) << name;
    }
    // The record without its file is not analysed: no report for it.
    EXPECT_FALSE(std::filesystem::exists(dir.file("second_Tandems.txt")));
}

TEST(RobustOutputFaults, FileSizeLimitReachedWhileWritingIsNamed) {
    struct Case {
        std::vector<std::string> arguments;
        std::string input;       // file name, and its contents
        std::string contents;
        std::string failedFile;  // the one file that outgrows the limit
    };
    const std::vector<Case> cases = {
        {{"seq.fasta"}, "seq.fasta", repeatSequence(), "seq_Tandems.txt"},
        {{"-notxt", "-rtf", "seq.fasta"}, "seq.fasta", repeatSequence(), "seq_Tandems.rtf"},
        {{"-notxt", "-grm", "seq.fasta"}, "seq.fasta", randomSequence(), "seq(KSL 08).grm"},
        {{"-notxt", "in.fa"}, "in.fa", ">small\nACGT\n" + randomSequence(), "random.fasta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::describeWords(c.arguments));
        TempDir dir;
        writeFile(dir.file(c.input), c.contents);
        // Every file that fits stays complete; the input is only read.
        const auto result =
            runTandemscanLimited(c.arguments, dir.path().string(), {.fileSizeBytes = std::uint64_t{64} << 10});
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_NE(result.standardOutput.find("\nError writing file: " + c.failedFile), std::string::npos)
            << result.standardOutput;
    }
}

TEST(RobustOutputFaults, FilesThatFitBesideTheOneThatDoesNotAreComplete) {
    // The text report outgrows the limit; the map of so regular a sequence
    // (one distance) is tiny and must come out whole.
    TempDir reference;
    writeFile(reference.file("seq.fasta"), repeatSequence());
    ASSERT_EQ(runTandemscan({"-grm", "seq.fasta"}, reference.path().string()).exitStatus, 0);

    TempDir dir;
    writeFile(dir.file("seq.fasta"), repeatSequence());
    const auto result =
        runTandemscanLimited({"-grm", "seq.fasta"}, dir.path().string(), {.fileSizeBytes = std::uint64_t{64} << 10});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.standardOutput.find("\nError writing file: seq_Tandems.txt"), std::string::npos);
    EXPECT_EQ(readFile(dir.file("seq(KSL 08).grm")), readFile(reference.file("seq(KSL 08).grm")));
}

}  // namespace
