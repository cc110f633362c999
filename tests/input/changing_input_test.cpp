// An input read while another process changes it, and the longest sequence:
// what was read is used only when it is the file, and no load grows past
// the letter limit, whatever the input's kind.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "input/fasta_split.h"
#include "input/file_source.h"
#include "input/sequence_readers.h"
#include "support/gzip_members.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::writeFile;

// Reads the whole source; the last result of read (0 at a sound end, -1 on
// an error).
long long readToEnd(FileSource& source) {
    char buffer[4096];
    long long got;
    while ((got = source.read(buffer, sizeof buffer)) > 0) {
    }
    return got;
}

TEST(ChangingInput, FileCutShortOrGrownWhileReadIsAReadError) {
    TempDir dir;
    const std::string path = dir.file("seq.fasta");
    const std::string content(100000, 'A');
    {
        writeFile(path, content);
        FileSource source;
        ASSERT_TRUE(source.open(path));
        fs::resize_file(path, 5000);  // truncated by another process
        EXPECT_EQ(readToEnd(source), -1);
        EXPECT_EQ(source.error(), ESTALE);
    }
    {
        writeFile(path, content);
        FileSource source;
        ASSERT_TRUE(source.open(path));
        fs::resize_file(path, content.size() + 10);  // grown while read
        EXPECT_EQ(readToEnd(source), -1);
        EXPECT_EQ(source.error(), ESTALE);
    }
    {
        writeFile(path, content);
        FileSource source;
        ASSERT_TRUE(source.open(path));
        EXPECT_EQ(readToEnd(source), 0);  // left alone: a sound end
        EXPECT_EQ(source.error(), 0);
    }
}

TEST(ChangingInput, RecordBeingWrittenWhenTheInputIsCutIsNotLeftBehind) {
    // The input is cut as soon as the first record file is begun: the
    // split's next read ends before the measured size.
    TempDir dir;
    const std::string input = dir.file("in.fa");
    writeFile(input, ">first\n" + std::string(48 << 20, 'C') + "\n>second\nAAAA\n");
    testsupport::CutOnFirstCreate cut(dir.path(), input, 20);
    std::ostringstream console;
    const FastaSplit split = splitFastaFile(input, dir.path().string() + "/", console);
    cut.finish();

    EXPECT_TRUE(split.failed);
    EXPECT_FALSE(split.recordWritten(0));
    EXPECT_NE(console.str().find("\nError reading input file: " + input), std::string::npos) << console.str();
    EXPECT_FALSE(fs::exists(dir.file("first.fasta")));
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".tandemscan-")) << entry.path();
    }
}

TEST(LetterLimit, EveryKindOfInputStopsAtTheLongestSequence) {
    using Reader = LoadStatus (*)(const std::string&, SequenceData&, std::ostream&, const LoadOptions&);
    TempDir dir;
    const std::string letters(150, 'G');
    const std::string headered = ">h\n" + letters + "\n";
    const struct {
        const char* name;
        std::string content;
        Reader reader;
    } cases[] = {
        {"plain.fasta", headered, readHeaderedSequence},
        {"plain", letters, readLetterSequence},
        {"member.fasta", testsupport::gzipMember(headered), readHeaderedSequence},
        {"members.fasta", testsupport::gzipMember(">h\n" + letters.substr(0, 80)) +
                              testsupport::gzipMember(letters.substr(80) + "\n"),
         readHeaderedSequence},
        {"blocks", testsupport::blockGzip(letters, 40), readLetterSequence},
    };
    for (const auto& c : cases) {
        writeFile(dir.file(c.name), c.content);
        for (const unsigned threads : {1u, 4u}) {
            // parallelFrom 0: even this small plain file is read on threads.
            const LoadOptions options{.threads = threads, .parallelFrom = 0, .maxLetters = 100};
            std::ostringstream console;
            SequenceData sequence;
            EXPECT_EQ(c.reader(dir.file(c.name), sequence, console, options), LoadStatus::TooLong) << c.name;
            EXPECT_EQ(sequence.length, 0u);
            EXPECT_NE(console.str().find("\nError: sequence too long: " + dir.file(c.name)), std::string::npos)
                << c.name << ": " << console.str();

            // The longest sequence itself is taken.
            const LoadOptions roomy{.threads = threads, .parallelFrom = 0, .maxLetters = 150};
            SequenceData whole;
            EXPECT_EQ(c.reader(dir.file(c.name), whole, console, roomy), LoadStatus::Loaded) << c.name;
            EXPECT_EQ(whole.letters(), letters) << c.name;
        }
    }
}

}  // namespace
