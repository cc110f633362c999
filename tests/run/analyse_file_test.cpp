// One input analysed whole, part by part, with the real search: the reports
// of every part, the console between "Calculating" and its end, and what an
// input that cannot be read or a report that cannot be created leaves.
//
// The sequence below holds three runs of 16 letters ACAC...AC, at 30, 130
// and 230, and no other 8 letters that recur within 100 letters of each
// other. With parts of 100 letters and the default peak filter only period
// 2 is searched in a part; the key ACACACAC then recurs at 2 four times per
// run (its occurrences at P, P+2, P+4, P+6 have a partner two letters on),
// so each run gives one repeat of four copies of AC starting at its first
// letter, at its absolute position.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run/analyse_file.h"
#include "run/run_test_util.h"
#include "support/test_support.h"

namespace {

using runtest::inputFile;
using testsupport::crlf;
using testsupport::fileExists;
using testsupport::readFile;

const std::string kLetters =
    "CAGATTTTCATATTATGCAGAAAATCTACTACACACACACACACACGGTTATCTTCGGATACTGTATAGTCCCACCTGGTGATCCTATGCTTGTGAGTAC"
    "CCAGAAAATAGCGACGGACCGCGGTGTTAAACACACACACACACACCTTCTCATGTAGCCAGAAGGCTGCAACTCATCGACTCTATGTAGTGACCGCGTC"
    "GATGTCAAACCCCGGGGGGAGCTCAGATATACACACACACACACACGAAA";

const std::string kRtfHeader = testsupport::rtfReportHeader();

const std::string kTextHeader = testsupport::textReportHeader();

const std::string kRtfAc = "\\cf1 A\\cf2 C \\cf0 ";

class ReportRun : public ::testing::Test {
protected:
    // A headered file holding `letters`, ready for the run.
    std::string inputHolding(const std::string& letters) {
        const std::string path = dir.file("seq.fasta");
        testsupport::writeFile(path, ">runs of AC\n" + letters + "\n");
        return path;
    }

    // Analyses `path` with parts of 100 letters and the reports `settings` asks for.
    AnalysisResult analyse(const std::string& path, Settings settings) {
        settings.partLength = 100;
        console.str("");
        return analyseFile(inputFile(path), settings, RunConsole{console});
    }

    // What the search told between "Calculating..." and its end.
    std::string searchMessages() const {
        const std::string text = console.str();
        const std::string begin = "\n\tCalculating, please wait...";
        const std::size_t from = text.find(begin);
        const std::size_t to = text.rfind("\t\t...end!");
        if (from == std::string::npos || to == std::string::npos || to < from) return "(no search) " + text;
        return text.substr(from + begin.size(), to - from - begin.size());
    }

    static Settings withRtf() {
        Settings settings;
        settings.writeRtf = true;
        return settings;
    }

    testsupport::TempDir dir;
    std::ostringstream console;
};

TEST_F(ReportRun, PartsAreSearchedInTurnAndReportedAtTheirPositions) {
    struct Case {
        std::size_t length;
        std::string text;  // after the header
        std::string rtf;   // after the header, before the closing
    };
    const Case cases[] = {
        // Parts 0-99, 100-199 and 200-249.
        {250,
         "\n   -------\n        30         2   AC\n        32         2   AC\n        34         2   AC"
         "\n        36         2   AC"
         "\n   -------\n       130         2   AC\n       132         2   AC\n       134         2   AC"
         "\n       136         2   AC"
         "\n   -------\n       230         2   AC\n       232         2   AC\n       234         2   AC"
         "\n       236         2   AC",
         "\n\n \\par   -------\n \\par         30         2   " + kRtfAc + "\n \\par         32         2   " +
             kRtfAc + "\n \\par         34         2   " + kRtfAc + "\n \\par         36         2   " + kRtfAc +
             "\n\n \\par   -------\n \\par        130         2   " + kRtfAc + "\n \\par        132         2   " +
             kRtfAc + "\n \\par        134         2   " + kRtfAc + "\n \\par        136         2   " + kRtfAc +
             "\n\n \\par   -------\n \\par        230         2   " + kRtfAc + "\n \\par        232         2   " +
             kRtfAc + "\n \\par        234         2   " + kRtfAc + "\n \\par        236         2   " + kRtfAc},
        // Parts 0-99, 100-199 and an empty third part at 200.
        {200,
         "\n   -------\n        30         2   AC\n        32         2   AC\n        34         2   AC"
         "\n        36         2   AC"
         "\n   -------\n       130         2   AC\n       132         2   AC\n       134         2   AC"
         "\n       136         2   AC",
         "\n\n \\par   -------\n \\par         30         2   " + kRtfAc + "\n \\par         32         2   " +
             kRtfAc + "\n \\par         34         2   " + kRtfAc + "\n \\par         36         2   " + kRtfAc +
             "\n\n \\par   -------\n \\par        130         2   " + kRtfAc + "\n \\par        132         2   " +
             kRtfAc + "\n \\par        134         2   " + kRtfAc + "\n \\par        136         2   " + kRtfAc +
             "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const AnalysisResult result = analyse(inputHolding(kLetters.substr(0, c.length)), withRtf());
        EXPECT_TRUE(result.succeeded);
        EXPECT_EQ(result.viewable,
                  (std::vector<std::string>{dir.file("seq_Tandems.rtf"), dir.file("seq_Tandems.txt")}));
        EXPECT_EQ(searchMessages(), "");
        EXPECT_EQ(readFile(dir.file("seq_Tandems.txt")), kTextHeader + crlf(c.text));
        EXPECT_EQ(readFile(dir.file("seq_Tandems.rtf")), kRtfHeader + crlf(c.rtf) + "\\par}");
    }
}

TEST_F(ReportRun, EveryPartIsSearchedWhenNoReportIsWritten) {
    // One lower-case letter in each part: the search reports each, by its
    // place in its part, right after searching that part.
    std::string letters = kLetters;
    for (const std::size_t at : {80, 180, 240}) letters[at] = static_cast<char>(std::tolower(letters[at]));
    testsupport::writeFile(dir.file("seq_Tandems.txt"), "from an earlier run");
    Settings settings;
    settings.writeTxt = false;
    const AnalysisResult result = analyse(inputHolding(letters), settings);

    EXPECT_TRUE(result.succeeded);
    EXPECT_TRUE(result.viewable.empty());
    EXPECT_EQ(searchMessages(),
              "\n\tInvalid letter (in: data string)80!\n\tInvalid letter (in: data string)80!"
              "\n\tInvalid letter (in: data string)40!");
    // A report switched off is neither created nor emptied.
    EXPECT_EQ(readFile(dir.file("seq_Tandems.txt")), "from an earlier run");
    EXPECT_FALSE(fileExists(dir.file("seq_Tandems.rtf")));
}

TEST_F(ReportRun, RtfReportThatCannotBeCreatedLeavesTheSearchAndTheTextReportWhole) {
    std::filesystem::create_directory(dir.file("seq_Tandems.rtf"));
    const AnalysisResult result = analyse(inputHolding(kLetters.substr(0, 200)), withRtf());

    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.viewable, std::vector<std::string>{dir.file("seq_Tandems.txt")});
    EXPECT_EQ(searchMessages(), "\nError opening output file: " + dir.file("seq_Tandems.rtf"));
    EXPECT_EQ(readFile(dir.file("seq_Tandems.txt")),
              kTextHeader + crlf("\n   -------\n        30         2   AC\n        32         2   AC"
                                 "\n        34         2   AC\n        36         2   AC"
                                 "\n   -------\n       130         2   AC\n       132         2   AC"
                                 "\n       134         2   AC\n       136         2   AC"));
}

TEST_F(ReportRun, UnreadableInputLeavesAReportOfAnEarlierRunUntouched) {
    testsupport::writeFile(dir.file("gone_Tandems.txt"), "from an earlier run");
    const AnalysisResult result = analyse(dir.file("gone.fasta"), withRtf());

    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(result.viewable.empty());
    EXPECT_EQ(console.str(), "\nError opening input file: " + dir.file("gone.fasta") +
                                 "\n\tCalculating, please wait...\t\t...end!");
    EXPECT_EQ(readFile(dir.file("gone_Tandems.txt")), "from an earlier run");
    EXPECT_FALSE(fileExists(dir.file("gone_Tandems.rtf")));
}

}  // namespace
