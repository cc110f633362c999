// Bad and unusual single-file inputs run through the program: each gives its
// defined console text and reports, a normal exit and never a signal.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

using testsupport::crlf;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// The whole text report of a sequence in which nothing is found.
const std::string kEmptyTextReport = crlf("  sequence    repeat\n postition    length   sequence");

std::string invalidLetter(const std::string& shown) { return "\n\tInvalid letter (in: data string)" + shown + "!"; }

// One copy line of the text report: "\n", start and length right-aligned in
// ten characters, three blanks and the letters (line end as in the file).
std::string copyLine(std::uint32_t start, std::uint32_t length, const std::string& letters) {
    std::ostringstream line;
    line << "\r\n" << std::setw(10) << start << std::setw(10) << length << "   " << letters;
    return line.str();
}

// Pseudo-random letters A, C, G, T, the same on every run.
std::string randomLetters(std::size_t count, std::uint32_t seed) {
    std::string letters(count, 'A');
    for (char& c : letters) {
        seed = seed * 1664525u + 1013904223u;
        c = "ACGT"[seed >> 30];
    }
    return letters;
}

TEST(RobustInput, EmptyAndLineEndOnlyFilesGiveAnEmptyReport) {
    struct Case {
        std::string name;
        std::string bytes;
        std::string console;  // what loading prints
    };
    // Headered files: the first line is the header, the rest holds no letter.
    // Letter files: the run of letters is empty and stops at the first line end.
    const std::vector<Case> cases = {
        {"empty.fasta", "", "\nReading file (empty.fasta)...End"},
        {"empty.dat", "", "\nReading file (empty.dat).... End"},
        {"lf.fasta", "\n\n\n", "\nReading file (lf.fasta)...End"},
        {"crlf.txt", "\r\n\r\n", "\nReading file (crlf.txt)...End"},
        {"cr.fasta", "\r\r", "\nReading file (cr.fasta)...End"},
        {"lf.dat", "\n\n", "\nReading file (lf.dat)..." + invalidLetter("\n") + ". End"},
        {"crlf.dat", "\r\n", "\nReading file (crlf.dat)..." + invalidLetter("\n") + ". End"},
        {"cr.dat", "\r", "\nReading file (cr.dat)..." + invalidLetter("\r") + ". End"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        writeFile(dir.file(c.name), c.bytes);
        const auto result = runTandemscan({c.name}, dir.path().string());
        // A file that is not empty but holds no letter is no success.
        EXPECT_EQ(result.exitStatus, c.bytes.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(result.standardOutput.rfind(c.console + "\n\tCalculating, please wait...\t\t...end!", 0), 0u)
            << c.name << ": " << result.standardOutput;
        const std::string base = c.name.substr(0, c.name.find('.'));
        EXPECT_EQ(readFile(dir.file(base + "_Tandems.txt")), kEmptyTextReport) << c.name;
    }
}

TEST(RobustInput, LineEndsOfEveryKindGiveTheSameLetters) {
    // The same sequence in lines ending in LF and in CR LF gives the same
    // report; a lone CR is no line end but a character of the sequence.
    const std::string unit = "GATTACAGGC";
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += unit + unit + "\n";
    std::string crlfLines = crlf(lines);

    TempDir dir;
    writeFile(dir.file("lf.fasta"), ">h\n" + lines);
    writeFile(dir.file("crlf.fasta"), ">h\r\n" + crlfLines);
    const auto lf = runTandemscan({"lf.fasta"}, dir.path().string());
    const auto withCr = runTandemscan({"crlf.fasta"}, dir.path().string());
    EXPECT_EQ(lf.exitStatus, 0);
    EXPECT_EQ(withCr.exitStatus, 0);
    const std::string report = readFile(dir.file("lf_Tandems.txt"));
    EXPECT_NE(report.find(copyLine(0, 10, unit)), std::string::npos) << report;
    EXPECT_EQ(readFile(dir.file("crlf_Tandems.txt")), report);

    // Lone CRs: ">h\rAC\rGT" is one header line; "AC\rGT" on the next line
    // holds the CR as its third letter, index 2.
    writeFile(dir.file("cr.fasta"), ">h\rAC\rGT\nAC\rGT");
    const auto cr = runTandemscan({"cr.fasta"}, dir.path().string());
    EXPECT_EQ(cr.exitStatus, 0);
    EXPECT_NE(cr.standardOutput.find("\n\tCalculating, please wait..." + invalidLetter("2") + "\t\t...end!"),
              std::string::npos)
        << cr.standardOutput;
}

TEST(RobustInput, NulByteIsAnInvalidLetter) {
    TempDir dir;
    // The headered reader keeps the NUL (index 4); the search names it.
    writeFile(dir.file("nul.fasta"), std::string(">h\nACGT\0ACGT\n", 13));
    // The letter reader stops at it: the sequence is ACGT.
    writeFile(dir.file("nul.dat"), std::string("ACGT\0ACGT", 9));
    const auto headered = runTandemscan({"nul.fasta"}, dir.path().string());
    const auto letters = runTandemscan({"nul.dat"}, dir.path().string());
    EXPECT_EQ(headered.exitStatus, 0);
    EXPECT_EQ(letters.exitStatus, 0);
    EXPECT_EQ(headered.standardOutput.rfind("\nReading file (nul.fasta)...End\n\tCalculating, please wait..." +
                                                invalidLetter("4") + "\t\t...end!",
                                            0),
              0u)
        << headered.standardOutput;
    EXPECT_EQ(letters.standardOutput.rfind("\nReading file (nul.dat)..." + invalidLetter(std::string(1, '\0')) +
                                               ". End\n\tCalculating, please wait...\t\t...end!",
                                           0),
              0u)
        << letters.standardOutput;
    EXPECT_EQ(readFile(dir.file("nul_Tandems.txt")), kEmptyTextReport);
}

TEST(RobustInput, SequenceOfOnlyNFindsNothingAndGetsAnEmptyRepeatMap) {
    TempDir dir;
    writeFile(dir.file("n.fasta"), ">only N\n" + std::string(5000, 'N') + "\n");
    const auto result = runTandemscan({"-rtf", "-grm", "n.fasta"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
    EXPECT_EQ(readFile(dir.file("n_Tandems.txt")), kEmptyTextReport);
    EXPECT_TRUE(readFile(dir.file("n_Tandems.rtf")).ends_with("\\par}"));
    // No key, so no distance: the map's file is created and left empty.
    EXPECT_EQ(readFile(dir.file("n(KSL 08).grm")), "");
}

TEST(RobustInput, FiftyMillionLettersOnOneLineAreReadWhole) {
    // Random letters with a repeat of 1000 copies of a 10-letter unit planted
    // near the end: the report can only show it if the whole line was read.
    constexpr std::uint32_t kLength = 50000000;
    constexpr std::uint32_t kPlanted = kLength - 20000;
    const std::string unit = "GATTACAGGC";
    std::string letters = randomLetters(kLength, 7);
    for (std::uint32_t i = 0; i < 1000; ++i) letters.replace(kPlanted + i * 10, 10, unit);

    TempDir dir;
    writeFile(dir.file("big.fasta"), ">one line\n" + letters);
    letters.clear();
    letters.shrink_to_fit();
    const auto result = runTandemscan({"big.fasta"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput.rfind("\nReading file (big.fasta)...End", 0), 0u) << result.standardOutput;
    const std::string report = readFile(dir.file("big_Tandems.txt"));
    EXPECT_NE(report.find(copyLine(kPlanted, 10, unit) + copyLine(kPlanted + 10, 10, unit)), std::string::npos);
}

TEST(RobustInput, HeaderOf100000CharactersDoesNotStopTheReading) {
    const std::string unit = "GATTACAGGC";
    std::string sequence;
    for (int i = 0; i < 30; ++i) sequence += unit;
    TempDir dir;
    writeFile(dir.file("long.fasta"), ">" + std::string(99999, 'h') + "\n" + sequence + "\n");
    const auto result = runTandemscan({"long.fasta"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0);
    // The repeat lies in the line after the header: it was read.
    EXPECT_NE(readFile(dir.file("long_Tandems.txt")).find(copyLine(0, 10, unit) + copyLine(10, 10, unit)),
              std::string::npos);
}

}  // namespace
