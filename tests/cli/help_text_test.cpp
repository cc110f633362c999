#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cli/help_text.h"

namespace {

TEST(HelpText, IsTheFifteenLinesByteForByte) {
    // Each line: a line feed and seven tabs, then the text; the option column
    // is 20 characters wide (the -kslen line holds a tab, N and 11 blanks).
    const std::string indent = "\n\t\t\t\t\t\t\t";
    const std::string expected =
        indent + "*************************************" +
        indent + "Available commands: " +
        indent + "parameter\t\t\tdescriprion" +
        indent + "--------------------------------" +
        indent + "-rtf                Output .rft colourized data file with reduced data (full colour output can be very large)." +
        indent + "-nortf              Don't output .rft colour file with reduced data" +
        indent + "-txt                Output txt noncolourized data output (full data output)" +
        indent + "-notxt              Don't output txt noncolourized data output (full data output)" +
        indent + "-kslen\tN           Set key string length valute to the N. N can be in range fomr 1 to 16. Default value od N is 8." +
        indent + "-partlen L          Set data breaking length to the value L. Default value is 1Mbp." +
        indent + "-GRMfilter G        Set GRM data pek filter to value G. Default value of G is 600." +
        indent + "-help               Displays this help." +
        indent + "-grm                Write out GRM file." +
        indent + "-grm-M              Write out GRM file, with output data len M." +
        indent + "************************************";
    std::ostringstream printed;
    printHelp(printed);
    EXPECT_EQ(printed.str(), expected);

    // The rules of stars and dashes, counted independently of the text above.
    EXPECT_NE(expected.find(indent + std::string(37, '*') + indent), std::string::npos);
    EXPECT_TRUE(expected.ends_with(indent + std::string(36, '*')));
    EXPECT_NE(expected.find(indent + std::string(32, '-') + indent), std::string::npos);
}

}  // namespace
