// "-quiet" taken out of the command line before anything else is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace {

// Each case runs the whole command line, program name included, and the table puts "-quiet" at the
// front, at the end, twice, between "-kslen" and its value, and alone. "-Quiet" and a bare "quiet"
// show that only the exact word is taken out.
TEST(TakeOutQuiet, AnywhereAndNeitherInputNorSwitch) {
    struct Case {
        std::vector<const char*> argv;  // as the program gets it
        std::vector<std::string> left;  // the words without "-quiet"
        // True when at least one "-quiet" was removed; a second one changes nothing more.
        bool quiet;
    };
    const Case cases[] = {
        {{"tandemscan", "-bed", "seq.fasta"}, {"tandemscan", "-bed", "seq.fasta"}, false},
        {{"tandemscan", "-quiet", "-bed", "seq.fasta"}, {"tandemscan", "-bed", "seq.fasta"}, true},
        {{"tandemscan", "-bed", "seq.fasta", "-quiet"}, {"tandemscan", "-bed", "seq.fasta"}, true},
        {{"tandemscan", "-quiet", "seq.fasta", "-quiet"}, {"tandemscan", "seq.fasta"}, true},
        {{"tandemscan", "-kslen", "-quiet", "12", "seq.fasta"}, {"tandemscan", "-kslen", "12", "seq.fasta"}, true},
        {{"tandemscan", "-quiet"}, {"tandemscan"}, true},
        {{"tandemscan", "-Quiet", "quiet"}, {"tandemscan", "-Quiet", "quiet"}, false},
    };
    for (const Case& c : cases) {
        // In the "-kslen -quiet 12" case the removal closes the gap, so "12" ends up right after
        // "-kslen" again.
        const CommandWords command = takeOutQuiet(static_cast<int>(c.argv.size()), c.argv.data());
        // ASSERT ends the test on a wrong count, so the loop below never indexes past the kept
        // words.
        ASSERT_EQ(command.count(), static_cast<int>(c.left.size()));
        // The kept words end with a null pointer, as argv does.
        EXPECT_EQ(command.words.back(), nullptr);
        for (std::size_t i = 0; i < c.left.size(); ++i) EXPECT_EQ(command.words[i], c.left[i]);
        EXPECT_EQ(command.quiet, c.quiet);
    }
}

}  // namespace
