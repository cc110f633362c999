// The summary of each input on standard error, and "-quiet", through the
// real binary: standard output and the files stay as they are either way.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::beforeDuration;
using testsupport::writeFile;

// The listing sequence of the report tests in capitals (so that nothing
// but the summary reaches standard error): five repeats, at copy identities
// 100.0, 100.0, 55.0 (22 of 40 letters), 44.1 (15 of 34) and 100.0, so
// three at 80% or more.
const std::string kCapitalListingLetters =
    "TTAGTTGTGCCGCAGCGAAGTAGTGCTTGAAATATGCGACCCCTAAGTAGGAGCGTATGCGCCCAGTAACCAATGCCTGTTGAGATGCCAGACGCGTAAC"
    "ACGACGACGACAACCATCAATAGACAGGTCATAATCGGTCCACCGGATCATTGGTGCATAGAGCCTGGGCGTTAACGCCCTTTATTACTAGCTTAATGGT"
    "TTAGCATTAGCATTCACGGCNTTAAGTAGCGACGAAACGGTTAGCATTAGCATTGGGAGAAGCCGGTCGATCAGCAGTGGTAATTGGATATTAGGCCTAA";

// The console of a run of the listing, as it was before the summary came,
// up to the duration (which differs from run to run).
const std::string kConsole = "\nReading file (listing.fasta)...End\n\tCalculating, please wait...\t\t...end!";

struct ListingRun {
    int status = -1;
    std::string console;
    std::string errors;
    std::string text;
    std::string bed;
};

ListingRun runOnListing(const std::vector<std::string>& arguments) {
    TempDir dir;
    writeFile(dir.file("listing.fasta"), ">listing\n" + kCapitalListingLetters + "\n");
    ListingRun run;
    const auto result = testsupport::runTandemscanCapturingErrors(arguments, dir.path().string(), run.errors);
    run.status = result.exitStatus;
    run.console = beforeDuration(result.standardOutput);
    run.text = readFile(dir.file("listing_Tandems.txt"));
    run.bed = readFile(dir.file("listing_Tandems.bed"));
    return run;
}

TEST(SummaryCli, OnStandardErrorUnlessQuietAndNothingElseChanges) {
    const ListingRun told = runOnListing({"-bed", "listing.fasta"});
    EXPECT_EQ(told.status, 0);
    EXPECT_EQ(told.console, kConsole);
    EXPECT_EQ(told.errors, "tandemscan: listing.fasta: 300 letters, 5 repeats, 3 with copy identity >= 80%\n"
                           "tandemscan: written: listing_Tandems.txt, listing_Tandems.bed\n");

    // "-quiet" anywhere, last too, where it is not taken for the input.
    const std::vector<std::vector<std::string>> quietRuns = {
        {"-quiet", "-bed", "listing.fasta"},
        {"-bed", "listing.fasta", "-quiet"},
        {"-bed", "-quiet", "listing.fasta", "-quiet"},
    };
    for (const auto& arguments : quietRuns) {
        const ListingRun quiet = runOnListing(arguments);
        SCOPED_TRACE(arguments.back());
        EXPECT_EQ(quiet.status, 0);
        EXPECT_EQ(quiet.errors, "");
        EXPECT_EQ(quiet.console, told.console);
        EXPECT_EQ(quiet.text, told.text);
        EXPECT_EQ(quiet.bed, told.bed);
    }
}

TEST(SummaryCli, OneSummaryPerRecordAndForAnInputNotRead) {
    TempDir dir;
    writeFile(dir.file("two.fa"), ">one\n" + kCapitalListingLetters + "\n>two\nACGTACGTAC\n");
    std::string errors;
    const auto split = testsupport::runTandemscanCapturingErrors({"-notxt", "two.fa"}, dir.path().string(), errors);
    EXPECT_EQ(split.exitStatus, 0);
    EXPECT_EQ(errors, "tandemscan: one.fasta: 300 letters, 5 repeats, 3 with copy identity >= 80%\n"
                      "tandemscan: written: nothing\n"
                      "tandemscan: two.fasta: 10 letters, 0 repeats, 0 with copy identity >= 80%\n"
                      "tandemscan: written: nothing\n");

    const auto missing =
        testsupport::runTandemscanCapturingErrors({"-bed", "missing.fasta"}, dir.path().string(), errors);
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(errors, "tandemscan: cannot open missing.fasta: No such file or directory\n"
                      "tandemscan: missing.fasta: not read, nothing written\n");
}

TEST(SummaryCli, StartsOnALineOfItsOwnWhenBothStreamsShareOnePipe) {
    TempDir dir;
    writeFile(dir.file("listing.fasta"), ">listing\n" + kCapitalListingLetters + "\n");
    // As "2>&1 | less" would show it.
    const std::string command = "cd '" + dir.path().string() + "' && '" TANDEMSCAN_BINARY "' listing.fasta 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string both;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) both.append(buffer, got);
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(beforeDuration(both), kConsole + "\ntandemscan: listing.fasta: 300 letters, 5 repeats, 3 with copy "
                                              "identity >= 80%\ntandemscan: written: listing_Tandems.txt\n");
}

}  // namespace
