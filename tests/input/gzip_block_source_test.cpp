// Reading inputs through the block source: plain files as they are,
// compressed files decompressed, the guessed content size, starting over,
// and the memory spool of a compressed input.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "input/block_source.h"
#include "input/input_spool.h"
#include "support/gzip_members.h"
#include "support/test_support.h"

using testsupport::blockGzip;
using testsupport::gzipMember;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Reads until read returns 0 or less and returns everything read. A negative result fails
// EXPECT_GE, while the partial content is still returned for the comparison.
std::string readAll(BlockSource& source) {
    std::string out;
    char buffer[1000];
    for (;;) {
        const long long got = source.read(buffer, sizeof buffer);
        EXPECT_GE(got, 0);
        if (got <= 0) return out;
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string repeated(const std::string& unit, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += unit;
    return text;
}

TEST(GzipBlockSource, ContentDecidesWhetherAFileIsDecompressed) {
    TempDir dir;
    const std::string content = ">s\n" + repeated("ACGTTGCA\n", 500);
    const struct {
        const char* name;
        std::string bytes;
        bool compressed;
    } cases[] = {
        {"plain.fasta", content, false},
        {"plain-named.fasta.gz", content, false},  // the name alone decides nothing
        {"packed.fasta.gz", gzipMember(content), true},
        {"packed-without-suffix.fasta", gzipMember(content), true},
        {"blocks.fasta.gz", blockGzip(content, 100), true},
    };
    // Each file is opened as a BlockSource. It must agree with hasGzipContent on compression,
    // report its size on disk, and deliver the content twice, across restart.
    for (const auto& c : cases) {
        writeFile(dir.file(c.name), c.bytes);
        BlockSource source;
        ASSERT_TRUE(source.open(dir.file(c.name))) << c.name;
        EXPECT_EQ(source.compressed(), c.compressed) << c.name;
        EXPECT_EQ(hasGzipContent(dir.file(c.name)), c.compressed) << c.name;
        // This is the size on disk, so for the compressed cases it differs from content.size().
        EXPECT_EQ(source.fileSize(), c.bytes.size()) << c.name;
        EXPECT_EQ(readAll(source), content) << c.name;
        // Starting over delivers the same content again.
        ASSERT_TRUE(source.restart()) << c.name;
        EXPECT_EQ(readAll(source), content) << c.name;
    }
    // A missing file counts as not gzip rather than as an error.
    EXPECT_FALSE(hasGzipContent(dir.file("missing.gz")));
    writeFile(dir.file("one-byte.gz"), "\x1f");
    // A single byte cannot hold the two-byte gzip magic, so it is not gzip either.
    EXPECT_FALSE(hasGzipContent(dir.file("one-byte.gz")));
}

TEST(GzipBlockSource, ContentSizeIsGuessedOnlyFromAPlausibleTrailer) {
    TempDir dir;
    const std::string content = repeated("ACGT", 5000);
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t guess;
    } cases[] = {
        {"one member: its stated length", gzipMember(content), content.size()},
        {"several members: the last one's", gzipMember(content) + gzipMember(content), content.size()},
        {"block-compressed: the empty end member states 0", blockGzip(content, 1000), 0},
        {"a last member shorter than the file", gzipMember(content) + gzipMember("AC"), 0},
        {"incompressible content", gzipMember("AC"), 0},
        {"plain file", content, 0},
    };
    // Every guess of 0 here has either no gzip trailer to read (the plain file) or a stated length
    // smaller than the compressed file itself. Several full members give only the last member's
    // length, 20000 of the 40000 content bytes.
    for (const auto& c : cases) {
        writeFile(dir.file("in.gz"), c.bytes);
        BlockSource source;
        ASSERT_TRUE(source.open(dir.file("in.gz"))) << c.name;
        EXPECT_EQ(source.guessedContentSize(), c.guess) << c.name;
    }
}

TEST(GzipBlockSource, TruncatedCompressedFileIsAReadError) {
    TempDir dir;
    const std::string member = gzipMember(repeated("ACGTTGCA\n", 2000));
    // Dropping the last five bytes cuts into the member's eight-byte trailer, which holds the
    // CRC-32 and the length.
    writeFile(dir.file("cut.gz"), member.substr(0, member.size() - 5));
    BlockSource source;
    ASSERT_TRUE(source.open(dir.file("cut.gz")));
    char buffer[1 << 16];
    long long got;
    while ((got = source.read(buffer, sizeof buffer)) > 0) {
    }
    // -1, not 0: a cut member must not pass as a sound end.
    EXPECT_EQ(got, -1);
}

TEST(GzipBlockSource, SpoolHoldsTheWholeContentAndHandsItOnInOrder) {
    TempDir dir;
    const std::string content = repeated("ACGTTGCA\n", 30000);
    // The content is written as many compressed blocks, so the spool must join them in order.
    writeFile(dir.file("in.gz"), blockGzip(content, 5000));
    BlockSource source;
    ASSERT_TRUE(source.open(dir.file("in.gz")));
    InputSpool spool;
    // The second argument is the size limit. Here it equals the content size exactly, and that
    // must be enough.
    ASSERT_TRUE(spool.fill(source, content.size()));
    EXPECT_EQ(spool.size(), content.size());
    std::string out;
    // Each call gets the next stretch of spooled data, and the callback answers true every time.
    spool.drain([&out](const char* data, std::size_t size) {
        out.append(data, size);
        return true;
    });
    EXPECT_EQ(out, content);
    // Draining empties the spool.
    EXPECT_EQ(spool.size(), 0u);
}

TEST(GzipBlockSource, SpoolRefusesDamagedDataAndContentBeyondItsLimit) {
    TempDir dir;
    const std::string content = repeated("ACGT", 10000);
    std::string damaged = gzipMember(content);
    damaged[damaged.size() - 7] ^= 1;  // the CRC-32
    writeFile(dir.file("damaged.gz"), damaged);
    writeFile(dir.file("whole.gz"), gzipMember(content));

    BlockSource damagedSource;
    ASSERT_TRUE(damagedSource.open(dir.file("damaged.gz")));
    InputSpool spool;
    // The damaged CRC-32 is found only at the member's end, after data was spooled. fill must then
    // report failure and keep nothing.
    EXPECT_FALSE(spool.fill(damagedSource, content.size()));
    EXPECT_EQ(spool.size(), 0u);

    BlockSource wholeSource;
    ASSERT_TRUE(wholeSource.open(dir.file("whole.gz")));
    InputSpool small;
    // One byte under the content size throws std::bad_alloc, unlike damaged data, which gives
    // false.
    EXPECT_THROW(small.fill(wholeSource, content.size() - 1), std::bad_alloc);
}

}  // namespace
