// The reader an input's name asks for, and "-softmask" reaching the letter reader.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "input/load_sequence.h"
#include "support/test_support.h"

namespace {

TEST(LoadSequence, SoftMaskedLetterFileKeepsItsLowerCaseLetters) {
    testsupport::TempDir dir;
    const std::string input = dir.file("masked");
    testsupport::writeFile(input, "ACgtnA");
    std::ostringstream console;

    SequenceData plain;
    // Loaded as InputKind::Other, so the file goes to the letter reader: without soft-masking the
    // letters stop before the first lower-case "g", leaving "AC" of "ACgtnA".
    EXPECT_EQ(loadSequence(input, InputKind::Other, false, plain, console, {}), LoadStatus::Loaded);
    EXPECT_EQ(plain.letters(), "AC");

    SequenceData soft;
    // With soft-masking on, the lower-case letters and "n" count as letters too, so all six bytes
    // are kept.
    EXPECT_EQ(loadSequence(input, InputKind::Other, true, soft, console, {}), LoadStatus::Loaded);
    EXPECT_EQ(soft.letters(), "ACgtnA");
}

TEST(LoadSequence, KindByNameOrByAHeaderLineAtTheStart) {
    testsupport::TempDir dir;
    const std::string fasta = dir.file("data");
    testsupport::writeFile(fasta, ">h\nACGT\n");
    const std::string marked = dir.file("marked");
    // The byte-order mark comes before the ">", yet the file still counts as headered.
    testsupport::writeFile(marked, "\xEF\xBB\xBF>h\nACGT\n");  // UTF-8 byte-order mark first
    const std::string letters = dir.file("letters");
    // Letters with a ">" at the end, not at the start, so the content alone marks no header line.
    testsupport::writeFile(letters, "ACGT>");
    const struct {
        std::string path;
        std::string namingPath;
        InputKind kind;
    } cases[] = {
        {fasta, fasta + ".fasta", InputKind::SingleSequence},
        {fasta, fasta + ".txt", InputKind::SingleSequence},
        {fasta, fasta + ".fa", InputKind::MultiRecord},
        {fasta, fasta + ".fna", InputKind::SingleSequence},  // FASTA by content
        {fasta, fasta, InputKind::SingleSequence},
        {marked, marked + ".fsa", InputKind::SingleSequence},
        {letters, letters + ".seq", InputKind::Other},
        {dir.file("missing"), dir.file("missing"), InputKind::Other},
        {letters, letters + ".fasta", InputKind::SingleSequence},  // the name is right: kept
    };
    // The file read is `path` but the name judged is `namingPath`: ".fasta", ".txt" and ".fa"
    // decide by name, even over content with no header ("ACGT>" named ".fasta" stays
    // SingleSequence); an unknown or absent extension falls back to the content, and a missing
    // file gives Other.
    for (const auto& c : cases) EXPECT_EQ(inputKindOf(c.path, c.namingPath), c.kind) << c.namingPath;
}

TEST(LoadSequence, HeaderedFileTellsOfFurtherRecords) {
    testsupport::TempDir dir;
    const struct {
        std::string content;
        bool moreRecords;
    } cases[] = {
        {">a\nACGT\n", false},
        {">a\nACGT\n>b\nTTTT\n", true},
        {">a\r\nAC>GT\r\n", false},      // ">" inside a line is no header
        {">a\n\n\n>b\n", true},           // after empty lines
        {">a\r\nACGT\r\n>b\r\n", true},
    };
    // Each case overwrites the same "x.fasta", so every load sees only that case's content.
    for (const auto& c : cases) {
        testsupport::writeFile(dir.file("x.fasta"), c.content);
        std::ostringstream console;
        SequenceData sequence;
        EXPECT_EQ(loadSequence(dir.file("x.fasta"), InputKind::SingleSequence, false, sequence, console, {}),
                  LoadStatus::Loaded);
        // moreRecords is set only when a later line starts with ">", after LF or CR LF ends and
        // empty lines alike; a ">" inside a line does not set it.
        EXPECT_EQ(sequence.moreRecords, c.moreRecords) << c.content;
    }
}

TEST(LoadSequence, WhatAnInputWithoutLettersHolds) {
    testsupport::TempDir dir;
    const struct {
        std::string content;
        InputKind kind;
        std::string why;  // "" when it has letters or is empty
    } cases[] = {
        {"ACGT", InputKind::Other, ""},
        {"", InputKind::Other, ""},
        {"@read1\nACGT\n+\nIIII\n", InputKind::Other, "it reads like FASTQ: it begins with \"@\""},
        {"\r\r\r", InputKind::Other, "its lines end in a lone carriage return (CR), which no sequence holds"},
        {"\n\n", InputKind::Other, "it holds only line ends"},
        {"\x7f" "ELF\x02", InputKind::Other, "it begins with 0x7F, which is no sequence letter"},
        {"acgtn", InputKind::Other, "its letters are in lower case: \"-softmask\" reads them as bases"},
        {">only a header\n", InputKind::SingleSequence, "it holds a header line and no sequence"},
        {">h\n1234\n", InputKind::SingleSequence, "it begins with \"1\", which is no sequence letter"},
        {">h\nxxNxx\n", InputKind::SingleSequence, ""},
    };
    for (const auto& c : cases) {
        testsupport::writeFile(dir.file("in"), c.content);
        std::ostringstream console;
        SequenceData sequence;
        // The load's status is ignored here; only the reason given for the loaded file is checked,
        // and both the kind and the loaded sequence go to whyNoLetters.
        loadSequence(dir.file("in"), c.kind, false, sequence, console, {});
        EXPECT_EQ(whyNoLetters(dir.file("in"), c.kind, sequence), c.why) << c.content;
    }
}

}  // namespace
