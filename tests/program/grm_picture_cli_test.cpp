// "-grmsvg": the repeat map as a picture beside its GRM file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/xml_check.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::writeFile;

// Letters from a fixed linear congruential sequence: the same every run.
std::string scrambledLetters(std::size_t count, std::uint32_t seed) {
    std::string letters;
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        letters += "ACGT"[seed >> 30];
    }
    return letters;
}

std::string copies(const std::string& unit, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += unit;
    return text;
}

// 40 copies of a 7-letter unit give 266 keys of 8 letters whose next
// occurrence lies 7 on, 20 copies of a 23-letter unit 430 keys 23 on; in the
// 7,000 scrambled letters around them a key recurs only now and then, at
// counts of a few, far below a twentieth of 430.
const std::string kTwoPeriods = ">two periods\n" + scrambledLetters(3000, 1) + copies("ACCGTAG", 40) +
                                scrambledLetters(2000, 2) + copies("TTGACCATGCAGTCAGGTTACAC", 20) +
                                scrambledLetters(2000, 3) + "\n";

using testsupport::labels;

TEST(GrmPictureCli, PictureBesideTheGrmFileLabelsTheHighestPeaks) {
    TempDir dir;
    writeFile(dir.file("r&d.txt"), kTwoPeriods);
    const auto result = runTandemscan({"-grm", "-grmsvg", "r&d.txt"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
    ASSERT_TRUE(fileExists(dir.file("r&d(KSL 08).svg"))) << result.standardOutput;
    const std::string svg = readFile(dir.file("r&d(KSL 08).svg"));

    // CR LF line ends like every file of the program; well-formed once read.
    EXPECT_EQ(svg.find("\r\n"), svg.find('\n') - 1);
    std::string lines = svg;
    std::erase(lines, '\r');
    EXPECT_EQ(lines.size() + std::count(svg.begin(), svg.end(), '\n'), svg.size());
    EXPECT_EQ(testsupport::xmlProblem(svg), "");

    EXPECT_EQ(labels(svg), (std::vector<std::string>{"7", "23"}));

    // The same distances and counts as the GRM file: one record per line, the first one 0.
    const std::string grm = readFile(dir.file("r&d(KSL 08).grm"));
    for (const std::string distance : {"7", "23"}) {
        const std::size_t record = grm.find("\r\n" + distance + "\t");
        ASSERT_NE(record, std::string::npos);
        const std::size_t count = record + 3 + distance.size();
        const std::string title = "<title>distance " + distance + ": count " +
                                  grm.substr(count, grm.find('\r', count) - count) + "</title>";
        EXPECT_NE(svg.find(title), std::string::npos) << title;
    }
    const auto records = std::count(grm.begin(), grm.end(), '\n');
    EXPECT_NE(svg.find(">Repeat map of r&amp;d.txt (key length 8, distances 1 to " + std::to_string(records - 1) + ")<"),
              std::string::npos);
    // Nothing else changes: the text report is the one of a run without the switch.
    const std::string report = readFile(dir.file("r&d_Tandems.txt"));
    TempDir plain;
    writeFile(plain.file("r&d.txt"), kTwoPeriods);
    runTandemscan({"-grm", "r&d.txt"}, plain.path().string());
    EXPECT_EQ(readFile(plain.file("r&d_Tandems.txt")), report);
    EXPECT_EQ(readFile(plain.file("r&d(KSL 08).grm")), grm);
    EXPECT_FALSE(fileExists(plain.file("r&d(KSL 08).svg")));
}

TEST(GrmPictureCli, PictureFollowsEachMapMadeAndNeedsAGrmRequest) {
    TempDir dir;
    writeFile(dir.file("x.txt"), kTwoPeriods);
    // Without -grm or -grm-M there is no map, so no picture.
    const auto none = runTandemscan({"-grmsvg", "x.txt"}, dir.path().string());
    EXPECT_EQ(none.exitStatus, 0);
    EXPECT_FALSE(fileExists(dir.file("x(KSL 08).svg")));
    EXPECT_FALSE(fileExists(dir.file("x(KSL 08).grm")));

    // Two maps: the second (at most 20 distances, key length 6) replaces the first.
    const auto both = runTandemscan({"-grmsvg", "-grm", "-grm-20", "-kslen", "6", "x.txt"}, dir.path().string());
    EXPECT_EQ(both.exitStatus, 0);
    const std::string svg = readFile(dir.file("x(KSL 06).svg"));
    EXPECT_EQ(testsupport::xmlProblem(svg), "");
    const std::string grm = readFile(dir.file("x(KSL 06).grm"));
    const auto records = std::count(grm.begin(), grm.end(), '\n');
    EXPECT_LE(records, 20);
    EXPECT_NE(svg.find("(key length 6, distances 1 to " + std::to_string(records - 1) + ")"), std::string::npos);
    EXPECT_EQ(labels(svg), (std::vector<std::string>{"7"}));  // 23 lies beyond the 20 distances

    // A sequence without keys: an empty GRM file and a picture of empty axes.
    writeFile(dir.file("short.txt"), ">s\nACGTACG\n");
    EXPECT_EQ(runTandemscan({"-grm", "-grmsvg", "short.txt"}, dir.path().string()).exitStatus, 0);
    const std::string empty = readFile(dir.file("short(KSL 08).svg"));
    EXPECT_EQ(testsupport::xmlProblem(empty), "");
    EXPECT_NE(empty.find(">no distances to show<"), std::string::npos);
}

TEST(GrmPictureCli, PictureThatCannotBeWrittenFailsTheRunAndLeavesTheGrmFile) {
    TempDir dir;
    writeFile(dir.file("x.txt"), ">x\nACGTACGTACGT\n");
    std::filesystem::create_directory(dir.file("x(KSL 08).svg"));  // a folder is in the way
    const auto blocked = runTandemscan({"-grm", "-grmsvg", "x.txt"}, dir.path().string());
    EXPECT_EQ(blocked.exitStatus, 1);
    EXPECT_EQ(blocked.standardOutput.rfind(
                  "\nReading file (x.txt)...End\nError opening output file: x(KSL 08).svg\n\tCalculating", 0),
              0u)
        << blocked.standardOutput;
    EXPECT_EQ(readFile(dir.file("x(KSL 08).grm")), "\r\n0\t0\r\n1\t0\r\n2\t0\r\n3\t0\r\n4\t1");

    // The picture passes what a file may hold, as on a full disk; the GRM
    // file fits and is written.
    std::filesystem::remove(dir.file("x(KSL 08).svg"));
    std::filesystem::remove(dir.file("x(KSL 08).grm"));
    const auto full = testsupport::runTandemscanLimited({"-notxt", "-grm", "-grmsvg", "x.txt"},
                                                        dir.path().string(), {.fileSizeBytes = 1000});
    EXPECT_EQ(readFile(dir.file("x(KSL 08).grm")), "\r\n0\t0\r\n1\t0\r\n2\t0\r\n3\t0\r\n4\t1");
    EXPECT_FALSE(fileExists(dir.file("x(KSL 08).svg")));
    EXPECT_EQ(full.exitStatus, 1);
    EXPECT_EQ(full.standardOutput.rfind("\nReading file (x.txt)...End\nError writing file: x(KSL 08).svg", 0), 0u)
        << full.standardOutput;
}

TEST(GrmPictureCli, UnreadableInputGetsNoPicture) {
    TempDir dir;
    const auto result = runTandemscan({"-grm", "-grmsvg", "missing.txt"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_FALSE(fileExists(dir.file("missing(KSL 08).svg")));
}

}  // namespace
