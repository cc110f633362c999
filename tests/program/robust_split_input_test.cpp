// Hostile and oversized ".fa" inputs run through the program: record files
// stay inside the input's folder under safe, distinct names, hold their
// records whole, and every record is analysed.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

using testsupport::crlf;
using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::entriesOf;
using testsupport::writeFile;

namespace {

// True when `name` is the input, one of the record files or a report of one.
bool isExpectedEntry(const std::string& name, const std::vector<std::string>& stems) {
    if (name == "in.fa") return true;
    for (const std::string& stem : stems) {
        if (name == stem + ".fasta" || name == stem + "_Tandems.txt") return true;
    }
    return false;
}

TEST(RobustSplitInput, HostileHeadersNameFilesInsideTheInputFolder) {
    struct Record {
        std::string headerLine;  // as in the input, without its line end
        std::string stem;        // file name stem, by the naming rule
    };
    // Stems by hand: "|" field or first word; every unsafe byte to "_"; empty,
    // "." and ".." to "record" + number; a taken name gets "_" + number.
    const std::vector<Record> records = {
        {">../evil", ".._evil"},
        {">/etc/passwd x", "_etc_passwd"},
        {">a\\b", "a_b"},
        {">C:\\Windows\\x:y", "C__Windows_x_y"},
        {">\x01\x1b[2J\x7f", "___2J_"},
        {">..", "record6"},
        {">gi|1|ref|../../x|", ".._.._x"},
        {">a\rb", "a_b_8"},
        {std::string(">x\0y", 4), "x_y"},
        {"> ", "record10"},
        {">.", "record11"},
        {">gi|2|ref|/|", "_"},
        {">..\\..\\evil", ".._.._evil"},
    };
    std::string input;
    for (const Record& r : records) input += r.headerLine + "\nACGTACGTAC\n";

    TempDir dir;
    std::filesystem::create_directory(dir.path() / "data");
    writeFile(dir.file("data/in.fa"), input);
    const auto result = runTandemscan({"data/in.fa"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;

    std::vector<std::string> stems;
    for (const Record& r : records) {
        stems.push_back(r.stem);
        const std::string path = "data/" + r.stem + ".fasta";
        EXPECT_EQ(readFile(dir.file(path)), r.headerLine + "\r\n" + crlf("ACGTACGTAC\n")) << path;
        EXPECT_NE(result.standardOutput.find("\nReading file (" + path + ")...End"), std::string::npos) << path;
    }
    // Nothing outside the input's folder, nothing unexpected inside it.
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"data"});
    for (const std::string& name : entriesOf(dir.path() / "data")) {
        EXPECT_TRUE(isExpectedEntry(name, stems)) << name;
    }
}

TEST(RobustSplitInput, TenThousandRecordsOfTheSameNameEachGetTheirOwnFile) {
#ifdef TANDEMSCAN_SANITIZED
    // Under the sanitizers every job's fresh buffers cost milliseconds; a
    // fifth of the records takes the same paths in a fifth of the time.
    constexpr int kRecords = 2000;
#else
    constexpr int kRecords = 10000;
#endif
    // Record k (from 1) holds 10 letters that spell k in the letters A, C, G, T.
    auto lettersOf = [](int k) {
        std::string letters;
        for (int i = 0; i < 10; ++i, k /= 4) letters += "ACGT"[k % 4];
        return letters;
    };
    std::string input;
    for (int k = 1; k <= kRecords; ++k) input += ">seq\n" + lettersOf(k) + "\n";

    TempDir dir;
    writeFile(dir.file("in.fa"), input);
    const auto result = runTandemscan({"in.fa"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0);

    // The first keeps the identifier; record k after it is seq_k.
    EXPECT_EQ(readFile(dir.file("seq.fasta")), crlf(">seq\n" + lettersOf(1) + "\n"));
    for (int k = 2; k <= kRecords; ++k) {
        const std::string name = "seq_" + std::to_string(k) + ".fasta";
        ASSERT_EQ(readFile(dir.file(name)), crlf(">seq\n" + lettersOf(k) + "\n")) << name;
    }
    // Nothing more: one record file and one report per record.
    std::size_t recordFiles = 0;
    std::size_t reports = 0;
    for (const std::string& name : entriesOf(dir.path())) {
        recordFiles += name.ends_with(".fasta");
        reports += name.ends_with("_Tandems.txt");
    }
    EXPECT_EQ(recordFiles, static_cast<std::size_t>(kRecords));
    EXPECT_EQ(reports, static_cast<std::size_t>(kRecords));
    const std::string last = "seq_" + std::to_string(kRecords) + ".fasta";
    EXPECT_NE(result.standardOutput.find("\nReading file (" + last + ")...End"), std::string::npos);
}

TEST(RobustSplitInput, HeaderOf100000CharactersIsKeptWholeInItsRecordFile) {
    const std::string header = ">" + std::string(99999, 'h');
    const std::string input = header + "\nACGTACGT\nTTTT\n>short\nGGGG\n";
    TempDir dir;
    writeFile(dir.file("in.fa"), input);
    const auto result = runTandemscan({"in.fa"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0);

    // The identifier is cut to 200 characters; the file keeps the whole line.
    const std::string name = std::string(200, 'h') + ".fasta";
    EXPECT_EQ(readFile(dir.file(name)), header + "\r\n" + crlf("ACGTACGT\nTTTT\n"));
    EXPECT_EQ(readFile(dir.file("short.fasta")), crlf(">short\nGGGG\n"));
    EXPECT_NE(result.standardOutput.find("\nReading file (" + name + ")...End"), std::string::npos);
    EXPECT_NE(result.standardOutput.find("\nReading file (short.fasta)...End"), std::string::npos);
}

}  // namespace
