// The GRM file as the program writes it: whole files from tiny inputs.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

using testsupport::TempDir;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::writeFile;

// One run of the program: the input written under inputName, the switches placed before the input
// name, and the exact bytes expected in grmName afterward.
struct GrmCase {
    // Describes the case; SCOPED_TRACE shows it when an expectation fails.
    const char* why;
    std::string inputName;
    std::string inputBytes;
    std::vector<std::string> switches;
    // The input name without its last extension, then "(KSL nn)" with the key length in two digits
    // (8 when "-kslen" is not given), then ".grm".
    std::string grmName;
    // Records run from distance 0 up to the last one kept; each is CR LF, the distance, a tab and
    // its count. An empty string means the file exists but holds nothing.
    std::string grmBytes;
};

// Each expectation is the next-occurrence distances counted by hand, counter
// 0 written as 0, each record preceded by CR LF.
const GrmCase kCases[] = {
    {"ACGT at 0, 4, 8; CGTA, GTAC, TACG twice each: five distances of 4",
     "x.txt", ">x\nACGTACGTACGT\n", {"-kslen", "4", "-grm"},
     "x(KSL 04).grm", "\r\n0\t0\r\n1\t0\r\n2\t0\r\n3\t0\r\n4\t5"},
    {"twenty A, k = 8: 13 equal keys, 12 distances of 1",
     "a.txt", ">a\nAAAAAAAAAAAAAAAAAAAA\n", {"-grm"},
     "a(KSL 08).grm", "\r\n0\t0\r\n1\t12"},
    {"ACGTACG N ACGTACGT, k = 4: no key spans the N; ACGT, CGTA, GTAC, TACG 8 apart across it, ACGT 4 apart after it",
     "n.txt", ">n\nACGTACGNACGTACGT\n", {"-kslen", "4", "-grm"},
     "n(KSL 04).grm", "\r\n0\t0\r\n1\t0\r\n2\t0\r\n3\t0\r\n4\t1\r\n5\t0\r\n6\t0\r\n7\t0\r\n8\t4"},
    {"the letter file reader: ACGT six times, k = 12: nine of the thirteen windows recur 4 later",
     "plain.seq", "ACGTACGTACGTACGTACGTACGT", {"-grm", "-kslen", "12"},
     "plain(KSL 12).grm", "\r\n0\t0\r\n1\t0\r\n2\t0\r\n3\t0\r\n4\t9"},
    {"k = 16 over 17 letters A: two keys, 1 apart",
     "k16.txt", ">k\nAAAAAAAAAAAAAAAAA\n", {"-kslen", "16", "-grm"},
     "k16(KSL 16).grm", "\r\n0\t0\r\n1\t1"},
    {"only the last extension goes from the name",
     "seq.fasta.txt", ">s\nAAAAAAAAAA\n", {"-grm"},
     "seq.fasta(KSL 08).grm", "\r\n0\t0\r\n1\t2"},
    {"-grm-M cuts at M: counter 3 is 0, so the walk goes down to 0 and nothing is written",
     "cut.txt", ">c\nACGTACGTACGT\n", {"-kslen", "4", "-grm-3"},
     "cut(KSL 04).grm", ""},
    {"-grm-M keeps M records when counter M is not 0: k = 1, A at 0, 2, 3 and C at 1, 4 give counts 2, 1, 1, 1",
     "keep.txt", ">c\nACAAC\n", {"-kslen", "1", "-grm-2"},
     "keep(KSL 01).grm", "\r\n0\t0\r\n1\t1"},
    {"a sequence shorter than the key yields no key: the file is still made, empty",
     "short.txt", ">s\nACGTACG\n", {"-grm"},
     "short(KSL 08).grm", ""},
};

// Each case runs in a fresh folder. The run must exit 0 and leave the map, and the whole file must
// match byte for byte.
TEST(GrmCli, WritesWholeFiles) {
    for (const GrmCase& c : kCases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        writeFile(dir.file(c.inputName), c.inputBytes);
        // The switches are copied so that the input name goes last, after every switch.
        std::vector<std::string> arguments = c.switches;
        arguments.push_back(c.inputName);
        const auto result = runTandemscan(arguments, dir.path().string());
        EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
        ASSERT_TRUE(fileExists(dir.file(c.grmName))) << result.standardOutput;
        EXPECT_EQ(readFile(dir.file(c.grmName)), c.grmBytes);
    }
}

// The file ends empty, as "-grm-3" leaves it in the "cut" case, and the announcement begins with
// length 3, although "-grm" comes after it.
TEST(GrmCli, BothRequestsMakeTwoMapsTheSecondReplacingTheFirst) {
    TempDir dir;
    writeFile(dir.file("x.txt"), ">x\nACGTACGTACGT\n");
    const auto result = runTandemscan({"-grm-3", "-grm", "-kslen", "4", "x.txt"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0);
    // The map of "-grm" (five records) is made first, then that of "-grm-3" (none).
    EXPECT_EQ(readFile(dir.file("x(KSL 04).grm")), "");
    EXPECT_EQ(result.standardOutput.rfind("\nReading file (x.txt)...End\n\t\tgrm out len 3", 0), 0u)
        << result.standardOutput;
}

// Of two "-grm-M" switches only the later one, 20, is announced. Its map equals the plain "-grm"
// map of this input, five distances of 4, consistent with the walk down from counter 20 stopping
// at counter 4, the last one that is not 0.
TEST(GrmCli, OnlyTheLastLengthIsMadeAndAnnounced) {
    TempDir dir;
    writeFile(dir.file("x.txt"), ">x\nACGTACGTACGT\n");
    const auto result = runTandemscan({"-grm-10", "-kslen", "4", "-grm-20", "x.txt"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(readFile(dir.file("x(KSL 04).grm")), "\r\n0\t0\r\n1\t0\r\n2\t0\r\n3\t0\r\n4\t5");
    EXPECT_EQ(result.standardOutput.rfind("\nReading file (x.txt)...End\n\t\tgrm out len 20", 0), 0u)
        << result.standardOutput;
    EXPECT_EQ(result.standardOutput.find("grm out len 10"), std::string::npos);
}

// The invalid letter is announced after the reading line with its place counted from 0: the "x" in
// "ACxT" is at 2. The map is then counted as if it were A.
TEST(GrmCli, InvalidLetterIsReportedAndCountsAsA) {
    TempDir dir;
    writeFile(dir.file("x.txt"), ">x\nACxTACGTACGT\n");
    const auto result = runTandemscan({"-kslen", "4", "-grm", "x.txt"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput.rfind("\nReading file (x.txt)...End\n\tInvalid letter (in: data string)2!", 0), 0u)
        << result.standardOutput;
    // Read as ACATACGTACGT: only TACG (3, 7) and ACGT (4, 8) recur, 4 apart.
    EXPECT_EQ(readFile(dir.file("x(KSL 04).grm")), "\r\n0\t0\r\n1\t0\r\n2\t0\r\n3\t0\r\n4\t2");
}

// Switches in upper case are not taken as the map's switches: the run still succeeds, but no map
// with the default key length appears.
TEST(GrmCli, UpperCaseSwitchMakesNoMap) {
    TempDir dir;
    writeFile(dir.file("x.txt"), ">x\nACGTACGTACGT\n");
    const auto result = runTandemscan({"-GRM", "-Grm-5", "x.txt"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_FALSE(fileExists(dir.file("x(KSL 08).grm")));
}

// An input that cannot be opened fails the run and leaves no map, yet the announcement of "-grm-5"
// is still printed.
TEST(GrmCli, UnreadableInputGetsNoMap) {
    TempDir dir;
    const auto result = runTandemscan({"-grm", "-grm-5", "missing.txt"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_FALSE(fileExists(dir.file("missing(KSL 08).grm")));
    EXPECT_NE(result.standardOutput.find("\n\t\tgrm out len 5"), std::string::npos);
}

// A folder carrying the map's name makes the file impossible to create. "Error opening file!"
// follows directly after the reading line, and the run exits 1.
TEST(GrmCli, FileThatCannotBeCreatedFailsTheRun) {
    TempDir dir;
    writeFile(dir.file("x.txt"), ">x\nACGTACGTACGT\n");
    std::filesystem::create_directory(dir.file("x(KSL 08).grm"));  // a folder is in the way
    const auto result = runTandemscan({"-grm", "x.txt"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput.rfind("\nReading file (x.txt)...End\nError opening file!", 0), 0u)
        << result.standardOutput;
}

// The map here is five records of six bytes each ("\r\n", a digit, a tab, a digit), 30 in all,
// three times the 10-byte limit set for the process.
TEST(GrmCli, FileThatCannotBeCompletelyWrittenFailsTheRun) {
    TempDir dir;
    writeFile(dir.file("x.txt"), ">x\nACGTACGTACGT\n");
    // The GRM file's 30 bytes pass what a file may hold, as on a full disk.
    const auto result = testsupport::runTandemscanLimited({"-notxt", "-grm", "x.txt"}, dir.path().string(),
                                                          {.fileSizeBytes = 10});
    // The file that could not be completed is not left behind after the failure.
    EXPECT_FALSE(fileExists(dir.file("x(KSL 08).grm")));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput.rfind("\nReading file (x.txt)...End\nError writing file: x(KSL 08).grm", 0), 0u)
        << result.standardOutput;
}

}  // namespace
