// The parsers on in-memory bytes, fed whole and in every split into two
// blocks (a CR LF may straddle blocks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/sequence_parsers.h"

namespace {

// What a headered parse leaves: the header, and the joined text up to the parser's length.
struct Headered {
    std::string header;
    std::string text;
};

// The text buffer holds at least every input byte plus one. A split of 0 or of the whole size
// hands one feed an empty block. finish() comes before length() and header() are read.
Headered parseHeadered(const std::string& bytes, std::size_t split) {
    std::vector<char> text(bytes.size() + 1);
    HeaderedParser parser(text.data());
    parser.feed(bytes.data(), split);
    parser.feed(bytes.data() + split, bytes.size() - split);
    parser.finish();
    return {parser.header(), std::string(text.data(), parser.length())};
}

// stopped and invalid come from the parser after finish(), together with the run of letters it
// kept.
struct Letters {
    std::string text;
    bool stopped;
    char invalid;
};

// The second block is fed only when the first feed returns true. A parser that stopped inside the
// first block is not fed again, yet finish() is still called.
Letters parseLetters(const std::string& bytes, std::size_t split) {
    std::vector<char> text(bytes.size() + 10);
    LetterParser parser(text.data());
    if (parser.feed(bytes.data(), split)) parser.feed(bytes.data() + split, bytes.size() - split);
    parser.finish();
    return {std::string(text.data(), parser.length()), parser.stoppedAtInvalidLetter(), parser.invalidLetter()};
}

struct HeaderedCase {
    const char* name;
    std::string bytes;
    std::string header;
    std::string text;
};

// Each expected header and text must come out for every split point, including splits inside the
// header and splits between a CR and its LF.
TEST(HeaderedParser, SplitsHeaderFromSequenceInEveryBlockSplit) {
    const std::string longLine(200, 'G');
    const std::string longHeader = ">" + std::string(299, 'h');
    const std::vector<HeaderedCase> cases = {
        {"empty file", "", "", ""},
        {"header only, no line end", ">h", ">h", ""},
        {"lines joined, empty lines add nothing", ">h\nAC\n\nGT\n", ">h", "ACGT"},
        {"last line without line end", ">h\nAC\nGT", ">h", "ACGT"},
        {"CR LF dropped", ">h\r\nAC\r\nGT\r\n", ">h", "ACGT"},
        {"lone CR kept", ">h\nA\rC\n", ">h", "A\rC"},
        {"CR at the very end kept", ">h\nAC\r", ">h", "AC\r"},
        {"first line is the header even when it is sequence", "ACGT\nTTTT\n", "ACGT", "TTTT"},
        {"no character is examined", ">h\nac gt1\n>second\nNN\n", ">h", "ac gt1>secondNN"},
        {"long sequence lines read whole", ">h\n" + longLine + "\nAC\n", ">h", longLine + "AC"},
        {"long header cut to 255, reading goes on", longHeader + "\nACGT\n", longHeader.substr(0, 255), "ACGT"},
    };
    for (const auto& c : cases) {
        // Split runs from 0 to the size inclusive. For example, the bytes of CR LF dropped split
        // at 3 leave the CR at the end of the first block and the LF at the start of the second.
        for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
            const Headered got = parseHeadered(c.bytes, split);
            EXPECT_EQ(got.header, c.header) << c.name << " split " << split;
            EXPECT_EQ(got.text, c.text) << c.name << " split " << split;
        }
    }
}

struct LetterCase {
    const char* name;
    std::string bytes;
    std::string text;
    bool stopped;
    char invalid;
};

// The run stops at the first byte that is not A, C, G, T or N, and the parser reports that byte. A
// CR followed by LF is dropped, so the LF is reported instead.
TEST(LetterParser, KeepsTheRunOfNucleotidesInEveryBlockSplit) {
    const std::vector<LetterCase> cases = {
        {"empty", "", "", false, 0},
        {"five letters, no line end", "ACGTN", "ACGTN", false, 0},
        {"trailing line feed is the invalid letter", "ACGTN\n", "ACGTN", true, '\n'},
        {"CR LF: the CR is dropped, the LF is invalid", "ACGTN\r\n", "ACGTN", true, '\n'},
        {"lone CR is invalid", "AC\rGT", "AC", true, '\r'},
        {"CR at the end is invalid", "AC\r", "AC", true, '\r'},
        {"stops at x", "ACxGT", "AC", true, 'x'},
        {"lower case is invalid", "ACgt", "AC", true, 'g'},
        {"header line gives an empty sequence", ">h\nACGT", "", true, '>'},
    };
    for (const auto& c : cases) {
        // Every split, including those between a CR and its LF, must give the same run, stop flag
        // and invalid letter as the whole input fed at once.
        for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
            const Letters got = parseLetters(c.bytes, split);
            EXPECT_EQ(got.text, c.text) << c.name << " split " << split;
            EXPECT_EQ(got.stopped, c.stopped) << c.name << " split " << split;
            EXPECT_EQ(got.invalid, c.invalid) << c.name << " split " << split;
        }
    }
}

}  // namespace
