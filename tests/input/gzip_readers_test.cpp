// The sequence readers and the splitter on compressed files: the same
// sequence, messages and record files as from the uncompressed form, and
// nothing taken from a file that fails its checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "input/fasta_split.h"
#include "input/sequence_readers.h"
#include "support/gzip_members.h"
#include "support/test_support.h"

using testsupport::blockGzip;
using testsupport::crlf;
using testsupport::gzipMember;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

struct Loaded {
    LoadStatus status;
    std::string console;  // with the path replaced by "PATH"
    std::string header;
    std::string text;     // the letters and the NUL after them
    std::uint64_t length = 0;
};

using Reader = LoadStatus (*)(const std::string&, SequenceData&, std::ostream&, const LoadOptions&);

// How a file is loaded: in order on the caller's thread, or as the record
// pool loads it, its letters told as they come (a block-compressed file is
// then decompressed on several threads).
enum class Way { InOrder, TellingLetters };

Loaded load(Reader reader, const std::string& path, Way way = Way::InOrder) {
    SequenceData sequence;
    std::ostringstream console;
    LoadOptions options;
    std::uint64_t told = 0;
    if (way == Way::TellingLetters) {
        options.threads = 4;
        options.onLetters = [&](const char*, std::uint64_t letters) {
            EXPECT_GE(letters, told);
            told = letters;
        };
    }
    Loaded loaded{reader(path, sequence, console, options), console.str(), sequence.header, "", 0};
    loaded.length = sequence.length;
    for (std::size_t at; (at = loaded.console.find(path)) != std::string::npos;) loaded.console.replace(at, path.size(), "PATH");
    // A load that failed after telling letters keeps its text for their
    // readers, with no letter in it.
    const bool textKept = loaded.status == LoadStatus::Loaded || way == Way::InOrder;
    if (sequence.text != nullptr && textKept) loaded.text.assign(sequence.text.get(), sequence.length + 1);
    return loaded;
}

void expectSame(const Loaded& compressed, const Loaded& plain, const std::string& name) {
    EXPECT_EQ(compressed.status, plain.status) << name;
    EXPECT_EQ(compressed.console, plain.console) << name;
    EXPECT_EQ(compressed.header, plain.header) << name;
    EXPECT_EQ(compressed.text, plain.text) << name;
}

std::string sampleLines(std::size_t lines) {
    std::string text;
    unsigned state = 7;
    for (std::size_t i = 0; i < lines; ++i) {
        for (int j = 0; j < 60; ++j) {
            state = state * 1103515245u + 12345u;
            text += "ACGT"[(state >> 16) % 4];
        }
        text += i % 2 ? "\r\n" : "\n";
    }
    return text;
}

TEST(GzipReaders, CompressedFilesLoadExactlyAsTheirUncompressedForm) {
    TempDir dir;
    const std::string headered = ">chr1 sample\r\n" + sampleLines(3000);
    // Every way the text gets its size: the stated length of a single member,
    // a block-compressed file measured first, and a last member whose length
    // looks plausible but is short of the whole, so that reading starts over.
    const std::string big = std::string(200000, 'A') + "\n";
    const struct {
        const char* name;
        std::string content;
        std::string compressed;
    } cases[] = {
        {"one member", headered, gzipMember(headered)},
        {"block-compressed", headered, blockGzip(headered, 4000)},
        {"short guess", headered + big, gzipMember(headered) + gzipMember(big)},
        {"empty", "", gzipMember("")},
        {"letters", "ACGTN\n", gzipMember("ACGTN\n")},
        {"letters, invalid letter inside", "ACGxT", blockGzip("ACGxT", 2)},
    };
    for (const auto& c : cases) {
        writeFile(dir.file("plain.fasta"), c.content);
        writeFile(dir.file("packed.fasta.gz"), c.compressed);
        for (const Reader reader : {&readHeaderedSequence, &readLetterSequence}) {
            for (const Way way : {Way::InOrder, Way::TellingLetters}) {
                expectSame(load(reader, dir.file("packed.fasta.gz"), way), load(reader, dir.file("plain.fasta")), c.name);
            }
        }
    }
}

TEST(GzipReaders, DamagedOrTruncatedFileLoadsNothing) {
    TempDir dir;
    const std::string content = ">chr1\n" + sampleLines(500);
    const std::string member = gzipMember(content);
    std::string damagedCheck = member;
    damagedCheck[damagedCheck.size() - 8] ^= 0x20;  // the CRC-32: every letter decodes, the check fails
    std::string damagedLastBlock = blockGzip(content, 1000);
    damagedLastBlock[damagedLastBlock.size() - 28 - 8] ^= 0x20;  // the CRC-32 of the block before the end block
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"truncated", member.substr(0, member.size() / 2)},
        {"trailer missing", member.substr(0, member.size() - 8)},
        {"failed check", damagedCheck},
        {"block-compressed, last block cut", blockGzip(content, 1000).substr(0, 3000)},
        {"block-compressed, damaged CRC in the last block", damagedLastBlock},
        {"block-compressed, a damaged plain member after the blocks", blockGzip(content, 1000) + damagedCheck},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("in.fasta.gz");
        writeFile(path, c.bytes);
        for (const auto& [reader, way] : {std::pair{&readHeaderedSequence, Way::InOrder},
                                          std::pair{&readLetterSequence, Way::InOrder},
                                          std::pair{&readHeaderedSequence, Way::TellingLetters}}) {
            const Loaded loaded = load(reader, path, way);
            EXPECT_EQ(loaded.status, LoadStatus::ReadFailed) << c.name;
            EXPECT_EQ(loaded.console, "\nReading file (PATH)...\nError reading compressed file: PATH") << c.name;
            EXPECT_EQ(loaded.header, "") << c.name;
            EXPECT_EQ(loaded.text, "") << c.name;  // no text at all
            EXPECT_EQ(loaded.length, 0u) << c.name;
        }
    }
}

TEST(GzipReaders, LetterFileIsCheckedToItsEndEvenAfterTheInvalidLetter) {
    TempDir dir;
    // The letters stop at the first line feed, but the damage lies far behind it.
    std::string bytes = gzipMember("ACGT\n" + sampleLines(2000));
    bytes[bytes.size() - 3] ^= 1;  // the stated length
    writeFile(dir.file("in.dat"), bytes);
    EXPECT_EQ(load(&readLetterSequence, dir.file("in.dat")).status, LoadStatus::ReadFailed);
}

TEST(GzipSplit, CompressedMultiRecordFileSplitsIntoTheSameRecordFiles) {
    const std::string records = ">chr1 first\nACGTACGT\nAC\n>chr2 second\r\nGGGG\n>chr3\nTTTT\nCC";
    for (const std::string& packed : {gzipMember(records), blockGzip(records, 5)}) {
        TempDir plainDir, packedDir;
        writeFile(plainDir.file("in.fa"), records);
        writeFile(packedDir.file("in.fa.gz"), packed);
        std::ostringstream plainConsole, packedConsole;
        const FastaSplit plain = splitFastaFile(plainDir.file("in.fa"), plainDir.path().string() + "/", plainConsole);
        const FastaSplit split = splitFastaFile(packedDir.file("in.fa.gz"), packedDir.path().string() + "/", packedConsole);

        EXPECT_EQ(packedConsole.str(), plainConsole.str());
        EXPECT_FALSE(split.failed);
        ASSERT_EQ(split.count, 3u);
        for (std::size_t i = 0; i < split.count; ++i) EXPECT_TRUE(split.recordWritten(i));
        EXPECT_EQ(split.recordPath(0), packedDir.file("chr1.fasta"));
        EXPECT_EQ(testsupport::entriesOf(packedDir.path()), (std::set<std::string>{"in.fa.gz", "chr1.fasta", "chr2.fasta", "chr3.fasta"}));
        for (const char* name : {"chr1.fasta", "chr2.fasta", "chr3.fasta"}) {
            EXPECT_EQ(readFile(packedDir.file(name)), readFile(plainDir.file(name))) << name;
        }
        EXPECT_EQ(readFile(packedDir.file("chr3.fasta")), crlf(">chr3\nTTTT\nCC\n"));
    }
}

TEST(GzipSplit, BrokenCompressedInputKeepsCompleteRecordsButOffersNone) {
    TempDir dir;
    // Block-compressed in blocks of 8 bytes, cut inside the third record:
    // the first two records are complete on disk, the third is not.
    const std::string records = ">chr1\nACGTACGT\n>chr2\nGGGGCCCC\n>chr3\nTTTTAAAATTTTAAAA\n";
    const std::string packed = blockGzip(records, 8);
    std::size_t cut = 0;
    for (int member = 0; member < 5; ++member) cut += gzipMember(records.substr(member * 8, 8), true).size();
    writeFile(dir.file("in.fa.gz"), packed.substr(0, cut + 10));
    std::ostringstream console;
    const FastaSplit split = splitFastaFile(dir.file("in.fa.gz"), dir.path().string() + "/", console);

    EXPECT_EQ(console.str(), "\nCheckig file size...\n\nSpliting to fasta files..\nError reading compressed file: " +
                                 dir.file("in.fa.gz") + "\t...end!\n");
    EXPECT_TRUE(split.failed);
    ASSERT_EQ(split.count, 3u);
    for (std::size_t i = 0; i < split.count; ++i) EXPECT_FALSE(split.recordWritten(i)) << i;
    EXPECT_EQ(readFile(dir.file("chr1.fasta")), crlf(">chr1\nACGTACGT\n"));
    EXPECT_EQ(readFile(dir.file("chr2.fasta")), crlf(">chr2\nGGGGCCCC\n"));
    // The incomplete record would pass for a whole one: it is gone.
    EXPECT_EQ(testsupport::entriesOf(dir.path()), (std::set<std::string>{"in.fa.gz", "chr1.fasta", "chr2.fasta"}));
}

}  // namespace
