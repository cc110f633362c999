// "-html": the HTML report as the program writes it, through the real binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using testsupport::fileExists;
using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::listingLetters;
using testsupport::writeFile;

// The repeats of the text report of this sequence (100: 3 x 2; 200: 6, alone;
// 201: 40 x 2; 206: 34 x 2; 240: 6, alone): their rows (start, end, unit,
// copies, identity in tenths of a percent; the start counted from the start
// before, the end from the start; the identities 3 of 3, 6 of 6, 21 of 40,
// 14 of 34 and 5 of 6 letters, as in the BED report's test), then their
// letters. Each repeat's copies follow one another, so
// its letters are one stretch; a lone copy also has the 6 letters after it.
// Stretches of A, C, G and T only are packed: ACG ACG as G G, TTA GCA as 8 k;
// the others hold an N or a lower-case letter and are written as they are.
const std::string kListingData =
    "<script type=\"application/json\" class=\"ts-rows\">["
    "100,5,3,2,1000,100,5,6,1,1000,1,79,40,2,525,5,67,34,2,411,34,5,6,1,833]</script>\r\n"
    "<script type=\"application/json\" class=\"ts-letters\">["
    "\"GG\","
    "[\"8k\",\"8k\"],"
    "\"TAGCATTAGCATTCACGGCNTTAAGTAGCGACGAAACGGTTaGCATTAGCATTGGGAGAAGCCGGTCGATCAGCAGTGGT\","
    "\"TTAGCATTCACGGCNTTAAGTAGCGACGAAACGGTTaGCATTAGCATTGGGAGAAGCCGGTCGATCAG\","
    "[\"TTaGCA\",\"8k\"]]</script>\r\n";

// A header written to break out of the page's scripts and markup.
const std::string kHostileHeader = ">listing </script><script>window.tsHostile=1</script><!-- & \"q\" 'a'";

std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// The console without its last line, the duration, which differs from run to run.
TEST(HtmlReportCli, PageHoldsTheFactsAndEveryRepeatAndNothingChangesElsewhere) {
    TempDir dir;
    writeFile(dir.file("listing.fasta"), kHostileHeader + "\n" + listingLetters() + "\n");
    const auto result = runTandemscan({"-rtf", "-html", "listing.fasta"}, dir.path().string());
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;
    const std::string page = readFile(dir.file("listing_Tandems.html"));

    // A text file of the program: CR LF line ends, one document.
    EXPECT_EQ(occurrences(page, "\n"), occurrences(page, "\r\n"));
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">"));
    EXPECT_TRUE(page.ends_with("</body>\r\n</html>\r\n"));

    // The facts.
    EXPECT_NE(page.find("<title>Tandem repeats of listing.fasta</title>"), std::string::npos);
    EXPECT_NE(page.find("<dd id=\"ts-input\">listing.fasta</dd>"), std::string::npos);
    EXPECT_NE(page.find("<dd id=\"ts-length\">300 letters</dd>"), std::string::npos);
    EXPECT_NE(page.find("<dd id=\"ts-switches\">-rtf -html</dd>"), std::string::npos);
    EXPECT_NE(page.find("<dd id=\"ts-settings\">key string length 8, part length 1000000, peak filter 600, "
                        "one worker per hardware thread</dd>"),
              std::string::npos);
    EXPECT_NE(page.find("<dd id=\"ts-count\">5</dd>"), std::string::npos);
    EXPECT_NE(page.find("<dd id=\"ts-duration\">"), std::string::npos);

    // Every repeat once, as data for the table; the count for the script.
    EXPECT_EQ(occurrences(page, "class=\"ts-rows\""), 1u);
    EXPECT_NE(page.find(kListingData), std::string::npos);
    EXPECT_NE(page.find("<script type=\"application/json\" id=\"ts-facts\">{\"repeats\":5,\"length\":300}</script>"),
              std::string::npos);

    // The periods of the repeats are among those the search used, listed and marked on the map.
    const std::size_t list = page.find("<span class=\"mono\" id=\"ts-periods\">");
    ASSERT_NE(list, std::string::npos);
    const std::string periods = ", " + page.substr(list + 35, page.find("</span>", list) - list - 35) + ",";
    for (const char* period : {"3", "6", "34", "40"}) {
        EXPECT_NE(periods.find(", " + std::string(period) + ","), std::string::npos) << periods;
        EXPECT_NE(page.find("<title>period " + std::string(period) + ": count "), std::string::npos) << period;
    }

    // The hostile header is text: escaped for markup, and no script ends early.
    EXPECT_NE(page.find("<dd id=\"ts-header\">listing &lt;/script&gt;&lt;script&gt;window.tsHostile=1&lt;/script&gt;"
                        "&lt;!-- &amp; &quot;q&quot; &#39;a&#39;</dd>"),
              std::string::npos);
    EXPECT_EQ(page.find("<script>window.tsHostile"), std::string::npos);
    EXPECT_EQ(page.find("<!--"), std::string::npos);
    EXPECT_EQ(occurrences(page, "<script"), occurrences(page, "</script>"));

    // Self-contained: nothing is fetched from anywhere.
    for (const char* reference : {"http:", "https:", "://", " src=", " href=", "@import", "url(", "<link", "<img",
                                  "<iframe", "<object", "<embed", "fetch(", "XMLHttpRequest"}) {
        EXPECT_EQ(page.find(reference), std::string::npos) << reference;
    }

    // The other reports and the console are those of a run without "-html".
    TempDir plain;
    writeFile(plain.file("listing.fasta"), kHostileHeader + "\n" + listingLetters() + "\n");
    const auto without = runTandemscan({"-rtf", "listing.fasta"}, plain.path().string());
    EXPECT_EQ(without.exitStatus, 0);
    EXPECT_FALSE(fileExists(plain.file("listing_Tandems.html")));
    EXPECT_EQ(readFile(dir.file("listing_Tandems.txt")), readFile(plain.file("listing_Tandems.txt")));
    EXPECT_EQ(readFile(dir.file("listing_Tandems.rtf")), readFile(plain.file("listing_Tandems.rtf")));
    EXPECT_EQ(testsupport::beforeDuration(result.standardOutput), testsupport::beforeDuration(without.standardOutput));
}

TEST(HtmlReportCli, PathAndLettersFromTheInputAreEscaped) {
    TempDir dir;
    // A file named with markup characters; its repeat's letters hold "<" and "&",
    // which the search counts as A.
    const std::string name = "a<b&\"c'.fasta";
    writeFile(dir.file(name), ">\nCCGT<&GTCCGT<&GTCCGT<&GTCCGT<&GTCCG\n");
    const auto result = runTandemscan({"-html", name}, dir.path().string());
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;
    const std::string page = readFile(dir.file("a<b&\"c'_Tandems.html"));
    EXPECT_NE(page.find("<title>Tandem repeats of a&lt;b&amp;&quot;c&#39;.fasta</title>"), std::string::npos);
    EXPECT_NE(page.find("<dd id=\"ts-input\">a&lt;b&amp;&quot;c&#39;.fasta</dd>"), std::string::npos);
    EXPECT_EQ(page.find("<dd id=\"ts-header\">"), std::string::npos);  // an empty header is not shown
    // The copies' letters as JSON inside the script element: no "<" or "&" of their own.
    const std::size_t data = page.find("class=\"ts-letters\">");
    ASSERT_NE(data, std::string::npos) << page;
    const std::string part = page.substr(data, page.find("</script>", data) - data);
    EXPECT_NE(part.find("CCGT\\u003c\\u0026GT"), std::string::npos) << part;
    EXPECT_EQ(part.find_first_of("<&", 1), std::string::npos) << part;
}

TEST(HtmlReportCli, PartsFollowOneAnotherAndEmptyPartsWriteNothing) {
    TempDir dir;
    // Parts of 100 letters, every distance a peak: the same five repeats, the
    // one at 100 in part 1, the others in part 2.
    writeFile(dir.file("listing.fasta"), ">listing\n" + listingLetters() + "\n");
    ASSERT_EQ(runTandemscan({"-html", "-partlen", "100", "-GRMfilter", "0", "-notxt", "listing.fasta"},
                            dir.path().string())
                  .exitStatus,
              0);
    const std::string page = readFile(dir.file("listing_Tandems.html"));
    EXPECT_NE(page.find("<script type=\"application/json\" class=\"ts-rows\">[100,5,3,2,1000]</script>\r\n"
                        "<script type=\"application/json\" class=\"ts-letters\">[\"GG\"]</script>\r\n"
                        "<script type=\"application/json\" class=\"ts-rows\">[200,5,6,1,1000,1,"),
              std::string::npos);
    EXPECT_EQ(occurrences(page, "class=\"ts-rows\""), 2u);  // part 0 and the empty part 3 have no repeat
    EXPECT_NE(page.find("key string length 8, part length 100, peak filter 0,"), std::string::npos);
    EXPECT_FALSE(fileExists(dir.file("listing_Tandems.txt")));
}

TEST(HtmlReportCli, SequenceWithoutRepeatsGivesAPageWithoutData) {
    TempDir dir;
    writeFile(dir.file("none.fasta"), ">none\nGCTAAAGACAATTACATAACATACACGTCAGCACGAAACTTG\n");
    ASSERT_EQ(runTandemscan({"-html", "none.fasta"}, dir.path().string()).exitStatus, 0);
    const std::string page = readFile(dir.file("none_Tandems.html"));
    EXPECT_EQ(page.find("class=\"ts-rows\""), std::string::npos);
    EXPECT_NE(page.find("<dd id=\"ts-count\">0</dd>"), std::string::npos);
    EXPECT_NE(page.find("{\"repeats\":0,\"length\":42}"), std::string::npos);
    EXPECT_NE(page.find("Periods used by the search: none.</p>"), std::string::npos);
    // No 8 letters recur in it: the map has nothing to draw.
    EXPECT_NE(page.find("over the whole sequence: no run of so many letters recurs in this sequence.</p>"),
              std::string::npos);
    EXPECT_NE(page.find(">no distances to show</text>"), std::string::npos);
    EXPECT_TRUE(page.ends_with("</html>\r\n"));
}

TEST(HtmlReportCli, PageThatCannotBeWrittenFailsTheRunAndSparesTheOtherReports) {
    TempDir dir;
    writeFile(dir.file("listing.fasta"), ">listing\n" + listingLetters() + "\n");
    std::filesystem::create_directory(dir.file("listing_Tandems.html"));  // a folder is in the way
    const auto blocked = runTandemscan({"-html", "listing.fasta"}, dir.path().string());
    EXPECT_EQ(blocked.exitStatus, 1);
    EXPECT_EQ(blocked.standardOutput.rfind("\nReading file (listing.fasta)...End\n\tCalculating, please wait..."
                                           "\nError opening output file: listing_Tandems.html"
                                           "\n\tInvalid letter (in: data string)242!\t\t...end!\n\n\tDuration: ",
                                           0),
              0u)
        << blocked.standardOutput;
    const std::string report = readFile(dir.file("listing_Tandems.txt"));
    EXPECT_NE(report.find("       240         6   TTaGCA"), std::string::npos);

    // The page passes what a file may hold, as on a full disk; the text
    // report fits and is written.
    std::filesystem::remove(dir.file("listing_Tandems.html"));
    const auto full = testsupport::runTandemscanLimited({"-html", "listing.fasta"}, dir.path().string(),
                                                        {.fileSizeBytes = 8000});
    EXPECT_FALSE(fileExists(dir.file("listing_Tandems.html")));
    EXPECT_EQ(full.exitStatus, 1);
    EXPECT_EQ(full.standardOutput.rfind("\nReading file (listing.fasta)...End\n\tCalculating, please wait..."
                                        "\n\tInvalid letter (in: data string)242!"
                                        "\nError writing file: listing_Tandems.html\t\t...end!\n\n\tDuration: ",
                                        0),
              0u)
        << full.standardOutput;
    EXPECT_EQ(readFile(dir.file("listing_Tandems.txt")), report);
}

TEST(HtmlReportCli, UnreadableInputGetsNoPage) {
    TempDir dir;
    const auto result = runTandemscan({"-html", "missing.fasta"}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_FALSE(fileExists(dir.file("missing_Tandems.html")));
}

TEST(HtmlReportCli, EachRecordOfAMultiRecordFileGetsItsPage) {
    TempDir dir;
    writeFile(dir.file("two.fa"), ">one\n" + listingLetters() + "\n>two\nACGTACGTACGTACGTACGTACGT\n");
    ASSERT_EQ(runTandemscan({"-html", "two.fa"}, dir.path().string()).exitStatus, 0);
    EXPECT_NE(readFile(dir.file("one_Tandems.html")).find("<dd id=\"ts-count\">5</dd>"), std::string::npos);
    EXPECT_NE(readFile(dir.file("two_Tandems.html")).find("<dd id=\"ts-header\">two</dd>"), std::string::npos);
}

TEST(HtmlReportCli, SoftMaskedLettersAreColouredAndShownAsTheyStand) {
    TempDir dir;
    // Lower-case letters count as upper case with -softmask: from 19 on, Gac gac
    // gac gac is a repeat of GAC; its letters are kept as they stand.
    writeFile(dir.file("soft.fasta"), ">soft\nTTAGTTGTGCCGCAGCGAAGacgacgacgacTGCCAGACG\n");
    ASSERT_EQ(runTandemscan({"-softmask", "-html", "soft.fasta"}, dir.path().string()).exitStatus, 0);
    const std::string page = readFile(dir.file("soft_Tandems.html"));
    EXPECT_NE(page.find(", soft-masked (a, c, g, t, n count as A, C, G, T, N)</dd>"), std::string::npos);
    EXPECT_NE(page.find("\"softMask\":true}</script>"), std::string::npos);
    EXPECT_NE(page.find("class=\"ts-rows\">[19,5,3,2,1000]</script>\r\n"
                        "<script type=\"application/json\" class=\"ts-letters\">[\"Gacgac\"]</script>"),
              std::string::npos);

    // Without the switch the page's script colours only capitals.
    ASSERT_EQ(runTandemscan({"-html", "soft.fasta"}, dir.path().string()).exitStatus, 0);
    EXPECT_EQ(readFile(dir.file("soft_Tandems.html")).find("\"softMask\":true"), std::string::npos);
}

}  // namespace

