// The version and help words of the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

using testsupport::runTandemscan;
using testsupport::TempDir;

namespace {

// True when a run left no entry at all in the folder.
bool isEmpty(const TempDir& dir) { return std::filesystem::is_empty(dir.path()); }

TEST(ToolboxWords, VersionAloneIsPrintedOnALineOfItsOwn) {
    TempDir dir;
    for (const std::string word : {"--version", "-version"}) {
        const auto result = runTandemscan({word}, dir.path().string());
        EXPECT_EQ(result.exitStatus, 0) << word;
        EXPECT_EQ(result.standardOutput, std::string("tandemscan ") + TANDEMSCAN_EXPECTED_VERSION + "\n") << word;
    }
    // If the expected version were empty, the exact comparison above would accept a bare
    // "tandemscan" line, so the version is also checked to be non-empty.
    EXPECT_NE(std::string(TANDEMSCAN_EXPECTED_VERSION), "");
    EXPECT_TRUE(isEmpty(dir));
}

TEST(ToolboxWords, LongAndShortHelpAddEverySwitchToTheHelp) {
    TempDir dir;
    const auto help = runTandemscan({"-help"}, dir.path().string());
    ASSERT_EQ(help.exitStatus, 0);
    // The closing line of stars marks the end of the short help, so the longer helps below can be
    // checked to start with it whole.
    ASSERT_TRUE(help.standardOutput.ends_with("\n\t\t\t\t\t\t\t************************************"));
    const std::vector<std::vector<std::string>> cases = {{"--help"}, {"-h"}, {"-rtf", "--help"}, {"-txt", "-h"}};
    for (const auto& arguments : cases) {
        const auto result = runTandemscan(arguments, dir.path().string());
        EXPECT_EQ(result.exitStatus, 0) << arguments.back();
        // The help of "-help" first, then one line for each switch it lacks.
        EXPECT_EQ(result.standardOutput.rfind(help.standardOutput, 0), 0u) << arguments.back();
        for (const char* word : {"-bed", "-html", "-grmsvg", "-softmask", "-threads N", "-outdir DIR", "--version",
                                 "-                   As an input"}) {
            // Each switch must begin a line after seven tabs, the indentation the help gives its
            // entries.
            EXPECT_NE(result.standardOutput.find("\n\t\t\t\t\t\t\t" + std::string(word)), std::string::npos) << word;
        }
    }
    // Printing help, like printing the version, must leave no file behind.
    EXPECT_TRUE(isEmpty(dir));
}

}  // namespace
