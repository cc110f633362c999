// The BED report's pieces on in-memory data: the chrom name of a sequence
// and the line of one repeat. Expected lines are written out from the rules:
// start = first copy's start, end = last copy's start + length cut at the
// sequence's end, name = letters up to 20 or length + "bp", score = copies
// up to 1000, strand ".", unit length, copies, the copy identity given
// (tenths of a percent) with one decimal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/bed_report.h"

namespace {

std::string bedLine(const std::vector<RepeatCopy>& copies, const std::string& sequence,
                    const std::string& chrom = "chr1", CopyIdentity identity = {1000}) {
    std::string out;
    appendBedRecord(out, chrom, copies, sequence, identity);
    return out;
}

TEST(BedSequenceName, HeaderWordOrFileNameMadeSafe) {
    struct Case {
        const char* header;
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {">chr1 Homo sapiens chromosome 1", "data/chr1.fasta", "chr1"},
        {">  \tNC_000001.11\tdescription", "x.fasta", "NC_000001.11"},
        {">gi|1|ref|NC_000001.10| Homo", "x.fasta", "gi|1|ref|NC_000001.10|"},
        {">", "data/seq.fasta", "seq"},
        {">   ", "seq.txt", "seq"},
        {"a first line without >", "dir\\reads.txt", "reads"},
        {"", "folder.v2/letters", "letters"},
        {"", "../genome/my seq.dna", "my_seq"},
        {"", "two.dots.seq", "two.dots"},
        {"", ".seq", "sequence"},
        {">chr\x01X\x7f\xc3\xa9", "x.fasta", "chr_X___"},
        {">chrA\rB", "x.fasta", "chrA_B"},
        {">#1 comment-like", "x.fasta", "_#1"},
        {">track7", "x.fasta", "_track7"},
        {"", "browser.seq", "_browser"},
        {">chr_track", "x.fasta", "chr_track"},
    };
    for (const Case& c : cases) EXPECT_EQ(bedSequenceName(c.header, c.path), c.name) << c.header << " | " << c.path;
}

TEST(BedRecord, OneLinePerRepeat) {
    // 0         1         2         3
    // 0123456789012345678901234567890123456789
    const std::string sequence = "GGACGACGACGTTaGCATTaGCATTCCAAAAAAAAAAAAC";
    // Three copies of ACG at 2, 5, 8: from 2 to 11.
    EXPECT_EQ(bedLine({{2, 3}, {5, 3}, {8, 3}}, sequence), "chr1\t2\t11\tACG\t3\t.\t3\t3\t100.0\n");
    // Letters as the sequence holds them, lower case included.
    EXPECT_EQ(bedLine({{12, 6}, {18, 6}}, sequence), "chr1\t12\t24\tTaGCAT\t2\t.\t6\t2\t100.0\n");
    // A lone copy is one copy: its own stretch, not the one that follows it.
    EXPECT_EQ(bedLine({{12, 6}}, sequence), "chr1\t12\t18\tTaGCAT\t1\t.\t6\t1\t100.0\n");
    // Copies of different lengths: the unit is the first copy's, the end the last copy's.
    EXPECT_EQ(bedLine({{27, 1}, {28, 2}, {30, 1}}, sequence, "x"), "x\t27\t31\tA\t3\t.\t1\t3\t100.0\n");
}

TEST(BedRecord, NameOfLongUnitsEndAtTheSequenceEndAndScoreLimit) {
    const std::string sequence(5000, 'A');
    const std::string twenty(20, 'A');
    EXPECT_EQ(bedLine({{0, 20}, {20, 20}}, sequence), "chr1\t0\t40\t" + twenty + "\t2\t.\t20\t2\t100.0\n");
    EXPECT_EQ(bedLine({{0, 21}, {21, 21}}, sequence), "chr1\t0\t42\t21bp\t2\t.\t21\t2\t100.0\n");
    // The last copy runs past the end of the sequence: the interval stops there.
    EXPECT_EQ(bedLine({{4900, 60}, {4960, 60}}, sequence), "chr1\t4900\t5000\t60bp\t2\t.\t60\t2\t100.0\n");
    EXPECT_EQ(bedLine({{4990, 8}, {4998, 8}}, sequence), "chr1\t4990\t5000\tAAAAAAAA\t2\t.\t8\t2\t100.0\n");
    // A unit cut by the end is named by the letters there are.
    EXPECT_EQ(bedLine({{4997, 8}}, sequence), "chr1\t4997\t5000\tAAA\t1\t.\t8\t1\t100.0\n");

    // Scores stop at 1000; the last column keeps the true number of copies.
    std::vector<RepeatCopy> many;
    for (std::uint32_t i = 0; i < 1001; ++i) many.push_back({i * 2, 2});
    EXPECT_EQ(bedLine(many, std::string(3000, 'C')), "chr1\t0\t2002\tCC\t1000\t.\t2\t1001\t100.0\n");
    many.pop_back();
    EXPECT_EQ(bedLine(many, std::string(3000, 'C')), "chr1\t0\t2000\tCC\t1000\t.\t2\t1000\t100.0\n");
}

TEST(BedRecord, IdentityWithOneDecimal) {
    const std::string sequence = "ACGACGACG";
    const std::pair<std::uint16_t, const char*> cases[] = {
        {1000, "100.0"}, {950, "95.0"}, {801, "80.1"}, {7, "0.7"}, {0, "0.0"},
    };
    for (const auto& [tenths, shown] : cases) {
        EXPECT_EQ(bedLine({{0, 3}, {3, 3}, {6, 3}}, sequence, "chr1", {tenths}),
                  std::string("chr1\t0\t9\tACG\t3\t.\t3\t3\t") + shown + "\n");
    }
}

TEST(BedRecord, BytesThatWouldSplitAColumnAreReplacedInTheName) {
    // A headered file's sequence lines are copied unchecked.
    const std::string sequence = "AC G\tT\rACGT";
    EXPECT_EQ(bedLine({{0, 6}, {6, 6}}, sequence), "chr1\t0\t11\tAC_G_T\t2\t.\t6\t2\t100.0\n");
}

}  // namespace
