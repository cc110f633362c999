// Switches as the program reads them from its command line.
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

using testsupport::TempDir;
using testsupport::runTandemscan;
using testsupport::writeFile;

TEST(OptionsCli, HelpAmongTheSwitchesIsPrintedAndTheRunGoesOn) {
    TempDir dir;
    writeFile(dir.file("x.txt"), ">x\nACGTACGTACGT\n");
    const auto result = runTandemscan({"-kslen", "17", "-help", "-partlen", "0", "x.txt"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0);
    // Loading comes first (the job is made before its switches apply), then the
    // help (first and last line here; its bytes are checked where it is
    // printed) where the scan reaches it, then the values checked after the scan.
    const std::string output = result.standardOutput;
    EXPECT_EQ(output.rfind("\nReading file (x.txt)...End\n\t\t\t\t\t\t\t*************************************"
                           "\n\t\t\t\t\t\t\tAvailable commands: ",
                           0),
              0u)
        << output;
    EXPECT_NE(output.find("\n\t\t\t\t\t\t\t-grm-M              Write out GRM file, with output data len M."
                          "\n\t\t\t\t\t\t\t************************************"
                          "\n\tinvalid kslen value: using default kslen = 8"
                          "\n\tinvalid partlen value: using default partlen = 1000000"),
              std::string::npos)
        << output;
    EXPECT_NE(result.standardOutput.find("\n\n\tDuration: "), std::string::npos);
}

TEST(OptionsCli, KeyLengthAsLastSwitchReadsTheInputPath) {
    TempDir dir;
    writeFile(dir.file("x.txt"), ">x\nACGT\n");
    writeFile(dir.file("12.txt"), ">x\nACGTACGTACGTACGT\n");
    const auto path = runTandemscan({"-grm", "-kslen", "x.txt"}, dir.path().string());
    EXPECT_EQ(path.standardOutput.rfind("\nReading file (x.txt)...End\n\tinvalid kslen value: using default kslen = 8", 0),
              0u)
        << path.standardOutput;
    EXPECT_TRUE(testsupport::fileExists(dir.file("x(KSL 08).grm")));

    // A path that begins with digits is read as a number.
    const auto number = runTandemscan({"-grm", "-kslen", "12.txt"}, dir.path().string());
    EXPECT_EQ(number.standardOutput.find("invalid kslen"), std::string::npos) << number.standardOutput;
    EXPECT_TRUE(testsupport::fileExists(dir.file("12(KSL 12).grm")));
}

}  // namespace
