// The run driver as a process: arguments, help, input kinds, failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

using testsupport::endsWithDuration;
using testsupport::fileExists;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Counts every entry directly inside the temporary folder, files and folders alike, without
// descending into them; the tests use it to show what a run left behind.
std::size_t filesIn(const TempDir& dir) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++count;
    return count;
}

// With no arguments the run prints a single error line and still exits with status 0; comparing
// the whole output shows nothing follows it, not even the duration line.
TEST(DriverCli, NoArgumentsPrintsTheErrorAndEndsWithoutWaiting) {
    TempDir dir;
    const auto result = runTandemscan({}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "\nError: start program in Command Prompt\n");
}

// "-help" given after another switch prints exactly the same text as "-help" alone: it opens and
// closes with a line of stars, has no duration and creates no file.
TEST(DriverCli, HelpAsLastArgumentPrintsOnlyTheHelp) {
    TempDir dir;
    const auto alone = runTandemscan({"-help"}, dir.path().string());
    const auto afterSwitch = runTandemscan({"-txt", "-help"}, dir.path().string());
    EXPECT_EQ(alone.exitStatus, 0);
    EXPECT_EQ(afterSwitch.exitStatus, 0);
    EXPECT_EQ(alone.standardOutput.rfind("\n\t\t\t\t\t\t\t*************************************\n", 0), 0u);
    EXPECT_TRUE(alone.standardOutput.ends_with("\n\t\t\t\t\t\t\t************************************"));
    EXPECT_EQ(alone.standardOutput.find("Duration"), std::string::npos);
    EXPECT_EQ(afterSwitch.standardOutput, alone.standardOutput);
    EXPECT_EQ(filesIn(dir), 0u);
}

// Three inputs that cannot be opened: two absent names with different extensions and a folder
// named like a FASTA file. Each run exits 1, begins with the opening error that names the input
// and still ends with the duration line.
TEST(DriverCli, UnreadableInputWritesNothingAndFails) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder.fasta");
    for (const std::string name : {"missing.fasta", "missing.dat", "folder.fasta"}) {
        const auto result = runTandemscan({"-rtf", name}, dir.path().string());
        EXPECT_EQ(result.exitStatus, 1) << name;
        EXPECT_EQ(result.standardOutput.rfind("\nError opening input file: " + name, 0), 0u) << name;
        EXPECT_TRUE(endsWithDuration(result.standardOutput)) << result.standardOutput;
    }
    EXPECT_EQ(filesIn(dir), 1u);  // only the folder given as input
}

// A ".txt" input holding bare letters without a header line is still read through to "End" and the
// run succeeds.
TEST(DriverCli, TxtInputIsHeadered) {
    TempDir dir;
    writeFile(dir.file("seq.txt"), "ACGTACGT\nCCCC\n");
    const auto result = runTandemscan({"seq.txt"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput.rfind("\nReading file (seq.txt)...End", 0), 0u) << result.standardOutput;
    EXPECT_TRUE(endsWithDuration(result.standardOutput)) << result.standardOutput;
}

// Letter files are read only up to the first invalid letter, which the message prints as it
// stands; both runs still exit 0.
TEST(DriverCli, LetterFileStopsAtTheFirstInvalidLetter) {
    TempDir dir;
    writeFile(dir.file("trailing.seq"), "ACGTN\n");
    writeFile(dir.file("inner.seq"), "ACxGT");
    const auto trailing = runTandemscan({"trailing.seq"}, dir.path().string());
    const auto inner = runTandemscan({"inner.seq"}, dir.path().string());
    EXPECT_EQ(trailing.exitStatus, 0);
    EXPECT_EQ(inner.exitStatus, 0);
    // In "ACGTN\n" the newline is the first invalid letter, so it appears between ")" and "!"; N
    // itself passes.
    EXPECT_EQ(trailing.standardOutput.rfind(
                  "\nReading file (trailing.seq)...\n\tInvalid letter (in: data string)\n!. End", 0),
              0u)
        << trailing.standardOutput;
    EXPECT_EQ(inner.standardOutput.rfind("\nReading file (inner.seq)...\n\tInvalid letter (in: data string)x!. End", 0),
              0u)
        << inner.standardOutput;
}

}  // namespace

namespace {

// An input too large for the process's memory ends the run with an out-of-memory line and status
// 1, not a crash.
TEST(DriverCli, ExhaustedMemoryIsReportedNotCrashed) {
#ifdef TANDEMSCAN_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    TempDir dir;
    // A sparse 2 GiB letter file: its text cannot be allocated under a 1 GiB limit.
    writeFile(dir.file("huge.dat"), "");
    std::filesystem::resize_file(dir.file("huge.dat"), std::uintmax_t{2} << 30);
    // 1ull << 30 is 1 GiB, half the 2 GiB file made above.
    const auto result =
        testsupport::runTandemscanLimited({"huge.dat"}, dir.path().string(), {.addressSpaceBytes = 1ull << 30});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(result.standardOutput.ends_with("\nError: out of memory")) << result.standardOutput;
}

}  // namespace
