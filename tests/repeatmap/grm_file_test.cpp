#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "repeatmap/grm_file.h"
#include "support/test_support.h"

namespace {

using testsupport::TempDir;
using testsupport::readFile;

DistanceHistogram histogram(std::vector<std::uint32_t> counts, int keyLength) {
    DistanceHistogram map;
    map.size = static_cast<std::uint32_t>(counts.size());
    map.counts.assign(counts.begin(), counts.end());
    map.keyLength = keyLength;
    return map;
}

TEST(GrmFile, NameIsTheInputBaseWithTheKeyLengthInTwoDigits) {
    EXPECT_EQ(grmFilePath("C:\\seq\\chr21.fasta", 8), "C:\\seq\\chr21(KSL 08).grm");
    EXPECT_EQ(grmFilePath("C:\\seq\\chr21.fasta", 12), "C:\\seq\\chr21(KSL 12).grm");
    EXPECT_EQ(grmFilePath("/d/chr21.fasta", 16), "/d/chr21(KSL 16).grm");
    EXPECT_EQ(grmFilePath("/d/chr21.fasta", 1), "/d/chr21(KSL 01).grm");
    // Only the last extension goes.
    EXPECT_EQ(grmFilePath("C:\\d\\seq.fasta.txt", 8), "C:\\d\\seq.fasta(KSL 08).grm");
    // No full stop: the whole path is the base.
    EXPECT_EQ(grmFilePath("/d/seq", 8), "/d/seq(KSL 08).grm");
}

TEST(GrmFile, WritesTheExampleMap) {
    // ACGTACGTACGT with key length 4: counts 4, 0, 0, 0, 5 (counter 0 is cleared).
    TempDir dir;
    DistanceHistogram map = histogram({4, 0, 0, 0, 5}, 4);
    std::ostringstream console;
    EXPECT_TRUE(writeGrmFile(map, 100000, dir.file("x.txt"), console));
    EXPECT_EQ(readFile(dir.file("x(KSL 04).grm")), "\r\n0\t0\r\n1\t0\r\n2\t0\r\n3\t0\r\n4\t5");
    EXPECT_EQ(console.str(), "");
}

TEST(GrmFile, CutsTheMapAtMaxLengthPastTrailingZeroCounters) {
    // counts 7, 12, 0, 3, 0, 0, 9, 2; counter 0 is written as 0. W comes from
    // the counter at index maxLength: kept when non-zero, else moved down to
    // the next non-zero counter, whose distance is then not written.
    struct CutCase {
        std::uint32_t maxLength;
        std::uint32_t records;
        std::string file;
    };
    const std::string all = "\r\n0\t0\r\n1\t12\r\n2\t0\r\n3\t3\r\n4\t0\r\n5\t0\r\n6\t9\r\n7\t2";
    const CutCase cases[] = {
        {100000, 8, all},
        {10, 8, all},
        {8, 8, all},
        {7, 7, "\r\n0\t0\r\n1\t12\r\n2\t0\r\n3\t3\r\n4\t0\r\n5\t0\r\n6\t9"},
        {6, 6, "\r\n0\t0\r\n1\t12\r\n2\t0\r\n3\t3\r\n4\t0\r\n5\t0"},
        {5, 3, "\r\n0\t0\r\n1\t12\r\n2\t0"},
        {2, 1, "\r\n0\t0"},
        {1, 1, "\r\n0\t0"},
    };
    TempDir dir;
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.maxLength);
        DistanceHistogram map = histogram({7, 12, 0, 3, 0, 0, 9, 2}, 8);
        std::ostringstream console;
        ASSERT_TRUE(writeGrmFile(map, c.maxLength, dir.file("cut.fasta"), console));
        EXPECT_EQ(map.counts[0], 0u);
        EXPECT_EQ(grmRecordCount(map, c.maxLength), c.records);
        EXPECT_EQ(readFile(dir.file("cut(KSL 08).grm")), c.file);
    }
}

TEST(GrmFile, MapWithoutRecordsGivesAnEmptyFile) {
    TempDir dir;
    const std::string grm = dir.file("seq(KSL 08).grm");
    testsupport::writeFile(grm, "left from an earlier run");

    // Counters 1 and 2 are 0 and the map is longer than 2: no record.
    DistanceHistogram zeros = histogram({5, 0, 0, 4}, 8);
    std::ostringstream console;
    EXPECT_TRUE(writeGrmFile(zeros, 2, dir.file("seq.fasta"), console));
    EXPECT_EQ(readFile(grm), "");

    // A sequence without any key gives an empty map: the file is still made.
    testsupport::writeFile(grm, "left from an earlier run");
    DistanceHistogram empty = histogram({}, 8);
    EXPECT_TRUE(writeGrmFile(empty, 100000, dir.file("seq.fasta"), console));
    EXPECT_EQ(readFile(grm), "");
    EXPECT_EQ(console.str(), "");
}

TEST(GrmFile, LongMapIsWrittenCompletely) {
    // More records than fit the writer's buffer at once; each line checked
    // against its own formatting.
    std::vector<std::uint32_t> counts(250000);
    for (std::uint32_t d = 0; d < counts.size(); ++d) counts[d] = d * 2654435761u;  // all sizes of numbers
    DistanceHistogram map = histogram(counts, 12);
    TempDir dir;
    std::ostringstream console;
    ASSERT_TRUE(writeGrmFile(map, 100000, dir.file("big.txt"), console));

    std::string expected = "\r\n0\t0";
    for (std::uint32_t d = 1; d < 100000; ++d) {
        expected += "\r\n" + std::to_string(d) + "\t" + std::to_string(counts[d]);
    }
    EXPECT_EQ(readFile(dir.file("big(KSL 12).grm")), expected);
}

TEST(GrmFile, FileThatCannotBeCreatedIsReported) {
    TempDir dir;
    // A folder in the file's place cannot be opened as a file.
    std::filesystem::create_directory(dir.file("seq(KSL 08).grm"));
    DistanceHistogram map = histogram({1, 2}, 8);
    std::ostringstream console;
    EXPECT_FALSE(writeGrmFile(map, 100000, dir.file("seq.fasta"), console));
    EXPECT_EQ(console.str(), "\nError opening file!");
}

TEST(GrmFile, FileThatCannotBeCompletelyWrittenIsReported) {
    TempDir dir;
    const std::string grm = dir.file("seq(KSL 08).grm");
    testsupport::writeFile(grm, "from an earlier run");
    DistanceHistogram map = histogram({1, 2, 3}, 8);
    std::ostringstream console;
    {
        testsupport::FileSizeLimit limit(5);
        EXPECT_FALSE(writeGrmFile(map, 100000, dir.file("seq.fasta"), console));
    }
    EXPECT_EQ(console.str(), "\nError writing file: " + grm);
    EXPECT_EQ(testsupport::readFile(grm), "from an earlier run");  // left as it was
}

}  // namespace
