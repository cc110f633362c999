// The reports as the program writes them: whole files, the viewer, and the
// failures of a report file, all through the real binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/rtf_letters.h"

namespace {

using testsupport::coloured;

using testsupport::crlf;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::listingLetters;
using testsupport::writeFile;

const std::string kTextHeader = testsupport::textReportHeader();

// 120 letters in which no 8 letters recur: the search finds nothing.
const std::string kNoRepeats =
    "GCTAAAGACAATTACATAACATACACGTCAGCACGAAACTTGTTGGCCCAGTGTGAATCGCTTAAGGGTTAAGTAAGTGTGATGCATACGCCTTTACTTGCTGTGTC"
    "CACCCCATCGGAC";

// The listing (listingLetters()): 300 letters whose only recurring 8 letters
// were planted (listed by their first letter; a lower-case letter counts as
// A for the search, N breaks it):
//   100..110  ACGACGACGAC: ACGACGAC recurs once, 3 letters on, so it gives
//             the copies (100, 3) and (103, 3);
//   200..213 and 240..253  TTAGCATTAGCATT (letter 242 is "a", 220 is N):
//             TTAGCATT stands at 200, 206, 240 and 246, and the second block
//             is the first one 40 letters on.
// Every distance found is a period in so short a sequence. Period 6: the pairs
// at 200 and 240 are 40 letters (6 periods and a remainder) apart, so each
// is a repeat of one copy. Period 34 (206 to 240) and period 40 (the keys at
// 201..205; the first of them is followed): one pair each, two copies.
//
// The records sorted by their first copy, each letter as the sequence holds it.
const std::string kListingText = crlf(
    "  sequence    repeat\n"
    " postition    length   sequence\n"
    "   -------\n"
    "       100         3   ACG\n"
    "       103         3   ACG\n"
    "   -------\n"
    "       200         6   TTAGCA\n"
    "       206         6*  TTAGCA\n"
    "   -------\n"
    "       201        40   TAGCATTAGCATTCACGGCNTTAAGTAGCGACGAAACGGT\n"
    "       241        40   TaGCATTAGCATTGGGAGAAGCCGGTCGATCAGCAGTGGT\n"
    "   -------\n"
    "       206        34   TTAGCATTCACGGCNTTAAGTAGCGACGAAACGG\n"
    "       240        34   TTaGCATTAGCATTGGGAGAAGCCGGTCGATCAG\n"
    "   -------\n"
    "       240         6   TTaGCA\n"
    "       246         6*  TTAGCA");


const std::string kRtfHeader = testsupport::rtfReportHeader();

// The same records as kListingText, in colour: one part, so one line end
// before the first record, and the closing right after the last line.
const std::string kListingRtf =
    kRtfHeader +
    crlf("\n"
         "\n \\par   -------"
         "\n \\par        100         3   " + coloured("ACG") + " \\cf0 "
         "\n \\par        103         3   " + coloured("ACG") + " \\cf0 "
         "\n \\par   -------"
         "\n \\par        200         6   " + coloured("TTAGCA") + " \\cf0 "
         "\n \\par        206         6*  " + coloured("TTAGCA") + " \\cf0 "
         "\n \\par   -------"
         "\n \\par        201        40   " + coloured("TAGCATTAGCATTCACGGCNTTAAGTAGCGACGAAACGGT") + " \\cf0 "
         "\n \\par        241        40   " + coloured("TaGCATTAGCATTGGGAGAAGCCGGTCGATCAGCAGTGGT") + " \\cf0 "
         "\n \\par   -------"
         "\n \\par        206        34   " + coloured("TTAGCATTCACGGCNTTAAGTAGCGACGAAACGG") + " \\cf0 "
         "\n \\par        240        34   " + coloured("TTaGCATTAGCATTGGGAGAAGCCGGTCGATCAG") + " \\cf0 "
         "\n \\par   -------"
         "\n \\par        240         6   " + coloured("TTaGCA") + " \\cf0 "
         "\n \\par        246         6*  " + coloured("TTAGCA") + " \\cf0 ") +
    "\\par}";

// A folder holding a `Write` program that appends its argument count and
// arguments to a log, one line per start: put first on PATH, it shows which
// reports were handed to the viewer, and in which order.
class ViewerLog {
public:
    explicit ViewerLog(const TempDir& dir) : folder_(dir.file("viewer")), log_(dir.file("viewer.log")) {
        std::filesystem::create_directory(folder_);
        writeFile(folder_ + "/Write", "#!/bin/sh\necho \"$#:$1\" >> '" + log_ + "'\n");
        std::filesystem::permissions(folder_ + "/Write", std::filesystem::perms::owner_all);
    }
    const std::string& folder() const { return folder_; }
    std::string starts() const { return fileExists(log_) ? readFile(log_) : ""; }

private:
    std::string folder_;
    std::string log_;
};

TEST(ReportCli, SequenceWithoutRepeatsGivesTheHeaderAloneAndIsViewed) {
    TempDir dir;
    const ViewerLog viewer(dir);
    writeFile(dir.file("seq.fasta"), ">no repeats\n" + kNoRepeats + "\n");
    const auto result = runTandemscan({"seq.fasta"}, dir.path().string(), viewer.folder());

    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput.rfind(
                  "\nReading file (seq.fasta)...End\n\tCalculating, please wait...\t\t...end!\n\n\tDuration: ", 0),
              0u)
        << result.standardOutput;
    EXPECT_EQ(readFile(dir.file("seq_Tandems.txt")), kTextHeader);
    EXPECT_FALSE(fileExists(dir.file("seq_Tandems.rtf")));
    EXPECT_EQ(viewer.starts(), "1:seq_Tandems.txt\n");
}

TEST(ReportCli, TextReportListsEveryRepeatWithAllItsLetters) {
    TempDir dir;
    writeFile(dir.file("listing.fasta"), ">listing\n" + listingLetters() + "\n");
    const auto result = runTandemscan({"listing.fasta"}, dir.path().string());

    EXPECT_EQ(result.exitStatus, 0);
    // The lower-case letter is reported by the search, before the run ends.
    EXPECT_EQ(result.standardOutput.rfind("\nReading file (listing.fasta)...End\n\tCalculating, please wait..."
                                          "\n\tInvalid letter (in: data string)242!\t\t...end!\n\n\tDuration: ",
                                          0),
              0u)
        << result.standardOutput;
    EXPECT_EQ(readFile(dir.file("listing_Tandems.txt")), kListingText);
}

TEST(ReportCli, BothReportsAreWrittenWholeAndViewedRtfFirst) {
    TempDir dir;
    const ViewerLog viewer(dir);
    writeFile(dir.file("listing.fasta"), ">listing\n" + listingLetters() + "\n");
    const auto result = runTandemscan({"-rtf", "listing.fasta"}, dir.path().string(), viewer.folder());

    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(readFile(dir.file("listing_Tandems.rtf")), kListingRtf);
    EXPECT_EQ(readFile(dir.file("listing_Tandems.txt")), kListingText);
    EXPECT_EQ(viewer.starts(), "1:listing_Tandems.rtf\n1:listing_Tandems.txt\n");
}

TEST(ReportCli, RtfReportOfASequenceWithoutRepeatsHoldsOneLineEndPerPart) {
    struct Case {
        std::vector<std::string> arguments;
        std::string lineEnds;
    };
    const Case cases[] = {
        {{"-rtf", "seq.fasta"}, "\n"},
        // 120 letters in parts of 50: 50, 50 and 20 letters.
        {{"-rtf", "-partlen", "50", "seq.fasta"}, "\n\n\n"},
        // In parts of 40: three full parts and an empty fourth.
        {{"-rtf", "-partlen", "40", "seq.fasta"}, "\n\n\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[c.arguments.size() - 2]);
        TempDir dir;
        writeFile(dir.file("seq.fasta"), ">no repeats\n" + kNoRepeats + "\n");
        const auto result = runTandemscan(c.arguments, dir.path().string());
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(readFile(dir.file("seq_Tandems.rtf")), kRtfHeader + crlf(c.lineEnds) + "\\par}");
        EXPECT_EQ(readFile(dir.file("seq_Tandems.txt")), kTextHeader);
    }
}

TEST(ReportCli, SwitchedOffReportsAreNotWrittenNorViewed) {
    TempDir dir;
    const ViewerLog viewer(dir);
    writeFile(dir.file("listing.fasta"), ">listing\n" + listingLetters() + "\n");
    const auto none = runTandemscan({"-notxt", "listing.fasta"}, dir.path().string(), viewer.folder());

    EXPECT_EQ(none.exitStatus, 0);
    // The search still runs: it reports the lower-case letter.
    EXPECT_NE(none.standardOutput.find("\n\tInvalid letter (in: data string)242!\t\t...end!"), std::string::npos)
        << none.standardOutput;
    EXPECT_FALSE(fileExists(dir.file("listing_Tandems.txt")));
    EXPECT_FALSE(fileExists(dir.file("listing_Tandems.rtf")));
    EXPECT_EQ(viewer.starts(), "");

    const auto rtfOnly = runTandemscan({"-rtf", "-notxt", "listing.fasta"}, dir.path().string(), viewer.folder());
    EXPECT_EQ(rtfOnly.exitStatus, 0);
    EXPECT_EQ(readFile(dir.file("listing_Tandems.rtf")), kListingRtf);
    EXPECT_FALSE(fileExists(dir.file("listing_Tandems.txt")));
    EXPECT_EQ(viewer.starts(), "1:listing_Tandems.rtf\n");
}

TEST(ReportCli, RtfReportThatCannotBeCreatedLeavesTheTextReportWholeAndViewed) {
    TempDir dir;
    const ViewerLog viewer(dir);
    writeFile(dir.file("listing.fasta"), ">listing\n" + listingLetters() + "\n");
    std::filesystem::create_directory(dir.file("listing_Tandems.rtf"));
    const auto result = runTandemscan({"-rtf", "listing.fasta"}, dir.path().string(), viewer.folder());

    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput.rfind("\nReading file (listing.fasta)...End\n\tCalculating, please wait..."
                                          "\nError opening output file: listing_Tandems.rtf"
                                          "\n\tInvalid letter (in: data string)242!\t\t...end!\n\n\tDuration: ",
                                          0),
              0u)
        << result.standardOutput;
    EXPECT_EQ(readFile(dir.file("listing_Tandems.txt")), kListingText);
    EXPECT_EQ(viewer.starts(), "1:listing_Tandems.txt\n");
}

TEST(ReportCli, UnreadableInputCreatesAndViewsNoReport) {
    TempDir dir;
    const ViewerLog viewer(dir);
    const auto result = runTandemscan({"missing.fasta"}, dir.path().string(), viewer.folder());

    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput.rfind(
                  "\nError opening input file: missing.fasta\n\tCalculating, please wait...\t\t...end!", 0),
              0u)
        << result.standardOutput;
    EXPECT_FALSE(fileExists(dir.file("missing_Tandems.txt")));
    EXPECT_EQ(viewer.starts(), "");
}

TEST(ReportCli, ReportThatCannotBeCreatedIsAnnouncedAndNotViewed) {
    TempDir dir;
    const ViewerLog viewer(dir);
    writeFile(dir.file("seq.fasta"), ">no repeats\n" + kNoRepeats + "\n");
    std::filesystem::create_directory(dir.file("seq_Tandems.txt"));
    const auto result = runTandemscan({"seq.fasta"}, dir.path().string(), viewer.folder());

    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput.rfind("\nReading file (seq.fasta)...End\n\tCalculating, please wait..."
                                          "\nError opening output file: seq_Tandems.txt\t\t...end!\n\n\tDuration: ",
                                          0),
              0u)
        << result.standardOutput;
    EXPECT_EQ(viewer.starts(), "");
}

TEST(ReportCli, ReportCutShortByAFullDiskIsAnnouncedWhenClosed) {
    TempDir dir;
    writeFile(dir.file("seq.fasta"), ">no repeats\n" + kNoRepeats + "\n");
    // Files may not grow past 20 bytes: the 53 bytes of the header do not fit.
    const auto result =
        testsupport::runTandemscanLimited({"seq.fasta"}, dir.path().string(), {.fileSizeBytes = 20});

    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput.rfind("\nReading file (seq.fasta)...End\n\tCalculating, please wait..."
                                          "\nError writing file: seq_Tandems.txt\t\t...end!\n\n\tDuration: ",
                                          0),
              0u)
        << result.standardOutput;
}

}  // namespace
