/*
 * Tests that applyOptions copies switch values onto an AnalysisJob, keeps the switch words,
 * refuses out-of-range values with a console message, and writes the .grm maps the switches ask
 * for. Each test writes an input file in a temporary directory, builds the job on it, and saves
 * the console text left by loading. It then applies a command line and compares only what
 * applyOptions added after that text.
 */
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/analysis_job.h"
#include "driver/options.h"
#include "support/test_support.h"

namespace {

using testsupport::TempDir;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::writeFile;

// Applies a command line's words after the program name (switches, then
// the input path) to `job`, as the driver does.
void apply(AnalysisJob& job, const std::vector<std::string>& arguments) {
    std::vector<const char*> words;
    for (const std::string& word : arguments) words.push_back(word.c_str());
    // The trailing null pointer gives the array the same ending as the driver's argv.
    words.push_back(nullptr);
    // The count is the number of words less one, so {"-grm", input} passes 1.
    applyOptions(job, static_cast<int>(arguments.size()) - 1, words.data());
}

TEST(ApplyOptions, SetsTheJobAndKeepsTheSwitchWords) {
    TempDir dir;
    const std::string input = dir.file("seq.txt");
    writeFile(input, ">s\nACGT\n");
    std::ostringstream console;
    AnalysisJob job(input, console);
    // Loading may already have written to the console, so later checks compare against this saved
    // text.
    const std::string loaded = console.str();

    apply(job, {"-notxt", "-rtf", "-kslen", "12", "-partlen", "5000", "-GRMfilter", "300", input});
    EXPECT_FALSE(job.writeTxt);
    EXPECT_TRUE(job.writeRtf);
    EXPECT_EQ(job.keyStringLength, 12);
    EXPECT_EQ(job.partLength, 5000u);
    EXPECT_EQ(job.peakFilter, 300u);
    EXPECT_EQ(job.optionWords,
              (std::vector<std::string>{"-notxt", "-rtf", "-kslen", "12", "-partlen", "5000", "-GRMfilter", "300"}));
    EXPECT_EQ(console.str(), loaded);  // nothing to say
    EXPECT_FALSE(job.outputFailed);
}

TEST(ApplyOptions, RefusedValuesLeaveTheJobAsItWas) {
    TempDir dir;
    const std::string input = dir.file("seq.txt");
    writeFile(input, ">s\nACGT\n");
    std::ostringstream console;
    AnalysisJob job(input, console);
    // These values differ from the defaults, so the test can tell a refused switch that keeps them
    // from one that writes the default.
    job.keyStringLength = 5;
    job.partLength = 777;
    const std::string loaded = console.str();

    apply(job, {"-kslen", "17", "-partlen", "0", input});
    EXPECT_EQ(job.keyStringLength, 5);
    EXPECT_EQ(job.partLength, 777u);
    // 600 is the value the job had after loading, since no switch here touches the peak filter.
    EXPECT_EQ(job.peakFilter, 600u);
    EXPECT_EQ(console.str(), loaded + "\n\tinvalid kslen value: using default kslen = 8" +
                                 "\n\tinvalid partlen value: using default partlen = 1000000");
}

TEST(ApplyOptions, MapsAreMadeInOrderWithTheFinalKeyLength) {
    TempDir dir;
    const std::string input = dir.file("x.txt");
    writeFile(input, ">x\nACGTACGTACGT\n");
    const std::string grm = dir.file("x(KSL 04).grm");

    {
        std::ostringstream console;
        AnalysisJob job(input, console);
        // "-kslen 4" comes after "-grm", yet the map's name carries KSL 04, so the map is made
        // with the key length set by the last switch.
        apply(job, {"-grm", "-kslen", "4", input});
        // Keys ACGT at 0, 4, 8; CGTA, GTAC, TACG twice each, 4 apart.
        EXPECT_EQ(readFile(grm), "\r\n0\t0\r\n1\t0\r\n2\t0\r\n3\t0\r\n4\t5");
    }
    {
        // "-grm" first, then "-grm-3", whose map of the same name replaces it:
        // counters 1 to 3 are 0, so no record is left.
        std::ostringstream console;
        AnalysisJob job(input, console);
        const std::string loaded = console.str();
        apply(job, {"-grm-3", "-kslen", "4", "-grm", input});
        EXPECT_EQ(readFile(grm), "");
        // Only the "-grm-3" map gets a length line on the console.
        EXPECT_EQ(console.str(), loaded + "\n\t\tgrm out len 3");
        EXPECT_FALSE(job.outputFailed);
    }
    // Neither job leaves a map named with the default key length 8.
    EXPECT_FALSE(fileExists(dir.file("x(KSL 08).grm")));
}

TEST(ApplyOptions, UnreadableInputGetsNoMapButItsMessages) {
    TempDir dir;
    const std::string input = dir.file("missing.txt");
    std::ostringstream console;
    AnalysisJob job(input, console);
    ASSERT_FALSE(job.inputReadable());
    const std::string loaded = console.str();

    // The input is unreadable, so neither map switch writes a file, but the refused kslen and the
    // "-grm-5" length line are still printed.
    apply(job, {"-grm", "-grm-5", "-kslen", "0", input});
    EXPECT_EQ(console.str(), loaded + "\n\tinvalid kslen value: using default kslen = 8\n\t\tgrm out len 5");
    EXPECT_FALSE(fileExists(dir.file("missing(KSL 08).grm")));
    EXPECT_FALSE(job.outputFailed);
}

TEST(ApplyOptions, MapThatCannotBeWrittenFailsTheJob) {
    TempDir dir;
    const std::string input = dir.file("seq.txt");
    writeFile(input, ">s\nACGTACGTACGT\n");
    // A directory at the map's path, named with the default key length 8, makes opening the map
    // for writing fail.
    std::filesystem::create_directory(dir.file("seq(KSL 08).grm"));
    std::ostringstream console;
    AnalysisJob job(input, console);
    const std::string loaded = console.str();

    apply(job, {"-grm", input});
    EXPECT_TRUE(job.outputFailed);
    EXPECT_EQ(console.str(), loaded + "\nError opening file!");
}

}  // namespace
