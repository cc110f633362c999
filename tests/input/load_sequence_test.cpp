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
    EXPECT_EQ(loadSequence(input, input, false, 1, plain, console), LoadStatus::Loaded);
    EXPECT_EQ(plain.letters(), "AC");

    SequenceData soft;
    EXPECT_EQ(loadSequence(input, input, true, 1, soft, console), LoadStatus::Loaded);
    EXPECT_EQ(soft.letters(), "ACgtnA");
}

TEST(LoadSequence, KindFollowsTheNamingPath) {
    testsupport::TempDir dir;
    const std::string input = dir.file("data");
    testsupport::writeFile(input, ">h\nACGT\n");
    const struct {
        std::string namingPath;
        LoadStatus status;
        std::string header;
        std::string letters;
    } cases[] = {
        {input + ".fasta", LoadStatus::Loaded, ">h", "ACGT"},  // headered
        {input + ".txt", LoadStatus::Loaded, ">h", "ACGT"},
        {input, LoadStatus::Loaded, "", ""},       // letters: stops at ">"
        {input + ".fa", LoadStatus::Loaded, "", ""},  // split before, never loaded
    };
    for (const auto& c : cases) {
        std::ostringstream console;
        SequenceData sequence;
        EXPECT_EQ(loadSequence(input, c.namingPath, false, 1, sequence, console), c.status) << c.namingPath;
        EXPECT_EQ(sequence.header, c.header) << c.namingPath;
        EXPECT_EQ(sequence.letters(), c.letters) << c.namingPath;
    }
}

}  // namespace
