// The readers on real files loaded on several threads: status, console,
// header and text (with its NUL) exactly as when read in order.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "input/sequence_readers.h"
#include "support/test_support.h"

using testsupport::TempDir;
using testsupport::writeFile;

namespace {

using Reader = LoadStatus (*)(const std::string&, SequenceData&, std::ostream&, const LoadOptions&);

// Everything a reader leaves behind, held by value, so a threaded load and an in-order load can be
// compared after their SequenceData objects are gone.
struct Loaded {
    LoadStatus status;
    std::string console;
    std::string header;
    std::string text;  // the letters and the NUL after them
};

// Runs one reader on a fresh SequenceData and console. The text stays empty when the reader left
// no buffer. Otherwise it copies length + 1 bytes, so the NUL after the letters is compared too.
Loaded load(Reader reader, const std::string& path, const LoadOptions& options) {
    SequenceData sequence;
    std::ostringstream console;
    // A braced initializer evaluates its elements left to right, so the reader has already run
    // when the console text and the header are taken.
    Loaded loaded{reader(path, sequence, console, options), console.str(), sequence.header, ""};
    if (sequence.text != nullptr) loaded.text.assign(sequence.text.get(), sequence.length + 1);
    return loaded;
}

// Draws count characters from the first four of letters. The fixed seed makes every run write the
// same files, and letters must hold at least four characters.
std::string randomLetters(std::size_t count, const char* letters, unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += letters[random() % 4];
    return text;
}

TEST(ParallelReaders, EveryReaderLoadsAFileOnThreadsAsInOrder) {
    TempDir dir;
    std::string lines;
    const std::string letters = randomLetters(50000, "ACGT", 3);
    // Cuts the letters into 61-letter lines, with a CR LF after the line that starts at each
    // multiple of three. For example, i = 0 gives CR LF, i = 61 and i = 122 give LF, and i = 183
    // gives CR LF again.
    for (std::size_t i = 0; i < letters.size(); i += 61) lines += letters.substr(i, 61) + (i % 3 ? "\n" : "\r\n");
    // Upper- and lower-case letters mixed, so the soft-masked reader keeps a long run that the
    // other two readers stop in early.
    const std::string soft = randomLetters(30000, "AcGt", 5);
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"header only", ">chr1 only\r\n"},
        {"headered lines", ">chr1 sample\r\n" + lines},
        {"ending in a CR", ">chr1\n" + letters + "\r"},
        {"letters, invalid letter in the middle", letters.substr(0, 25000) + "\r\n" + letters.substr(25000)},
        {"letters to the end", letters},
        {"soft-masked letters", soft + "x" + soft},
    };
    // Each case is read by all three readers, so each reader also meets the shapes of file that
    // stop it or that it reads whole.
    const Reader readers[] = {&readHeaderedSequence, &readLetterSequence, &readSoftMaskedLetterSequence};
    for (const auto& c : cases) {
        // Every case writes over the same file name in the same folder.
        const std::string path = dir.file("input.seq");
        writeFile(path, c.content);
        for (const Reader reader : readers) {
            // The reference read uses default options, and each threaded read below must match it
            // in status, console, header and text.
            const Loaded inOrder = load(reader, path, {});
            for (const unsigned threads : {2u, 4u, 8u}) {
                const Loaded onThreads = load(reader, path, {.threads = threads, .parallelFrom = 0});
                EXPECT_EQ(onThreads.status, inOrder.status) << c.name;
                EXPECT_EQ(onThreads.console, inOrder.console) << c.name;
                EXPECT_EQ(onThreads.header, inOrder.header) << c.name;
                EXPECT_EQ(onThreads.text, inOrder.text) << c.name;
            }
        }
    }
}

// Both a path that does not exist and the folder itself must fail to open under four threads, just
// as an in-order read does. Each leaves the error line and no text buffer.
TEST(ParallelReaders, FolderOrMissingFileFailsToOpenAsInOrder) {
    TempDir dir;
    for (const std::string& path : {dir.file("missing.fasta"), dir.path().string()}) {
        SequenceData sequence;
        std::ostringstream console;
        EXPECT_EQ(readHeaderedSequence(path, sequence, console, {.threads = 4, .parallelFrom = 0}),
                  LoadStatus::OpenFailed);
        EXPECT_EQ(console.str(), "\nError opening input file: " + path);
        EXPECT_EQ(sequence.text, nullptr);
    }
}

}  // namespace
