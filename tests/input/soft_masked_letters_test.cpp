// The letter reader of a soft-masked sequence: a, c, g, t and n belong to
// the run beside their upper-case letters and are kept as they stand.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "input/sequence_parsers.h"
#include "input/sequence_readers.h"
#include "support/test_support.h"

namespace {

using testsupport::TempDir;
using testsupport::writeFile;

// One soft-masked input, with the run the parser must keep, whether it stops, and the byte it
// stops at.
struct SoftCase {
    const char* name;
    std::string bytes;
    std::string text;  // the run kept
    bool stopped;
    char invalid;
};

// Lower-case a, c, g, t and n join the run as they stand. Any other byte, lower-case u included,
// still ends it.
TEST(SoftMaskedLetterParser, KeepsUpperAndLowerCaseNucleotidesInEveryBlockSplit) {
    const std::vector<SoftCase> cases = {
        {"both cases kept as they stand", "acgtnACGTN", "acgtnACGTN", false, 0},
        {"mixed, line end invalid", "ACgtNnaC\r\n", "ACgtNnaC", true, '\n'},
        {"other lower-case letters still end the run", "acgu", "acg", true, 'u'},
        {"x still ends the run", "aCxGt", "aC", true, 'x'},
        {"a header line still gives an empty sequence", ">h\nacgt", "", true, '>'},
    };
    for (const auto& c : cases) {
        for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
            // A fresh buffer for each split, with ten bytes of room beyond the input.
            std::vector<char> text(c.bytes.size() + 10);
            SoftMaskedLetterParser parser(text.data());
            // As with the plain parser, the second block is fed only when the first feed returns
            // true, and finish() runs either way.
            if (parser.feed(c.bytes.data(), split)) parser.feed(c.bytes.data() + split, c.bytes.size() - split);
            parser.finish();
            EXPECT_EQ(std::string(text.data(), parser.length()), c.text) << c.name << " split " << split;
            EXPECT_EQ(parser.stoppedAtInvalidLetter(), c.stopped) << c.name << " split " << split;
            EXPECT_EQ(parser.invalidLetter(), c.invalid) << c.name << " split " << split;
        }
    }
}

// The same 11 bytes are read by both readers. The soft-masked reader keeps all of them, while the
// plain reader stops at the first a after four letters and names it on the console.
TEST(SoftMaskedLetterSequence, ReadsAFileThatThePlainReaderStopsInAtItsFirstLowerCaseLetter) {
    TempDir dir;
    const std::string path = dir.file("masked");
    writeFile(path, "ACGTacgtnNa");

    SequenceData soft;
    std::ostringstream softConsole;
    ASSERT_EQ(readSoftMaskedLetterSequence(path, soft, softConsole), LoadStatus::Loaded);
    EXPECT_EQ(std::string(soft.text.get(), soft.length), "ACGTacgtnNa");
    EXPECT_EQ(soft.text[soft.length], '\0');
    EXPECT_EQ(softConsole.str(), "\nReading file (" + path + ").... End");

    SequenceData plain;
    std::ostringstream plainConsole;
    ASSERT_EQ(readLetterSequence(path, plain, plainConsole), LoadStatus::Loaded);
    EXPECT_EQ(std::string(plain.text.get(), plain.length), "ACGT");
    EXPECT_EQ(plainConsole.str(), "\nReading file (" + path + ")...\n\tInvalid letter (in: data string)a!. End");
}

}  // namespace
