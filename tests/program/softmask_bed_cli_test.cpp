// "-softmask", "-bed" and the progress line through the real binary: whole
// files from small inputs, a real BED reader, and standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/gzip_members.h"
#include "support/test_support.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::listingLetters;
using testsupport::beforeDuration;
using testsupport::writeFile;

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Letters with planted repeats and N runs, stretches of them in lower case
// (n included), as a soft-masked genome has its repeats.
std::string softMaskedLetters(std::uint32_t length, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string letters(length, 'A');
    for (char& c : letters) c = "ACGT"[random() % 4];
    for (int repeats = 0; repeats < 30; ++repeats) {
        const std::uint32_t unit = 2 + random() % 30;
        const std::uint32_t at = random() % length;
        const std::uint32_t end = std::min<std::uint32_t>(length, at + unit * (3 + random() % 15));
        for (std::uint32_t i = at + unit; i < end; ++i) letters[i] = letters[i - unit];
    }
    for (int runs = 0; runs < 5; ++runs) {
        const std::uint32_t at = random() % length;
        std::fill_n(letters.begin() + at, std::min<std::uint32_t>(length - at, 1 + random() % 10), 'N');
    }
    for (int masked = 0; masked < 40; ++masked) {
        const std::uint32_t at = random() % length;
        const std::uint32_t end = std::min<std::uint32_t>(length, at + 1 + random() % 300);
        for (std::uint32_t i = at; i < end; ++i)
            letters[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(letters[i])));
    }
    return letters;
}

std::size_t lowerCaseCount(const std::string& letters) {
    return static_cast<std::size_t>(std::count_if(letters.begin(), letters.end(), [](char c) {
        return std::islower(static_cast<unsigned char>(c)) != 0;
    }));
}

// The text report of the upper-case form with each line's letters taken
// from `letters` instead: every line shows the letters from the position
// it starts with (the copy, or the stretch after a lone copy).
std::string recasedTextReport(const std::string& upperReport, const std::string& letters) {
    std::string out;
    std::size_t begin = 0;
    while (begin < upperReport.size()) {
        std::size_t end = upperReport.find("\r\n", begin);
        end = end == std::string::npos ? upperReport.size() : end + 2;
        std::string line = upperReport.substr(begin, end - begin);
        // Copy lines: two number fields of 10, then "   " or "*  ", then letters.
        if (line.size() > 23 && std::isdigit(static_cast<unsigned char>(line[9]))) {
            const std::size_t start = std::stoul(line.substr(0, 10));
            const std::size_t lineEnd = line.ends_with("\r\n") ? line.size() - 2 : line.size();
            for (std::size_t i = 23; i < lineEnd; ++i) line[i] = letters[start + i - 23];
        }
        out += line;
        begin = end;
    }
    return out;
}

struct SoftMaskCase {
    const char* why;
    std::string fileName;
    std::string header;  // "" for a letter file
};

TEST(SoftMaskCli, ReportsMapAndBedAreThoseOfTheUpperCaseFormBarTheLettersCase) {
    const SoftMaskCase cases[] = {
        {"headered file", "genome.fasta", ">chrS soft-masked test\n"},
        {"letter file: its reader accepts lower case", "genome", ""},
    };
    const std::string letters = softMaskedLetters(6000, 99);
    ASSERT_GT(lowerCaseCount(letters), 500u);
    ASSERT_NE(letters.find('n'), std::string::npos);
    for (const SoftMaskCase& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        std::filesystem::create_directory(dir.path() / "upper");
        std::filesystem::create_directory(dir.path() / "soft");
        const std::string upperFolder = dir.file("upper");
        const std::string softFolder = dir.file("soft");
        writeFile(upperFolder + "/" + c.fileName, c.header + upper(letters));
        writeFile(softFolder + "/" + c.fileName, c.header + letters);
        const std::vector<std::string> switches = {"-rtf", "-bed", "-grm", "-partlen", "1500", "-GRMfilter", "20"};

        std::vector<std::string> arguments = switches;
        arguments.push_back(c.fileName);
        const auto upperRun = runTandemscan(arguments, upperFolder);
        arguments.insert(arguments.begin() + 2, "-softmask");
        const auto softRun = runTandemscan(arguments, softFolder);

        ASSERT_EQ(upperRun.exitStatus, 0) << upperRun.standardOutput;
        ASSERT_EQ(softRun.exitStatus, 0) << softRun.standardOutput;
        // No invalid-letter message: the consoles are alike.
        EXPECT_EQ(beforeDuration(softRun.standardOutput), beforeDuration(upperRun.standardOutput));
        EXPECT_EQ(softRun.standardOutput.find("Invalid letter"), std::string::npos);

        const std::string upperText = readFile(upperFolder + "/genome_Tandems.txt");
        ASSERT_GT(std::count(upperText.begin(), upperText.end(), '\n'), 20) << "the planted repeats are found";
        EXPECT_EQ(readFile(softFolder + "/genome_Tandems.txt"), recasedTextReport(upperText, letters));

        const std::string softRtf = readFile(softFolder + "/genome_Tandems.rtf");
        EXPECT_EQ(upper(softRtf), upper(readFile(upperFolder + "/genome_Tandems.rtf")));
        EXPECT_NE(softRtf.find("\\cf1 a"), std::string::npos);

        EXPECT_EQ(readFile(softFolder + "/genome(KSL 08).grm"), readFile(upperFolder + "/genome(KSL 08).grm"));

        const std::string softBed = readFile(softFolder + "/genome_Tandems.bed");
        EXPECT_EQ(upper(softBed), upper(readFile(upperFolder + "/genome_Tandems.bed")));
        EXPECT_EQ(softBed.substr(0, c.header.empty() ? 7 : 5), c.header.empty() ? "genome\t" : "chrS\t");
    }
}

TEST(SoftMaskCli, WithoutTheSwitchLowerCaseLettersAreInvalidAsBefore) {
    const std::string letters = softMaskedLetters(6000, 99);
    TempDir dir;
    writeFile(dir.file("genome.fasta"), ">chrS\n" + letters + "\n");
    writeFile(dir.file("genome"), letters);

    // The headered reader copies them; the search reports each one.
    const auto headered = runTandemscan({"-partlen", "1500", "genome.fasta"}, dir.path().string());
    EXPECT_EQ(headered.exitStatus, 0);
    std::size_t messages = 0;
    for (std::size_t at = headered.standardOutput.find("\n\tInvalid letter (in: data string)");
         at != std::string::npos; at = headered.standardOutput.find("\n\tInvalid letter (in: data string)", at + 1))
        ++messages;
    EXPECT_EQ(messages, lowerCaseCount(letters));

    // The letter reader stops at the first.
    const std::size_t first = static_cast<std::size_t>(
        std::find_if(letters.begin(), letters.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); }) -
        letters.begin());
    const auto letterFile = runTandemscan({"genome"}, dir.path().string());
    EXPECT_EQ(letterFile.exitStatus, 0);
    EXPECT_EQ(letterFile.standardOutput.rfind(std::string("\nReading file (genome)...\n\tInvalid letter (in: data string)") +
                                                  letters[first] + "!. End",
                                              0),
              0u)
        << letterFile.standardOutput;
}

// One line per record of the listing (listingLetters()): first start, last start + length,
// the unit's letters (or its length + "bp" above 20), copies as the score,
// and the copy identity, counted by hand from the letters: ACG/ACG 3 of 3;
// TTAGCA and the TTAGCA after it 6 of 6; the 40-letter copies agree at 21
// of 40 and the 34-letter ones at 14 of 34 (the "a" at 242, invalid
// without -softmask, agrees with nothing); TTaGCA and TTAGCA after it 5 of 6.
std::string listingBed(const std::string& chrom) {
    return chrom + "\t100\t106\tACG\t2\t.\t3\t2\t100.0\n" +
           chrom + "\t200\t206\tTTAGCA\t1\t.\t6\t1\t100.0\n" +
           chrom + "\t201\t281\t40bp\t2\t.\t40\t2\t52.5\n" +
           chrom + "\t206\t274\t34bp\t2\t.\t34\t2\t41.1\n" +
           chrom + "\t240\t246\tTTaGCA\t1\t.\t6\t1\t83.3\n";
}

TEST(BedCli, WholeFileOfASmallInput) {
    TempDir dir;
    writeFile(dir.file("listing.fasta"), "> chrL\tplanted repeats\n" + listingLetters() + "\n");
    const auto run = runTandemscan({"-notxt", "-bed", "listing.fasta"}, dir.path().string());
    EXPECT_EQ(run.exitStatus, 0) << run.standardOutput;
    EXPECT_EQ(readFile(dir.file("listing_Tandems.bed")), listingBed("chrL"));
    EXPECT_FALSE(fileExists(dir.file("listing_Tandems.txt")));

    // A letter file is named after its file; a blank would split the column.
    writeFile(dir.file("run 1.seq"), "ACGACGACGACGACG");
    const auto letters = runTandemscan({"-bed", "run 1.seq"}, dir.path().string());
    EXPECT_EQ(letters.exitStatus, 0);
    EXPECT_EQ(readFile(dir.file("run 1_Tandems.bed")), "run_1\t0\t6\tACG\t2\t.\t3\t2\t100.0\n");
    EXPECT_EQ(readFile(dir.file("run 1_Tandems.txt")),
              testsupport::crlf("  sequence    repeat\n postition    length   sequence\n   -------\n"
                                "         0         3   ACG\n         3         3   ACG"));

    // Without the switch there is no BED report.
    TempDir plain;
    writeFile(plain.file("listing.fasta"), ">chrL\n" + listingLetters() + "\n");
    EXPECT_EQ(runTandemscan({"listing.fasta"}, plain.path().string()).exitStatus, 0);
    EXPECT_FALSE(fileExists(plain.file("listing_Tandems.bed")));
}

TEST(BedCli, CompressedSoftMaskedLetterFileIsNamedWithoutItsGz) {
    TempDir dir;
    writeFile(dir.file("run 2.seq.gz"), testsupport::gzipMember("acgACGACGacgacg"));
    const auto run = runTandemscan({"-softmask", "-bed", "run 2.seq.gz"}, dir.path().string());
    EXPECT_EQ(run.exitStatus, 0) << run.standardOutput;
    EXPECT_EQ(readFile(dir.file("run 2_Tandems.bed")), "run_2\t0\t6\tacg\t2\t.\t3\t2\t100.0\n");
}

TEST(BedCli, FailuresAsForTheOtherReports) {
    TempDir dir;
    writeFile(dir.file("listing.fasta"), ">chrL\n" + listingLetters() + "\n");

    // A folder in the way: announced, the text report still whole, status 1.
    std::filesystem::create_directory(dir.path() / "listing_Tandems.bed");
    const auto blocked = runTandemscan({"-bed", "listing.fasta"}, dir.path().string());
    EXPECT_EQ(blocked.exitStatus, 1);
    EXPECT_NE(blocked.standardOutput.find("\n\tCalculating, please wait...\nError opening output file: "
                                          "listing_Tandems.bed"),
              std::string::npos)
        << blocked.standardOutput;
    TempDir plain;
    writeFile(plain.file("listing.fasta"), ">chrL\n" + listingLetters() + "\n");
    ASSERT_EQ(runTandemscan({"listing.fasta"}, plain.path().string()).exitStatus, 0);
    EXPECT_EQ(readFile(dir.file("listing_Tandems.txt")), readFile(plain.file("listing_Tandems.txt")));
    std::filesystem::remove(dir.path() / "listing_Tandems.bed");

    // A file that cannot grow past 100 bytes: the 135 bytes of the BED lines do not fit.
    const auto full = testsupport::runTandemscanLimited({"-notxt", "-bed", "listing.fasta"}, dir.path().string(),
                                                        {.fileSizeBytes = 100});
    EXPECT_EQ(full.exitStatus, 1);
    EXPECT_NE(full.standardOutput.find("\nError writing file: listing_Tandems.bed\t\t...end!"), std::string::npos)
        << full.standardOutput;

    // An input that cannot be read leaves no BED report.
    const auto missing = runTandemscan({"-bed", "missing.fasta"}, dir.path().string());
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_FALSE(fileExists(dir.file("missing_Tandems.bed")));
}

// Runs a command and collects its standard output; -1 as the status when it
// could not be run.
struct ToolResult {
    int status = -1;
    std::string output;
};

ToolResult runTool(const std::string& command) {
    ToolResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(BedCli, BedtoolsReadsTheReport) {
    if (runTool("command -v bedtools >/dev/null 2>&1").status != 0) {
        GTEST_SKIP() << "bedtools is not installed (scripts/ensure-tools --sanitizers installs it)";
    }
    TempDir dir;
    // Two records, split into two record files and reported each on its own.
    writeFile(dir.file("two.fa"), ">chrB second\n" + listingLetters() + "\n>chrA first\n" + listingLetters() + "\n");
    const auto run = runTandemscan({"-bed", "two.fa"}, dir.path().string());
    ASSERT_EQ(run.exitStatus, 0) << run.standardOutput;
    writeFile(dir.file("all.bed"), readFile(dir.file("chrB_Tandems.bed")) + readFile(dir.file("chrA_Tandems.bed")));

    const std::string folder = std::string(1, '\'') + dir.path().string() + "/";
    const ToolResult sorted = runTool("bedtools sort -i " + folder + "all.bed' 2>&1");
    EXPECT_EQ(sorted.status, 0) << sorted.output;
    EXPECT_EQ(sorted.output, listingBed("chrA") + listingBed("chrB"));
    writeFile(dir.file("sorted.bed"), sorted.output);

    // The intervals from 200 on overlap: one merged interval 200..281.
    const ToolResult merged = runTool("bedtools merge -i " + folder + "sorted.bed' 2>&1");
    EXPECT_EQ(merged.status, 0) << merged.output;
    EXPECT_EQ(merged.output, "chrA\t100\t106\nchrA\t200\t281\nchrB\t100\t106\nchrB\t200\t281\n");

    // The ninth column is read as a number: the lowest identity of each merged interval.
    const ToolResult lowest = runTool("bedtools merge -c 9 -o min -i " + folder + "sorted.bed' 2>&1");
    EXPECT_EQ(lowest.status, 0) << lowest.output;
    EXPECT_EQ(lowest.output,
              "chrA\t100\t106\t100\nchrA\t200\t281\t41.1\nchrB\t100\t106\t100\nchrB\t200\t281\t41.1\n");
}

TEST(ProgressCli, NoProgressOnStandardErrorWhenItIsNoTerminal) {
    TempDir dir;
    // Many parts on several workers, soft-masked letters and a BED report:
    // whatever the run's length, standard error gets no progress line, only
    // the summary at the end, and with "-quiet" nothing at all.
    writeFile(dir.file("long.fasta"), ">long\n" + softMaskedLetters(2'000'000, 5) + "\n");
    std::string errors = "not read";
    const auto told = testsupport::runTandemscanCapturingErrors(
        {"-softmask", "-bed", "-partlen", "20000", "-threads", "2", "long.fasta"}, dir.path().string(), errors);
    EXPECT_EQ(told.exitStatus, 0);
    EXPECT_TRUE(errors.starts_with("tandemscan: long.fasta: 2000000 letters, ")) << errors;
    EXPECT_TRUE(errors.ends_with("\ntandemscan: written: long_Tandems.txt, long_Tandems.bed\n")) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
    EXPECT_EQ(errors.find('\r'), std::string::npos);

    errors = "not read";
    const auto run = testsupport::runTandemscanCapturingErrors(
        {"-softmask", "-bed", "-partlen", "20000", "-threads", "2", "-quiet", "long.fasta"}, dir.path().string(),
        errors);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(run.standardOutput.find('\r'), std::string::npos);
    EXPECT_EQ(readFile(dir.file("long_Tandems.bed")).find('\r'), std::string::npos);
}

}  // namespace
