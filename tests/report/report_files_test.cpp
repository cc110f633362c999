// The text and RTF writers fed hand-made repeat lists over a sequence in
// memory: whole files, and what happens when a report cannot be created or
// completely written.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "detect/repeat_list.h"
#include "report/rtf_report.h"
#include "report/text_report.h"
#include "support/test_support.h"

namespace {

using testsupport::crlf;
using testsupport::readFile;

// Every expected RTF file starts with this header, so the tests spell out only what follows it.
const std::string kRtfHeader = testsupport::rtfReportHeader();

const std::string kTextHeader = testsupport::textReportHeader();

// A record with copies (100, 3), (103, 3) over ACGACG, then a lone copy
// (200, 4) over TTAGTTAG, in a sequence of 250 letters.
RepeatList exampleList() {
    // `working` is reused after each closeRecord, which relies on closeRecord leaving it empty:
    // the expected reports show the second record holding only (200, 4).
    RepeatList list;
    RepeatRecord working;
    working.addCopy(100, 3);
    working.addCopy(103, 3);
    list.closeRecord(working);
    working.addCopy(200, 4);
    list.closeRecord(working);
    return list;
}

// The lone copy (200, 4) covers the first TTAG, and its following line shows letters 204..207,
// which is the second TTAG.
std::string exampleSequence() {
    std::string letters(250, 'C');
    letters.replace(100, 6, "ACGACG");
    letters.replace(200, 8, "TTAGTTAG");
    return letters;
}

// Which of the two reports were written completely.
struct Written {
    // Both flags stay false unless finish reports a complete write.
    bool rtf = false;
    bool txt = false;
};

class ReportFiles : public ::testing::Test {
protected:
    // The example list written as the one part of the reports asked for,
    // RTF first, as a run opens and closes them.
    Written writeExampleReports() {
        // RTF is opened before text, and each writer reports failures to `console`.
        RtfReport rtf(dir.file("seq_Tandems.rtf"), sequence, false, console);
        TextReport text(dir.file("seq_Tandems.txt"), sequence, console);
        const RepeatList list = exampleList();
        // One identity for each of the two records. No identity value appears in either expected
        // report.
        const CopyIdentity identities[] = {{1000}, {0}};
        rtf.addPart({list, identities, {}});
        text.addPart({list, identities, {}});
        Written written;
        // finish returns whether the whole report reached its file. RTF is finished first, so a
        // text failure cannot affect it.
        written.rtf = rtf.finish();
        written.txt = text.finish();
        return written;
    }

    const std::string sequence = exampleSequence();
    testsupport::TempDir dir;
    std::ostringstream console;
};

TEST_F(ReportFiles, ExampleListGivesTheWholeListingInBothReports) {
    const Written written = writeExampleReports();

    EXPECT_TRUE(written.rtf);
    EXPECT_TRUE(written.txt);
    // When both reports succeed, nothing is written to the console.
    EXPECT_EQ(console.str(), "");
    EXPECT_EQ(readFile(dir.file("seq_Tandems.txt")), crlf("  sequence    repeat\n"
                                                          " postition    length   sequence\n"
                                                          "   -------\n"
                                                          "       100         3   ACG\n"
                                                          "       103         3   ACG\n"
                                                          "   -------\n"
                                                          "       200         4   TTAG\n"
                                                          "       204         4*  TTAG"));
    // Each letter gets its own colour code; every line is closed by " \cf0 ", and the file by
    // "\par}".
    EXPECT_EQ(readFile(dir.file("seq_Tandems.rtf")),
              kRtfHeader + crlf("\n"
                                "\n \\par   -------"
                                "\n \\par        100         3   \\cf1 A\\cf2 C\\cf3 G \\cf0 "
                                "\n \\par        103         3   \\cf1 A\\cf2 C\\cf3 G \\cf0 "
                                "\n \\par   -------"
                                "\n \\par        200         4   \\cf4 T\\cf4 T\\cf1 A\\cf3 G \\cf0 "
                                "\n \\par        204         4*  \\cf4 T\\cf4 T\\cf1 A\\cf3 G \\cf0 "
                                "\\par}"));
}

// Three parts are added in turn, and only the last holds a record.
TEST_F(ReportFiles, EveryPartOpensAnRtfLineButLeavesNoMarkInTheText) {
    RtfReport rtf(dir.file("seq_Tandems.rtf"), sequence, false, console);
    TextReport text(dir.file("seq_Tandems.txt"), sequence, console);
    const RepeatList empty;
    // Each empty part adds one "\n" to the RTF and nothing to the text, so two empty parts plus
    // the record's own leading "\n" give the "\n\n\n" below.
    for (const RepeatList* list : {&empty, &empty}) {
        rtf.addPart({*list, {}, {}});
        text.addPart({*list, {}, {}});
    }
    // Letters 101..106 are CGACGC.
    RepeatList last;
    RepeatRecord working;
    working.addCopy(101, 3);
    working.addCopy(104, 3);
    last.closeRecord(working);
    // One identity for the one record.
    const CopyIdentity identities[] = {{333}};
    rtf.addPart({last, identities, {}});
    text.addPart({last, identities, {}});
    EXPECT_TRUE(rtf.finish());
    EXPECT_TRUE(text.finish());

    EXPECT_EQ(readFile(dir.file("seq_Tandems.rtf")),
              kRtfHeader + crlf("\n\n\n"
                                "\n \\par   -------"
                                "\n \\par        101         3   \\cf2 C\\cf3 G\\cf1 A \\cf0 "
                                "\n \\par        104         3   \\cf2 C\\cf3 G\\cf2 C \\cf0 \\par}"));
    // The text report shows no trace of the empty parts: the header is followed directly by the
    // record.
    EXPECT_EQ(readFile(dir.file("seq_Tandems.txt")),
              kTextHeader + crlf("\n   -------\n       101         3   CGA\n       104         3   CGC"));
}

TEST_F(ReportFiles, RtfReportThatCannotBeCreatedLeavesTheTextReportWhole) {
    // A directory with the report's name makes opening that file fail, while the text report's
    // path stays usable.
    std::filesystem::create_directory(dir.file("seq_Tandems.rtf"));
    const Written written = writeExampleReports();

    EXPECT_FALSE(written.rtf);
    EXPECT_TRUE(written.txt);
    // The console holds exactly one line naming the RTF file. The text writer adds nothing.
    EXPECT_EQ(console.str(), "\nError opening output file: " + dir.file("seq_Tandems.rtf"));
    EXPECT_EQ(readFile(dir.file("seq_Tandems.txt")),
              kTextHeader + crlf("\n   -------\n       100         3   ACG\n       103         3   ACG"
                                 "\n   -------\n       200         4   TTAG\n       204         4*  TTAG"));
}

TEST_F(ReportFiles, ReportThatCannotBeWrittenCompletelyIsAnnouncedWhenClosed) {
    // The RTF report is made first and fits; the text report's bytes pass
    // what a file may hold, as on a full disk.
    testsupport::writeFile(dir.file("seq_Tandems.txt"), "from an earlier run");
    // The block closes before the checks, so the limit and both writers are destroyed before the
    // files are read back.
    Written written;
    {
        const RepeatList list = exampleList();
        const CopyIdentity identities[] = {{1000}, {0}};
        RtfReport rtf(dir.file("seq_Tandems.rtf"), sequence, false, console);
        rtf.addPart({list, identities, {}});
        written.rtf = rtf.finish();
        // The limit is set after the RTF report is finished, so only the text report meets it.
        // Forty bytes is less than the text header and records need.
        testsupport::FileSizeLimit limit(40);
        TextReport text(dir.file("seq_Tandems.txt"), sequence, console);
        text.addPart({list, identities, {}});
        // Failure surfaces here as false, together with the "Error writing file" message.
        written.txt = text.finish();
    }

    EXPECT_TRUE(written.rtf);
    EXPECT_FALSE(written.txt);
    EXPECT_EQ(console.str(), "\nError writing file: " + dir.file("seq_Tandems.txt"));
    // Only the header is compared, to show the RTF file was written in full before the limit
    // applied.
    EXPECT_EQ(readFile(dir.file("seq_Tandems.rtf")).substr(0, kRtfHeader.size()), kRtfHeader);
    // The text report that could not be written completely leaves the earlier run's file
    // unchanged.
    EXPECT_EQ(readFile(dir.file("seq_Tandems.txt")), "from an earlier run");
}

}  // namespace
