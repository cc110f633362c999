// The last argument split into the input's folder and file name.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/run_driver.h"

namespace {

struct SplitCase {
    std::string path;
    std::string fileName;
    std::string directory;
};

// Either '/' or '\\' counts as a separator, and the path's own last character is skipped, so
// "C:\\d\\folder\\" splits before "folder\\". A path such as "data/" or "/" gets no directory at
// all. The directory keeps its closing separator.
TEST(SplitInputPath, SplitsAtTheLastSeparatorBeforeTheLastCharacter) {
    const std::vector<SplitCase> cases = {
        {"C:\\d\\seq.fasta", "seq.fasta", "C:\\d\\"},
        {"/data/run/seq.fasta", "seq.fasta", "/data/run/"},
        {"dir/sub\\x.fa", "x.fa", "dir/sub\\"},
        {"C:\\d\\folder\\", "folder\\", "C:\\d\\"},
        {"data/", "data/", ""},
        {"seq.fasta", "seq.fasta", ""},
        {"/seq", "seq", "/"},
        {"/", "/", ""},
    };
    for (const auto& c : cases) {
        // Only the last word is read as the path; "-txt" before it plays no part in the split.
        const char* argv[] = {"tandemscan", "-txt", c.path.c_str()};
        std::ostringstream console;
        const InputPathParts parts = splitInputPath(3, argv, console);
        EXPECT_EQ(parts.path, c.path);
        EXPECT_EQ(parts.fileName, c.fileName) << c.path;
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        // A plain split prints nothing.
        EXPECT_EQ(console.str(), "");
    }
}

TEST(SplitInputPath, HelpPrintsTheHelpAndLeavesTheRestEmpty) {
    const char* argv[] = {"tandemscan", "-help"};
    std::ostringstream console;
    const InputPathParts parts = splitInputPath(2, argv, console);
    // "-help" is still reported as the path.
    EXPECT_EQ(parts.path, "-help");
    EXPECT_EQ(parts.fileName, "");
    EXPECT_EQ(parts.directory, "");
    // rfind from position 0 only matches at the start, so this checks that the console text begins
    // with the help's indent and first row of stars.
    EXPECT_EQ(console.str().rfind("\n\t\t\t\t\t\t\t*************************************", 0), 0u);
}

}  // namespace
