// The readers on real files: messages, the NUL after the text, failures.
#include <gtest/gtest.h>

#include <sstream>

#include "input/sequence_readers.h"
#include "support/test_support.h"

using testsupport::TempDir;
using testsupport::writeFile;

namespace {

TEST(SequenceReaders, HeaderedFileIsReadWithProgressLine) {
    TempDir dir;
    const std::string path = dir.file("seq.fasta");
    writeFile(path, ">chr1 test\r\nACGTN\r\nacgt\r\n");
    SequenceData sequence;
    std::ostringstream console;
    EXPECT_EQ(readHeaderedSequence(path, sequence, console), LoadStatus::Loaded);
    EXPECT_EQ(console.str(), "\nReading file (" + path + ")...End");
    EXPECT_EQ(sequence.header, ">chr1 test");
    ASSERT_EQ(sequence.length, 9u);
    EXPECT_EQ(std::string(sequence.text.get()), "ACGTNacgt");
}

TEST(SequenceReaders, EmptyHeaderedFileHoldsOnlyTheNul) {
    TempDir dir;
    const std::string path = dir.file("empty.txt");
    writeFile(path, "");
    SequenceData sequence;
    std::ostringstream console;
    EXPECT_EQ(readHeaderedSequence(path, sequence, console), LoadStatus::Loaded);
    EXPECT_EQ(sequence.header, "");
    EXPECT_EQ(sequence.length, 0u);
    ASSERT_NE(sequence.text, nullptr);
    EXPECT_EQ(sequence.text[0], '\0');
}

TEST(SequenceReaders, LetterFileReportsTheInvalidLetter) {
    TempDir dir;
    const std::string path = dir.file("seq.dat");
    writeFile(path, "ACxGT");
    SequenceData sequence;
    std::ostringstream console;
    EXPECT_EQ(readLetterSequence(path, sequence, console), LoadStatus::Loaded);
    EXPECT_EQ(console.str(), "\nReading file (" + path + ")...\n\tInvalid letter (in: data string)x!. End");
    EXPECT_EQ(sequence.length, 2u);
    EXPECT_EQ(std::string(sequence.text.get()), "AC");
}

TEST(SequenceReaders, LongSingleLineIsReadWhole) {
    TempDir dir;
    const std::string path = dir.file("long.fasta");
    const std::string letters(3'000'000, 'C');
    writeFile(path, ">h\n" + letters + "\n");
    SequenceData sequence;
    std::ostringstream console;
    ASSERT_EQ(readHeaderedSequence(path, sequence, console), LoadStatus::Loaded);
    EXPECT_EQ(sequence.length, letters.size());
    EXPECT_EQ(sequence.text[letters.size()], '\0');
}

TEST(SequenceReaders, MissingFileAndFolderCannotBeOpened) {
    TempDir dir;
    for (const std::string& path : {dir.file("missing.fasta"), dir.path().string()}) {
        for (auto reader : {&readHeaderedSequence, &readLetterSequence}) {
            SequenceData sequence;
            std::ostringstream console;
            EXPECT_EQ(reader(path, sequence, console, {}), LoadStatus::OpenFailed) << path;
            EXPECT_EQ(console.str(), "\nError opening input file: " + path);
            EXPECT_EQ(sequence.text, nullptr);
            EXPECT_EQ(sequence.length, 0u);
        }
    }
}

}  // namespace
