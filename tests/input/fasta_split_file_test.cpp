/*
 * Runs splitFastaFile end to end on real files in a temporary directory. Each test writes an
 * input, runs the split with a string stream as its console, then checks three things: the exact
 * console text, the FastaSplit result (failed, count, recordPath, recordWritten), and the files
 * left on disk. Record files are named from each header's identifier plus ".fasta" inside the
 * given directory. Expected contents go through crlf, because the split writes CR LF line ends. An
 * error opening, creating or finishing a file sets failed, and later records are still written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "input/fasta_split.h"
#include "support/test_support.h"

namespace {

using testsupport::crlf;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

// Matched byte for byte, so it must stay exactly as the split prints it. Every expected console
// text starts with it, and a run that reaches the end adds "\t...end!\n".
const std::string kSplitMessages = "\nCheckig file size...\n\nSpliting to fasta files..";

TEST(SplitFastaFile, ThreeRecordsGoNextToTheInputInOrder) {
    TempDir dir;
    // The trailing "/" is needed because the split joins the directory directly to the file name,
    // as the expected directory + "NC_000001.10.fasta" shows.
    const std::string directory = dir.path().string() + "/";
    // The last record has no final line end, yet its expected file below still ends with one.
    writeFile(dir.file("in.fa"),
              ">gi|1|ref|NC_000001.10|\nACGT\nAC\n>gi|2|ref|NC_000002.11|\nGGGG\n"
              ">gi|3|ref|NC_000003.11|\nTTTT\nCC");
    std::ostringstream console;
    const FastaSplit split = splitFastaFile(dir.file("in.fa"), directory, console);

    EXPECT_EQ(console.str(), kSplitMessages + "\t...end!\n");
    EXPECT_FALSE(split.failed);
    ASSERT_EQ(split.count, 3u);
    // With the "gi|n|ref|ID|" form, the field after the third "|" names the file, not the first
    // word.
    EXPECT_EQ(split.recordPath(0), directory + "NC_000001.10.fasta");
    EXPECT_EQ(split.recordPath(1), directory + "NC_000002.11.fasta");
    EXPECT_EQ(split.recordPath(2), directory + "NC_000003.11.fasta");
    // Index 3 is one past count, so recordPath answers with this fixed text instead of a path.
    EXPECT_EQ(split.recordPath(3), "invalid num of file");
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(split.recordWritten(i));
    EXPECT_EQ(readFile(split.recordPath(0)), crlf(">gi|1|ref|NC_000001.10|\nACGT\nAC\n"));
    EXPECT_EQ(readFile(split.recordPath(1)), crlf(">gi|2|ref|NC_000002.11|\nGGGG\n"));
    EXPECT_EQ(readFile(split.recordPath(2)), crlf(">gi|3|ref|NC_000003.11|\nTTTT\nCC\n"));
}

TEST(SplitFastaFile, OneRecordWithCrLfInput) {
    TempDir dir;
    const std::string directory = dir.path().string() + "/";
    // This input already uses CR LF; the expected file equals it exactly, so no CR is doubled. The
    // name comes from the first word only.
    writeFile(dir.file("one.fa"), ">chr7 some text\r\nACGT\r\nGG\r\n");
    std::ostringstream console;
    const FastaSplit split = splitFastaFile(dir.file("one.fa"), directory, console);
    ASSERT_EQ(split.count, 1u);
    EXPECT_EQ(split.recordPath(0), directory + "chr7.fasta");
    EXPECT_EQ(split.recordPath(1), "invalid num of file");
    EXPECT_EQ(readFile(split.recordPath(0)), ">chr7 some text\r\nACGT\r\nGG\r\n");
}

TEST(SplitFastaFile, NoHeaderMeansNoRecord) {
    struct Case {
        std::string input;
        std::string console;
    };
    // Empty input prints no skip message. Input with lines but no header counts all of them, the
    // blank one included: 3 here.
    const Case cases[] = {
        {"", kSplitMessages + "\t...end!\n"},
        {"ACGT\n\nGG\n", kSplitMessages + "\n\tSkipped lines before the first header: 3\t...end!\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir.file("in.fa"), c.input);
        std::ostringstream console;
        const FastaSplit split = splitFastaFile(dir.file("in.fa"), dir.path().string() + "/", console);
        EXPECT_EQ(split.count, 0u);
        EXPECT_FALSE(split.failed);
        EXPECT_EQ(split.recordPath(0), "invalid num of file");
        EXPECT_EQ(console.str(), c.console);
        // Only the input remains, so no record file and no leftover file is made when there is no
        // header.
        EXPECT_EQ(testsupport::entriesOf(dir.path()), std::set<std::string>{"in.fa"});
    }
}

TEST(SplitFastaFile, SameIdentifierTwiceKeepsBothRecords) {
    TempDir dir;
    const std::string directory = dir.path().string() + "/";
    // "note" is skipped and does not count toward record numbers. Two headers share chr1, and a
    // third is literally chr1_2, so the registry must keep all names apart. "../x" checks that a
    // path separator cannot lead out of the directory.
    writeFile(dir.file("in.fa"), "note\n>chr1 first\nAA\n>chr1 second\nCC\n>chr1_2\nGG\n>../x\nTT\n");
    std::ostringstream console;
    const FastaSplit split = splitFastaFile(dir.file("in.fa"), directory, console);
    EXPECT_EQ(console.str(), kSplitMessages + "\n\tSkipped lines before the first header: 1\t...end!\n");
    ASSERT_EQ(split.count, 4u);
    EXPECT_EQ(split.recordPath(0), directory + "chr1.fasta");
    EXPECT_EQ(split.recordPath(1), directory + "chr1_2.fasta");
    // Record 3's own identifier chr1_2 already went to record 2, so its record number 3 is
    // appended.
    EXPECT_EQ(split.recordPath(2), directory + "chr1_2_3.fasta");
    EXPECT_EQ(split.recordPath(3), directory + ".._x.fasta");
    EXPECT_EQ(readFile(split.recordPath(0)), crlf(">chr1 first\nAA\n"));
    EXPECT_EQ(readFile(split.recordPath(1)), crlf(">chr1 second\nCC\n"));
    EXPECT_EQ(readFile(split.recordPath(2)), crlf(">chr1_2\nGG\n"));
    EXPECT_EQ(readFile(split.recordPath(3)), crlf(">../x\nTT\n"));
    EXPECT_EQ(testsupport::entriesOf(dir.path()), (std::set<std::string>{"in.fa", "chr1.fasta", "chr1_2.fasta", "chr1_2_3.fasta",
                                                   ".._x.fasta"}));
}

TEST(SplitFastaFile, InputThatCannotBeOpened) {
    TempDir dir;
    // A missing file and a directory both fail to open. The size check line is replaced by the
    // open error, and the split line still follows.
    for (const std::string& input : {dir.file("missing.fa"), dir.path().string()}) {
        std::ostringstream console;
        const FastaSplit split = splitFastaFile(input, dir.path().string() + "/", console);
        EXPECT_EQ(console.str(), "\nError opening input file\n\nSpliting to fasta files..\t...end!\n");
        EXPECT_TRUE(split.failed);
        EXPECT_EQ(split.count, 0u);
    }
}

TEST(SplitFastaFile, RecordFileThatCannotBeCreatedIsReportedAndSkipped) {
    TempDir dir;
    const std::string directory = dir.path().string() + "/";
    // A folder in the way of the first record's file; a stale file of that
    // name must never be taken for the record.
    std::filesystem::create_directory(dir.file("r1.fasta"));
    writeFile(dir.file("in.fa"), ">r1\nAA\n>r2\nCC\n");
    std::ostringstream console;
    const FastaSplit split = splitFastaFile(dir.file("in.fa"), directory, console);
    EXPECT_EQ(console.str(),
              kSplitMessages + "\nError opening output file: " + directory + "r1.fasta" + "\t...end!\n");
    // failed reports that some record went wrong, while count still covers both records.
    EXPECT_TRUE(split.failed);
    ASSERT_EQ(split.count, 2u);
    EXPECT_FALSE(split.recordWritten(0));
    EXPECT_TRUE(split.recordWritten(1));
    EXPECT_EQ(readFile(split.recordPath(1)), crlf(">r2\nCC\n"));
}

TEST(SplitFastaFile, RecordFileThatCannotBeCompletelyWritten) {
    TempDir dir;
    // The first record is larger than a file may grow: its write fails when
    // the file is closed, as on a full disk, and leaves no file behind.
    writeFile(dir.file("in.fa"), ">r1\n" + std::string(100, 'A') + "\n>r2\nCC\n");
    std::ostringstream console;
    FastaSplit split;
    {
        // The limit holds only inside this block, so the checks below run without it.
        testsupport::FileSizeLimit limit(50);
        split = splitFastaFile(dir.file("in.fa"), dir.path().string() + "/", console);
    }
    EXPECT_FALSE(fileExists(dir.file("r1.fasta")));
    // "writing", not "opening": the file could be created, and only finishing it failed.
    EXPECT_EQ(console.str(), kSplitMessages + "\nError writing file: " + dir.file("r1.fasta") + "\t...end!\n");
    EXPECT_TRUE(split.failed);
    EXPECT_FALSE(split.recordWritten(0));
    // The second record fits under the limit and is still written after the first one failed.
    EXPECT_TRUE(split.recordWritten(1));
}

}  // namespace
