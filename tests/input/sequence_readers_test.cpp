// The readers on real files: messages, the NUL after the text, failures.
#include <gtest/gtest.h>

#include <sstream>

#include "input/sequence_readers.h"
#include "support/test_support.h"

using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// CR LF line ends are dropped and lower-case letters kept, so 5 + 4 = 9 letters follow the header.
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

// An empty file still loads and gets a buffer, with a NUL at index 0 and length 0.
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

// The run stops at x after two letters. The status is still Loaded, and the console names the
// invalid letter.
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

// A single line of three million letters is read whole, with a NUL straight after its last letter.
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
            // Default arguments do not pass through a function pointer, so the options are given
            // explicitly as {}.
            EXPECT_EQ(reader(path, sequence, console, {}), LoadStatus::OpenFailed) << path;
            EXPECT_EQ(console.str(), "\nError opening input file: " + path);
            EXPECT_EQ(sequence.text, nullptr);
            // A failed open leaves no buffer and a length of 0 for both readers and both paths.
            EXPECT_EQ(sequence.length, 0u);
        }
    }
}

// The bytes of a file handed over as they are written, in pieces of any
// size, give what reading the file gives: letters, header, further headers,
// console and status, also past the letter limit, whether the record's size
// is known beforehand (a plain input's split) or not (a compressed one's,
// whose text grows as the letters come). The reference is
// readHeaderedSequence on the same bytes in a file. Letters are told only
// from a text that stays where it is to the end.
TEST(SequenceReaders, BytesHandedOverGiveWhatTheFileGives) {
    // Lines of 60 letters, `letters` in all.
    const auto lines = [](std::size_t letters) {
        // Each line holds 60 letters except the last. For example, 100000 letters give 1666 full
        // lines and a last line of 40, and the letter changes every line through ACGT.
        std::string text;
        for (std::size_t at = 0; at < letters; at += 60) {
            text += std::string(std::min<std::size_t>(60, letters - at), "ACGT"[at / 60 % 4]) + "\n";
        }
        return text;
    };
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t maxLetters;
        bool longOne;  // handed over in large pieces only
    } cases[] = {
        {"CR LF lines", ">rec1 first\r\nACGTN\r\nacgt\r\n", 100, false},
        {"LF lines, no line end at the end", ">r\nACG\nTTA", 100, false},
        {"a lone CR is a letter, a last CR kept", ">r\nAC\rGT\r\nA\r", 100, false},
        {"a header and nothing else", ">only a header", 100, false},
        {"nothing", "", 100, false},
        {"a further header", ">a\nAC\n>b\nGT\n", 100, false},
        {"exactly the letter limit", ">r\nACGTA\nCGTAC\n", 10, false},
        {"one letter past the limit", ">r\nACGTA\nCGTACG\n", 10, false},
        {"far past the limit", ">r\n" + std::string(5000, 'A') + "\n", 10, false},
        {"past the first text of a record of unknown size", ">r\n" + lines(100000), 1 << 30, true},
        {"past the largest text that moves", ">r\n" + lines(1500000) + "AC\r", 1 << 30, true},
        {"past the limit in the room that stays", ">r\n" + lines(1200000), 1100000, true},
    };
    // The file reference is read once per case, with the same maxLetters that the loaders below
    // are given.
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file("rec.fasta");
        writeFile(path, c.bytes);
        LoadOptions options;
        options.maxLetters = c.maxLetters;
        SequenceData fromFile;
        std::ostringstream fileConsole;
        const LoadStatus fileStatus = readHeaderedSequence(path, fromFile, fileConsole, options);
        for (const bool sizeKnown : {true, false}) {
            for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1000}, std::size_t{300000}}) {
                // The long cases are fed in pieces of 1000 and 300000 bytes only.
                if (c.longOne && piece < 1000) continue;
                const std::string what = std::string(c.name) + ", pieces of " + std::to_string(piece) +
                                         (sizeKnown ? "" : ", size unknown");
                // told and toldText keep the last letter count and text pointer that onLetters
                // received.
                std::uint64_t told = 0;
                const char* toldText = nullptr;
                // Across the calls the count never goes down and the text pointer never changes.
                options.onLetters = [&](const char* text, std::uint64_t letters) {
                    EXPECT_GE(letters, told) << what;
                    if (toldText != nullptr) {
                        EXPECT_EQ(text, toldText) << what;
                    }
                    toldText = text;
                    told = letters;
                };
                // kUnknownSize stands for a record whose size is not known, such as one from a
                // compressed input.
                HeaderedBytesLoader loader(sizeKnown ? c.bytes.size() : HeaderedBytesLoader::kUnknownSize, options);
                ASSERT_TRUE(loader.ready());
                // The last piece may be shorter, because substr clips at the end of the bytes.
                for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
                    loader.feed(std::string_view(c.bytes).substr(at, piece));
                }
                SequenceData fromBytes;
                std::ostringstream bytesConsole;
                // finish() is given the file's path, so its console text can match the file
                // reader's word for word.
                EXPECT_EQ(loader.finish(path, fromBytes, bytesConsole), fileStatus) << what;
                EXPECT_EQ(bytesConsole.str(), fileConsole.str()) << what;
                EXPECT_EQ(fromBytes.header, fromFile.header) << what;
                EXPECT_EQ(fromBytes.moreRecords, fromFile.moreRecords) << what;
                EXPECT_EQ(fromBytes.letters(), fromFile.letters()) << what;
                // If letters were told, the final text is the very buffer they were told from.
                if (toldText != nullptr) {
                    EXPECT_EQ(fromBytes.text.get(), toldText) << what;
                }
                // These bounds are checked only for records that loaded.
                if (fileStatus == LoadStatus::Loaded) {
                    // A CR that ends the file is known to be a letter only at
                    // its end; a short record of unknown size is told nothing.
                    EXPECT_LE(told, fromFile.length) << what;
                    // When the size is known, or the record is longer than 1100000 letters, at
                    // most one letter goes untold, the CR that may end the file.
                    if (sizeKnown || fromFile.length > 1100000) {
                        EXPECT_GE(told + 1, fromFile.length) << what;
                    }
                    // A record of unknown size shorter than 1000000 letters is told nothing at
                    // all.
                    if (!sizeKnown && fromFile.length < 1000000) {
                        EXPECT_EQ(told, 0u) << what;
                    }
                    // The loaded text ends with a NUL at index length, as the file reader's does.
                    EXPECT_EQ(fromBytes.text[fromBytes.length], '\0') << what;
                }
            }
        }
    }
}

}  // namespace
