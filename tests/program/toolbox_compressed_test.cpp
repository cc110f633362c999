// Compressed inputs run through the program: the same console lines and the
// same files as their uncompressed forms, and a damaged file refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/gzip_members.h"
#include "support/test_support.h"

using testsupport::blockGzip;
using testsupport::gzipMember;
using testsupport::maskDurations;
using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Every file in `dir` but `input`, name -> bytes.
std::map<std::string, std::string> outputsIn(const TempDir& dir, const std::string& input) {
    // The files are collected into a std::map, so their names come out sorted and expectSameRun
    // can compare the two name lists in order. The input itself is skipped, because its bytes
    // differ between the compressed and plain forms.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name != input) files[name] = readFile(entry.path().string());
    }
    return files;
}

// One run reduced to what is compared across input forms: the exit status, the masked console, and
// every file left beside the input.
struct RunResult {
    int exitStatus;
    std::string console;  // input name replaced by "INPUT", the time by "Duration: T sec"
    std::map<std::string, std::string> outputs;
};

// Runs the program on `bytes` saved as `name` in a fresh folder.
RunResult runOn(const std::string& name, const std::string& bytes, const std::vector<std::string>& switches) {
    // Each run gets a fresh folder, so files from another run never count among this run's
    // outputs.
    TempDir dir;
    writeFile(dir.file(name), bytes);
    std::vector<std::string> arguments = switches;
    arguments.push_back(name);
    const auto result = runTandemscan(arguments, dir.path().string());
    std::string console = maskDurations(result.standardOutput);
    // Every occurrence of the input name is masked, so runs on chr1.fasta and chr1.fasta.gz print
    // the same console. The search restarts from the beginning each time, and it ends because none
    // of the names used here contains INPUT.
    for (std::size_t at; (at = console.find(name)) != std::string::npos;) console.replace(at, name.size(), "INPUT");
    return {result.exitStatus, console, outputsIn(dir, name)};
}

// A headered sequence with a few tandem repeats among random letters.
std::string sampleFasta(const std::string& header, std::size_t lines) {
    std::string text = header + "\n";
    // The fixed starting state makes the letters the same on every call, so the plain and
    // compressed forms of a sample hold identical text.
    unsigned state = 99;
    std::string line;
    for (std::size_t i = 0; i < lines; ++i) {
        line.clear();
        if (i % 7 == 3) {
            for (int j = 0; j < 10; ++j) line += "CAGGT";
        } else {
            for (int j = 0; j < 50; ++j) {
                state = state * 1103515245u + 12345u;
                line += "ACGT"[(state >> 16) % 4];
            }
        }
        text += line + "\n";
    }
    return text;
}

void expectSameRun(const RunResult& compressed, const RunResult& plain, const std::string& what) {
    EXPECT_EQ(compressed.exitStatus, 0) << what;
    EXPECT_EQ(compressed.exitStatus, plain.exitStatus) << what;
    EXPECT_EQ(compressed.console, plain.console) << what;
    std::vector<std::string> compressedNames, plainNames;
    for (const auto& entry : compressed.outputs) compressedNames.push_back(entry.first);
    for (const auto& entry : plain.outputs) plainNames.push_back(entry.first);
    // The test stops here when the file sets differ, because the loop below calls at() with each
    // plain name and would throw on a name the compressed run lacks.
    ASSERT_EQ(compressedNames, plainNames) << what;
    // Compared whole, reported by name (the files are too long to show).
    for (const auto& [name, bytes] : plain.outputs) EXPECT_TRUE(compressed.outputs.at(name) == bytes) << what << ": " << name;
}

TEST(CompressedInput, HeaderedFileGivesWhatItsUncompressedFormGives) {
    const std::string fasta = sampleFasta(">chr1 sample", 400);
    const std::vector<std::string> switches = {"-rtf", "-grm"};
    const RunResult plain = runOn("chr1.fasta", fasta, switches);
    // rfind at position 0 only tests for a prefix: the console must begin with the reading line,
    // showing that the file was read as a single FASTA record.
    ASSERT_EQ(plain.console.rfind("\nReading file (INPUT)...End", 0), 0u) << plain.console;
    for (const char* name : {"chr1_Tandems.txt", "chr1_Tandems.rtf", "chr1(KSL 08).grm"}) {
        ASSERT_EQ(plain.outputs.count(name), 1u) << name;
    }
    ASSERT_NE(plain.outputs.at("chr1_Tandems.txt").find("CAGGT"), std::string::npos) << "the sample has repeats";
    expectSameRun(runOn("chr1.fasta.gz", gzipMember(fasta), switches), plain, "one member");
    expectSameRun(runOn("chr1.fasta.gz", blockGzip(fasta, 1000), switches), plain, "block-compressed");
    // The text is cut at its 5000th byte into two concatenated gzip members, which must read as
    // one continuous stream.
    expectSameRun(runOn("chr1.fasta.gz", gzipMember(fasta.substr(0, 5000)) + gzipMember(fasta.substr(5000)), switches),
                  plain, "two members");
}

TEST(CompressedInput, MultiRecordFileIsSplitIntoUncompressedRecordFiles) {
    const std::string records =
        sampleFasta(">gi|1|ref|NC_000001.10| first", 120) + sampleFasta(">chr2 second", 80) + sampleFasta(">chr3", 50);
    const RunResult plain = runOn("genome.fa", records, {});
    ASSERT_EQ(plain.exitStatus, 0);
    // A file of three records is split into one FASTA file per record, named from each header, and
    // each record gets its own report.
    ASSERT_EQ(plain.outputs.count("NC_000001.10.fasta"), 1u);
    ASSERT_EQ(plain.outputs.count("chr2.fasta"), 1u);
    ASSERT_EQ(plain.outputs.count("chr3.fasta"), 1u);
    ASSERT_EQ(plain.outputs.count("chr3_Tandems.txt"), 1u);
    expectSameRun(runOn("genome.fa.gz", gzipMember(records), {}), plain, "one member");
    expectSameRun(runOn("genome.fa.gz", blockGzip(records, 4096), {}), plain, "block-compressed");
}

TEST(CompressedInput, DamagedFileIsRefusedAndWritesNothing) {
    const std::string fasta = sampleFasta(">chr1", 300);
    const std::string member = gzipMember(fasta);
    // Dropping the last 20 bytes removes the 8-byte gzip trailer (CRC-32 and length) and 12 bytes
    // of compressed data, so decompression cannot complete.
    const std::string truncated = member.substr(0, member.size() - 20);
    // A name with a FASTA extension before .gz and a bare .gz name must both be refused in the
    // same way.
    for (const std::string name : {"chr1.fasta.gz", "seq.gz"}) {
        const RunResult run = runOn(name, truncated, {"-rtf", "-grm"});
        EXPECT_EQ(run.exitStatus, 1) << name;
        EXPECT_EQ(run.console.rfind("\nReading file (INPUT)...\nError reading compressed file: INPUT", 0), 0u)
            << run.console;
        // Even a refused run closes with the masked duration line.
        EXPECT_TRUE(run.console.ends_with("\n\n\tDuration: T sec\n\t")) << run.console;
        EXPECT_TRUE(run.outputs.empty()) << name;
    }
    // A multi-record file cut inside its only record: no record file stays.
    const RunResult split = runOn("genome.fa.gz", truncated, {});
    EXPECT_EQ(split.exitStatus, 1);
    // The split path prints its own steps before the error and closes with ...end!, and the exact
    // string pins down that order.
    EXPECT_EQ(split.console, "\nCheckig file size...\n\nSpliting to fasta files..\nError reading compressed file: INPUT"
                             "\t...end!\n\n\n\tDuration: T sec\n\t");
    EXPECT_TRUE(split.outputs.empty());
}

TEST(CompressedInput, UncompressedFileNamedGzIsReadByItsWholeNameAsBefore) {
    // Not compressed, so ".gz" is its extension and names the reports; its
    // content begins with a header line, so it is read as FASTA.
    const RunResult run = runOn("seq.fasta.gz", ">chr1\nACGT\n", {});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.console.rfind("\nReading file (INPUT)...End", 0), 0u) << run.console;
    // Because .gz is taken as the extension here, the report's base name is seq.fasta rather than
    // seq.
    EXPECT_EQ(run.outputs.count("seq.fasta_Tandems.txt"), 1u);
    // The report is the only file written, since no record files are split off this one-record
    // input.
    EXPECT_EQ(run.outputs.size(), 1u);
}

}  // namespace
