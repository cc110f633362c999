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

// The bytes of a file handed over as they are written, in pieces of any
// size, give what reading the file gives: letters, header, further headers,
// console and status, also past the letter limit. The reference is
// readHeaderedSequence on the same bytes in a file.
TEST(SequenceReaders, BytesHandedOverGiveWhatTheFileGives) {
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t maxLetters;
    } cases[] = {
        {"CR LF lines", ">rec1 first\r\nACGTN\r\nacgt\r\n", 100},
        {"LF lines, no line end at the end", ">r\nACG\nTTA", 100},
        {"a lone CR is a letter, a last CR kept", ">r\nAC\rGT\r\nA\r", 100},
        {"a header and nothing else", ">only a header", 100},
        {"nothing", "", 100},
        {"a further header", ">a\nAC\n>b\nGT\n", 100},
        {"exactly the letter limit", ">r\nACGTA\nCGTAC\n", 10},
        {"one letter past the limit", ">r\nACGTA\nCGTACG\n", 10},
        {"far past the limit", ">r\n" + std::string(5000, 'A') + "\n", 10},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file("rec.fasta");
        writeFile(path, c.bytes);
        LoadOptions options;
        options.maxLetters = c.maxLetters;
        SequenceData fromFile;
        std::ostringstream fileConsole;
        const LoadStatus fileStatus = readHeaderedSequence(path, fromFile, fileConsole, options);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
            std::uint64_t told = 0;
            options.onLetters = [&told](const char*, std::uint64_t letters) {
                EXPECT_GE(letters, told);
                told = letters;
            };
            HeaderedBytesLoader loader(c.bytes.size(), options);
            ASSERT_TRUE(loader.ready());
            for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
                loader.feed(std::string_view(c.bytes).substr(at, piece));
            }
            SequenceData fromBytes;
            std::ostringstream bytesConsole;
            EXPECT_EQ(loader.finish(path, fromBytes, bytesConsole), fileStatus) << c.name;
            EXPECT_EQ(bytesConsole.str(), fileConsole.str()) << c.name;
            EXPECT_EQ(fromBytes.header, fromFile.header) << c.name;
            EXPECT_EQ(fromBytes.moreRecords, fromFile.moreRecords) << c.name;
            EXPECT_EQ(fromBytes.letters(), fromFile.letters()) << c.name << ", pieces of " << piece;
            if (fileStatus == LoadStatus::Loaded) {
                // A CR that ends the file is known to be a letter only at its end.
                EXPECT_LE(told, fromFile.length) << c.name;
                EXPECT_GE(told + 1, fromFile.length) << c.name;
                EXPECT_EQ(fromBytes.text[fromBytes.length], '\0') << c.name;
            }
        }
    }
}

}  // namespace
