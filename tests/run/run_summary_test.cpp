// The summary of an input on standard error: its text, and what a run
// through analyseFile puts into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run/analyse_file.h"
#include "run/run_summary.h"
#include "support/test_support.h"

namespace {

TEST(RunSummary, Lines) {
    const std::vector<std::string> two = {"data/chr1(KSL 08).grm", "data/chr1_Tandems.txt"};
    struct Case {
        InputSummary summary;
        std::string text;
    };
    const Case cases[] = {
        {{"data/chr1.fasta", true, 248956422, {26, 11}, two},
         "tandemscan: data/chr1.fasta: 248956422 letters, 26 repeats, 11 with copy identity >= 80%\n"
         "tandemscan: written: data/chr1(KSL 08).grm, data/chr1_Tandems.txt\n"},
        {{"x.seq", true, 0, {}, {}},
         "tandemscan: x.seq: 0 letters, 0 repeats, 0 with copy identity >= 80%\ntandemscan: written: nothing\n"},
        {{"gone.fasta", false, 0, {}, {}}, "tandemscan: gone.fasta: not read, nothing written\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatSummary(c.summary), c.text);
}

// 300 letters whose only recurring 8 letters were planted: five repeats at
// copy identities 100.0, 100.0, 52.5, 41.1 and 83.3 (see the BED report's
// program test), so three of them at 80% or more.
const std::string kListingLetters =
    "TTAGTTGTGCCGCAGCGAAGTAGTGCTTGAAATATGCGACCCCTAAGTAGGAGCGTATGCGCCCAGTAACCAATGCCTGTTGAGATGCCAGACGCGTAAC"
    "ACGACGACGACAACCATCAATAGACAGGTCATAATCGGTCCACCGGATCATTGGTGCATAGAGCCTGGGCGTTAACGCCCTTTATTACTAGCTTAATGGT"
    "TTAGCATTAGCATTCACGGCNTTAAGTAGCGACGAAACGGTTaGCATTAGCATTGGGAGAAGCCGGTCGATCAGCAGTGGTAATTGGATATTAGGCCTAA";

TEST(RunSummary, AnalyseFileCountsTheRepeatsAndNamesTheFilesWritten) {
    testsupport::TempDir dir;
    const std::string input = dir.file("listing.fasta");
    testsupport::writeFile(input, ">listing\n" + kListingLetters + "\n");
    Settings settings;
    settings.writeBed = true;
    settings.writeRtf = true;
    settings.repeatMaps.push_back({100, ""});
    settings.repeatMaps.push_back({50, ""});  // the same file again: named once
    std::ostringstream console;
    std::ostringstream errors;
    const InputFile file{input, input, input, classifyInput(input), ""};
    ASSERT_TRUE(analyseFile(file, settings, RunConsole{console, nullptr, false, &errors}).succeeded);
    const std::string base = dir.file("listing");
    EXPECT_EQ(errors.str(), "tandemscan: " + input + ": 300 letters, 5 repeats, 3 with copy identity >= 80%\n" +
                                "tandemscan: written: " + base + "(KSL 08).grm, " + base + "_Tandems.rtf, " + base +
                                "_Tandems.txt, " + base + "_Tandems.bed\n");

    // A report that cannot be created is not named.
    std::filesystem::remove(base + "_Tandems.bed");
    std::filesystem::create_directory(base + "_Tandems.bed");
    settings.repeatMaps.clear();
    errors.str("");
    EXPECT_FALSE(analyseFile(file, settings, RunConsole{console, nullptr, false, &errors}).succeeded);
    EXPECT_EQ(errors.str(), "tandemscan: " + input + ": 300 letters, 5 repeats, 3 with copy identity >= 80%\n" +
                                "tandemscan: written: " + base + "_Tandems.rtf, " + base + "_Tandems.txt\n");
}

}  // namespace
