/*
 * Tests the input path helpers, table by table. classifyInput sorts names by their last extension,
 * reportBaseName drops that extension, and splitInputPath splits the last command-line word into a
 * file name and a directory. Each failing case is tagged with its path.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "driver/input_naming.h"
#include "driver/run_driver.h"

namespace {

TEST(InputNaming, ClassifiesByExtension) {
    // Matching is case-sensitive, a name made only of an extension counts as Other, and
    // "seq.fasta.txt" is judged by its last extension.
    const std::vector<std::pair<std::string, InputKind>> cases = {
        {"seq.fasta", InputKind::SingleSequence}, {"seq.txt", InputKind::SingleSequence},
        {"genome.fa", InputKind::MultiRecord},    {"seq.dat", InputKind::Other},
        {"SEQ.FASTA", InputKind::Other},          {".fasta", InputKind::Other},
        {"x.fasta", InputKind::SingleSequence},   {".txt", InputKind::Other},
        {".fa", InputKind::Other},                {"a.fa", InputKind::MultiRecord},
        {"seq.fasta.txt", InputKind::SingleSequence}, {"seq", InputKind::Other},
        {"", InputKind::Other},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(classifyInput(name), kind) << name;
}

TEST(InputNaming, ReportBaseDropsTheLastExtension) {
    // The cut falls at the last dot anywhere in the path, even one in a directory name:
    // "C:\\my.dir\\seq" gives "C:\\my".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\data\\chr1.fasta", "C:\\data\\chr1"},
        {"/d/seq.fasta.txt", "/d/seq.fasta"},
        {"C:\\my.dir\\seq", "C:\\my"},
        {"/d/.fa", "/d/"},
        {"noextension", "noextension"},
        {"", ""},
    };
    for (const auto& [path, base] : cases) EXPECT_EQ(reportBaseName(path), base) << path;
}

struct SplitCase {
    std::string path;
    std::string fileName;
    std::string directory;
};

TEST(SplitInputPath, SplitsAtTheLastSeparatorBeforeTheLastCharacter) {
    // Both slash kinds are separators, and a trailing one stays with the file name:
    // "C:\\d\\folder\\" gives "folder\\" and "C:\\d\\".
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
        // The path is the last word, after the program name and one switch, so the count is 3.
        const char* argv[] = {"tandemscan", "-txt", c.path.c_str()};
        std::ostringstream console;
        const InputPathParts parts = splitInputPath(3, argv, console);
        EXPECT_EQ(parts.path, c.path);
        EXPECT_EQ(parts.fileName, c.fileName) << c.path;
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        // An ordinary path makes the split print nothing.
        EXPECT_EQ(console.str(), "");
    }
}

TEST(SplitInputPath, HelpPrintsTheHelpAndLeavesTheRestEmpty) {
    const char* argv[] = {"tandemscan", "-help"};
    std::ostringstream console;
    // "-help" as the last word prints the help, and the file name and directory stay empty.
    const InputPathParts parts = splitInputPath(2, argv, console);
    EXPECT_EQ(parts.path, "-help");
    EXPECT_EQ(parts.fileName, "");
    EXPECT_EQ(parts.directory, "");
    // An rfind at position 0 checks that the console output starts with the banner line.
    EXPECT_EQ(console.str().rfind("\n\t\t\t\t\t\t\t*************************************", 0), 0u);
}

}  // namespace
