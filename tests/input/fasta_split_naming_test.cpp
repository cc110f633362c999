#include <gtest/gtest.h>

#include <string>

#include "input/fasta_split.h"
#include "input/record_naming.h"

namespace {

TEST(RecordNaming, IdentifierOfEveryHeaderStyle) {
    struct Case {
        std::string header;
        std::size_t recordNumber;
        std::string stem;
    };
    // Each expectation follows from the naming rule by hand: "|" field where it
    // yields one, else the first word; unsafe characters to "_"; empty, "."
    // and ".." to "record" + number.
    const Case cases[] = {
        {">gi|1|ref|NC_000001.10|", 1, "NC_000001.10"},
        {">gi|1|ref|NC_000001.10| Homo sapiens chromosome 1", 1, "NC_000001.10"},
        {">a|b|c|NAME", 1, "NAM"},                   // exactly three "|": the last character goes
        {">a|b|c|my name|rest", 1, "my_name"},
        {">chr1 some description", 1, "chr1"},
        {"> chr1", 1, "chr1"},
        {">\t \tscaffold_12\tlen=4412", 1, "scaffold_12"},
        {">NC_000001.11 Homo sapiens chromosome 1", 1, "NC_000001.11"},
        {">a|b", 1, "a_b"},                          // too few "|": first word
        {">a|b|c|", 1, "a_b_c_"},                    // nothing after the third "|"
        {">a|b|c|X", 1, "a_b_c_X"},                  // the "|" rule leaves nothing
        {">../../etc/passwd", 1, ".._.._etc_passwd"},
        {">C:\\data\\x", 1, "C__data_x"},
        {">a\x01" "b\rc\x7f", 1, "a_b_c_"},
        {">\xc3\xa9t\xc3\xa9", 1, "__t__"},            // bytes of a UTF-8 text, one "_" each
        {">..", 3, "record3"},
        {">.", 2, "record2"},
        {">gi|1|ref|..|", 4, "record4"},
        {">", 1, "record1"},
        {">  \t", 7, "record7"},
        {">...", 1, "..."},                           // not a folder reference: kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(safeIdentifier(headerIdentifier(c.header), c.recordNumber), c.stem) << c.header;
    }
}

TEST(RecordNaming, LongIdentifierIsCutTo200) {
    const std::string word(250, 'x');
    EXPECT_EQ(safeIdentifier(headerIdentifier(">" + word + " desc"), 1), std::string(200, 'x'));
    EXPECT_EQ(safeIdentifier(headerIdentifier(">a|b|c|" + word + "|"), 1), std::string(200, 'x'));
}

TEST(RecordNaming, PathLiesInTheDirectory) {
    FastaSplit split;
    split.directory = "/data/genomes/";
    EXPECT_EQ(recordPathFromHeader(split, ">gi|1|ref|NC_000001.10|", 1), "/data/genomes/NC_000001.10");
    EXPECT_EQ(recordPathFromHeader(split, ">../../x", 2), "/data/genomes/.._.._x");
    split.directory = "";
    EXPECT_EQ(recordPathFromHeader(split, ">chr1", 1), "chr1");
}

TEST(RecordNaming, RepeatedPathsGetTheRecordNumberCountingOn) {
    RecordPathRegistry registry;
    EXPECT_EQ(registry.claim("d/chr1", 1), "d/chr1.fasta");
    EXPECT_EQ(registry.claim("d/chr1", 2), "d/chr1_2.fasta");
    EXPECT_EQ(registry.claim("d/x_4", 3), "d/x_4.fasta");
    EXPECT_EQ(registry.claim("d/x", 4), "d/x.fasta");
    // x and x_4 are both taken: the number counts on to 5.
    EXPECT_EQ(registry.claim("d/x", 5), "d/x_5.fasta");
    EXPECT_EQ(registry.claim("d/chr1", 6), "d/chr1_6.fasta");
    // A real identifier that equals a suffixed one is itself made distinct.
    EXPECT_EQ(registry.claim("d/chr1_2", 7), "d/chr1_2_7.fasta");
}

TEST(RecordNaming, SuffixComesAfterTheCut) {
    FastaSplit split;
    const std::string header = ">" + std::string(300, 'y');
    RecordPathRegistry registry;
    EXPECT_EQ(registry.claim(recordPathFromHeader(split, header, 1), 1), std::string(200, 'y') + ".fasta");
    EXPECT_EQ(registry.claim(recordPathFromHeader(split, header, 2), 2), std::string(200, 'y') + "_2.fasta");
}

}  // namespace
