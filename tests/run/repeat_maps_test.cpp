// The repeat maps of one input, as a run makes them: in the order asked, the
// whole-sequence map counted once for all of them, and what an unreadable
// input or a map that cannot be written leaves.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/analyse_file.h"
#include "run/run_test_util.h"
#include "support/test_support.h"

namespace {

using runtest::inputFile;
using testsupport::TempDir;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::writeFile;

const RepeatMapRequest kWholeMap{kWholeMapLength, ""};

RepeatMapRequest mapOf(std::uint32_t length) { return {length, "\n\t\tgrm out len " + std::to_string(length)}; }

// The maps asked for, with key length `k` and nothing but the maps written.
Settings mapsOnly(std::vector<RepeatMapRequest> maps, int k = kDefaultKeyLength) {
    Settings settings;
    settings.writeTxt = false;
    settings.keyLength = k;
    settings.repeatMaps = std::move(maps);
    return settings;
}

const std::string kCalculation = "\n\tCalculating, please wait...\t\t...end!";

TEST(RepeatMaps, MapsAreMadeInOrderWithTheKeyLength) {
    TempDir dir;
    const std::string input = dir.file("x.txt");
    writeFile(input, ">x\nACGTACGTACGT\n");
    const std::string grm = dir.file("x(KSL 04).grm");
    const std::string loaded = "\nReading file (" + input + ")...End";

    {
        std::ostringstream console;
        EXPECT_TRUE(analyseFile(inputFile(input), mapsOnly({kWholeMap}, 4), RunConsole{console}).succeeded);
        // Keys ACGT at 0, 4, 8; CGTA, GTAC, TACG twice each, 4 apart.
        EXPECT_EQ(readFile(grm), "\r\n0\t0\r\n1\t0\r\n2\t0\r\n3\t0\r\n4\t5");
        EXPECT_EQ(console.str(), loaded + kCalculation);
    }
    {
        // "-grm" first, then "-grm-3", whose map of the same name replaces it:
        // counters 1 to 3 are 0, so no record is left.
        std::ostringstream console;
        EXPECT_TRUE(analyseFile(inputFile(input), mapsOnly({kWholeMap, mapOf(3)}, 4), RunConsole{console}).succeeded);
        EXPECT_EQ(readFile(grm), "");
        EXPECT_EQ(console.str(), loaded + "\n\t\tgrm out len 3" + kCalculation);
    }
    EXPECT_FALSE(fileExists(dir.file("x(KSL 08).grm")));
}

TEST(RepeatMaps, EveryMapTellsTheInvalidLettersOfTheOneCount) {
    // The map is counted once, but each GRM file's map tells its letters;
    // the search tells them again, by their place in the part.
    TempDir dir;
    const std::string input = dir.file("x.txt");
    writeFile(input, ">x\nACGTxCGTACGT\n");
    Settings settings = mapsOnly({kWholeMap, mapOf(3)}, 4);
    settings.writeGrmSvg = true;
    std::ostringstream console;
    EXPECT_TRUE(analyseFile(inputFile(input), settings, RunConsole{console}).succeeded);
    const std::string invalid = "\n\tInvalid letter (in: data string)4!";
    EXPECT_EQ(console.str(), "\nReading file (" + input + ")...End" + invalid + "\n\t\tgrm out len 3" + invalid +
                                 "\n\tCalculating, please wait..." + invalid + "\t\t...end!");
    EXPECT_TRUE(fileExists(dir.file("x(KSL 04).grm")));
    EXPECT_TRUE(fileExists(dir.file("x(KSL 04).svg")));
}

TEST(RepeatMaps, UnreadableInputGetsNoMapButItsMessages) {
    TempDir dir;
    const std::string input = dir.file("missing.txt");
    Settings settings = mapsOnly({kWholeMap, mapOf(5)});
    settings.messages = "\n\tinvalid kslen value: using default kslen = 8";
    std::ostringstream console;

    EXPECT_FALSE(analyseFile(inputFile(input), settings, RunConsole{console}).succeeded);
    EXPECT_EQ(console.str(), "\nError opening input file: " + input +
                                 "\n\tinvalid kslen value: using default kslen = 8\n\t\tgrm out len 5" + kCalculation);
    EXPECT_FALSE(fileExists(dir.file("missing(KSL 08).grm")));
}

TEST(RepeatMaps, MapThatCannotBeWrittenFailsTheRun) {
    TempDir dir;
    const std::string input = dir.file("seq.txt");
    writeFile(input, ">s\nACGTACGTACGT\n");
    std::filesystem::create_directory(dir.file("seq(KSL 08).grm"));
    std::ostringstream console;

    EXPECT_FALSE(analyseFile(inputFile(input), mapsOnly({kWholeMap}), RunConsole{console}).succeeded);
    EXPECT_EQ(console.str(), "\nReading file (" + input + ")...End\nError opening file!" + kCalculation);
}

}  // namespace
