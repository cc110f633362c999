/*
 * Tests FastaRecordScanner through a sink that stores every callback: the skipped-line count, the
 * start of each record with its header line, and the bytes written for the current record. scan
 * feeds each input whole and then in every block size from 1 byte upward, and it requires the same
 * records and skip count each time. A line end, a CR LF pair or a header split across feed calls
 * therefore must not change the output. The expected bytes show the output form: every line ends
 * with CR LF, a CR directly before LF is dropped, and a last line without a line end still gets
 * one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/fasta_record_scanner.h"

namespace {

struct Record {
    std::string header;
    std::string bytes;  // what the record's file receives
    // Defaulted so that whole vectors of records can be compared with EXPECT_EQ.
    bool operator==(const Record&) const = default;
};

struct Outcome {
    std::vector<Record> records;
    std::uint64_t skipped = 0;
    std::size_t recordsBeforeSkipMessage = 0;  // where the skipped-lines message came
    // Counts the skippedLines calls, so tests can check the message comes once or not at all.
    int skipMessages = 0;
};

struct CollectingSink {
    Outcome outcome;
    void skippedLines(std::uint64_t count) {
        // Keeps only the latest count; skipMessages shows whether more than one call came.
        outcome.skipped = count;
        outcome.recordsBeforeSkipMessage = outcome.records.size();
        ++outcome.skipMessages;
    }
    void startRecord(std::string_view header) { outcome.records.push_back({std::string(header), ""}); }
    void write(std::string_view bytes) {
        // Bytes before any startRecord would mean skipped lines leaked into output. ASSERT here
        // returns from write on failure.
        ASSERT_FALSE(outcome.records.empty()) << "bytes written outside a record";
        outcome.records.back().bytes.append(bytes);
    }
};

Outcome scanInBlocks(const std::string& input, std::size_t blockSize) {
    CollectingSink sink;
    FastaRecordScanner<CollectingSink> scanner(sink);
    // The last block is shorter when blockSize does not divide the input size.
    for (std::size_t at = 0; at < input.size(); at += blockSize) {
        scanner.feed(input.data() + at, std::min(blockSize, input.size() - at));
    }
    // Called once after the last feed. A final line without a line end, like "AA" in the first
    // test, only comes out complete after it.
    scanner.finish();
    return sink.outcome;
}

// Scans `input` whole and in every block size up to its length (so that every
// line end and every CR LF falls across a block boundary once); all must agree.
Outcome scan(const std::string& input) {
    // input.size() + 1 exceeds the input, so a single feed holds everything. For empty input the
    // loop makes no feed and only finish runs.
    const Outcome whole = scanInBlocks(input, input.size() + 1);
    for (std::size_t blockSize = 1; blockSize <= input.size(); ++blockSize) {
        const Outcome split = scanInBlocks(input, blockSize);
        // Only records and skipped are compared across block sizes, not the skip message counters.
        EXPECT_EQ(split.records, whole.records) << "block size " << blockSize;
        EXPECT_EQ(split.skipped, whole.skipped) << "block size " << blockSize;
    }
    return whole;
}

TEST(FastaRecordScanner, ThreeRecordsInOrderWithCrLfAfterEveryLine) {
    const Outcome out = scan(
        ">gi|1|ref|NC_000001.10|\nACGT\nTTGA\n"
        ">gi|2|ref|NC_000002.11|\nGG\n"
        ">gi|3|ref|NC_000003.11|\nCCCC\n\nAA");  // an empty line, and no line end at the end
    const std::vector<Record> expected = {
        {">gi|1|ref|NC_000001.10|", ">gi|1|ref|NC_000001.10|\r\nACGT\r\nTTGA\r\n"},
        {">gi|2|ref|NC_000002.11|", ">gi|2|ref|NC_000002.11|\r\nGG\r\n"},
        {">gi|3|ref|NC_000003.11|", ">gi|3|ref|NC_000003.11|\r\nCCCC\r\n\r\nAA\r\n"},
    };
    EXPECT_EQ(out.records, expected);
    EXPECT_EQ(out.skipMessages, 0);
}

TEST(FastaRecordScanner, CrLfInputGivesTheSameRecordsAsLfInput) {
    const std::string lf = ">chr1 desc\nACGT\nAC\n>chr2\n\nTT\n";
    std::string crlfInput;
    // Builds the CR LF variant by replacing each LF with CR LF.
    for (const char c : lf) crlfInput += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(scan(crlfInput).records, scan(lf).records);
    EXPECT_EQ(scan(lf).records.front().header, ">chr1 desc");
}

TEST(FastaRecordScanner, CarriageReturnNotBeforeLineFeedIsKept) {
    // Text mode drops only a CR directly before a LF.
    const Outcome out = scan(">h\rx\nAC\rGT\r\r\nA\r");
    ASSERT_EQ(out.records.size(), 1u);
    EXPECT_EQ(out.records[0].header, ">h\rx");
    // The CR inside the header stays. In "GT\r\r\n" the second CR joins the LF as the line end and
    // the first stays. The lone CR at the end stays, and CR LF is appended.
    EXPECT_EQ(out.records[0].bytes, ">h\rx\r\nAC\rGT\r\r\nA\r\r\n");
}

TEST(FastaRecordScanner, LongLinesAreKeptWhole) {
    const std::string line600(600, 'A');
    const std::string header = ">" + std::string(700, 'h');
    // A 600-byte sequence line and a 701-byte header must each come out as one line, in three
    // records.
    const Outcome out = scan(">r1\nAC\n>r2\nGG\n" + line600 + "\nTT\n" + header + "\nC\n");
    ASSERT_EQ(out.records.size(), 3u);
    EXPECT_EQ(out.records[1].bytes, ">r2\r\nGG\r\n" + line600 + "\r\nTT\r\n");
    EXPECT_EQ(out.records[2].header, header);
    EXPECT_EQ(out.records[2].bytes, header + "\r\nC\r\n");
}

TEST(FastaRecordScanner, LinesBeforeTheFirstHeaderAreCountedAndSkipped) {
    // The CR LF blank line counts as one line, so the four skipped lines are "junk line", two
    // empty lines and "ACGT".
    const Outcome out = scan("junk line\n\r\n\nACGT\n>r1\nAC\n");
    EXPECT_EQ(out.skipped, 4u);  // two empty lines count too
    EXPECT_EQ(out.skipMessages, 1);
    EXPECT_EQ(out.recordsBeforeSkipMessage, 0u);  // told before the first record begins
    ASSERT_EQ(out.records.size(), 1u);
    EXPECT_EQ(out.records[0].bytes, ">r1\r\nAC\r\n");
}

TEST(FastaRecordScanner, InputWithoutHeaderGivesNoRecord) {
    // ">x" inside a line does not start a record; only ">" at a line start does. All four lines
    // are skipped.
    const Outcome noHeader = scan("ACGT\nAC GT >x\n\nTT");
    EXPECT_TRUE(noHeader.records.empty());
    EXPECT_EQ(noHeader.skipped, 4u);
    EXPECT_EQ(noHeader.skipMessages, 1);

    const Outcome empty = scan("");
    EXPECT_TRUE(empty.records.empty());
    // Empty input has no line to count, so neither a record nor a skip message appears.
    EXPECT_EQ(empty.skipMessages, 0);
}

TEST(FastaRecordScanner, EveryHeaderLineBeginsARecord) {
    // Duplicate headers and a bare ">" each start a record; the scanner itself does no naming.
    const Outcome out = scan(">a\n>a\n>\n>b\nA\n>c");
    std::vector<std::string> headers;
    for (const Record& r : out.records) headers.push_back(r.header);
    EXPECT_EQ(headers, (std::vector<std::string>{">a", ">a", ">", ">b", ">c"}));
    // The final header, with neither line end nor body, still gets CR LF.
    EXPECT_EQ(out.records.back().bytes, ">c\r\n");
}

}  // namespace
