// The split side by side against the split in order: for every kind of
// input the same record files, console text, lines on standard error, result
// and bytes handed to the listener; and what a failure leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/captured_output.h"
#include "input/fasta_split.h"
#include "input/parallel_split.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

// What a split told its listener: each record's path, bytes and verdict, in
// the order of the calls that must come in order.
class RecordingListener : public SplitListener {
public:
    // begun is set by recordBegun, complete by the record's Sink when it ends, and ended and
    // written by recordEnded.
    struct Record {
        std::string path;
        std::string bytes;
        bool begun = false;
        bool complete = false;
        bool ended = false;
        bool written = false;
    };

    // Checks that records are found with indexes 0, 1, 2 and so on. recordBegun and recordEnded
    // reach the entry with at(), so a record begun or ended before it was found throws instead of
    // writing out of range.
    void recordFound(std::size_t index, const std::string& path) override {
        std::lock_guard lock(mutex_);
        EXPECT_EQ(index, records.size());
        Record record;
        record.path = path;
        records.push_back(std::move(record));
    }
    // Each begun record gets its own Sink, owned by sinks_, so the pointer handed back stays valid
    // until the listener is destroyed. The size argument is ignored.
    RecordBytes* recordBegun(std::size_t index, std::uint64_t) override {
        std::lock_guard lock(mutex_);
        auto sink = std::make_unique<Sink>(*this, index);
        records.at(index).begun = true;
        sinks_.push_back(std::move(sink));
        return sinks_.back().get();
    }
    // endedCount is the next index expected, so any recordEnded call that skips or repeats an
    // index fails the test.
    void recordEnded(std::size_t index, bool written) override {
        std::lock_guard lock(mutex_);
        EXPECT_EQ(index, endedCount) << "recordEnded out of order";
        ++endedCount;
        records.at(index).ended = true;
        records.at(index).written = written;
    }
    // Set without the mutex, and only read after the split has returned.
    void splitEnded() override { splitEndedTold = true; }

    std::vector<Record> records;
    std::size_t endedCount = 0;
    bool splitEndedTold = false;

private:
    // Collects one record's bytes. bytes() appends without taking the lock, so one sink must not
    // be fed from two threads at once. end() takes the owner's mutex to publish the bytes and the
    // completeness flag.
    class Sink : public RecordBytes {
    public:
        Sink(RecordingListener& owner, std::size_t index) : owner_(owner), index_(index) {}
        void bytes(std::string_view bytes) override { got_ += bytes; }
        void end(bool complete) override {
            std::lock_guard lock(owner_.mutex_);
            owner_.records.at(index_).bytes = got_;
            owner_.records.at(index_).complete = complete;
        }

    private:
        RecordingListener& owner_;
        std::size_t index_;
        std::string got_;
    };

    // Guards records and sinks_ against listener calls that come from several threads.
    std::mutex mutex_;
    std::vector<std::unique_ptr<Sink>> sinks_;
};

// One split of `input`, in order or side by side, in a folder of its own.
struct SplitRun {
    FastaSplit split;
    std::string console;
    std::string told;
    // Folders count too, with the text <folder> in place of content, so a folder left in a
    // record's place is compared as well.
    std::map<std::string, std::string> files;  // every file left in the folder, by name
    RecordingListener listener;
};

// Each run gets its own copy of the input and an empty records folder inside its own temporary
// folder.
void prepare(const TempDir& dir, const std::string& input) {
    writeFile(dir.file("in.fa"), input);
    fs::create_directories(dir.file("records"));
}

// Splits the input that `prepare` wrote.
void runSplit(SplitRun& run, const TempDir& dir, bool sideBySide, unsigned writers = 3) {
    // Every path depends on the temporary folder, so the two runs differ here and nowhere else.
    const std::string path = dir.file("in.fa");
    const std::string records = dir.file("records") + "/";
    fs::create_directories(records);
    std::ostringstream console;
    // Collects the lines told on standard error during the split, which the Teller passes to the
    // split.
    CapturedOutput errors;
    const Teller tell(errors);
    run.split = sideBySide ? splitFastaFileInParallel(path, records, console, "", &run.listener, writers, tell)
                           : splitFastaFile(path, records, console, "", &run.listener, 1, tell);
    run.console = console.str();
    run.told = errors.toldLines();
    // Reads back every entry the split left in the records folder, keyed by file name.
    for (const auto& entry : fs::directory_iterator(records)) {
        run.files[entry.path().filename().string()] =
            entry.is_regular_file() ? readFile(entry.path().string()) : std::string("<folder>");
    }
    // Paths compared without the folder, which differs.
    for (std::string& name : run.split.names) name = name.substr(records.size());
    // substr assumes every listener path begins with the records folder, as the split's names do.
    for (auto& record : run.listener.records) record.path = record.path.substr(records.size());
    std::string::size_type at;
    // Replaces every occurrence of the folder and the input path with fixed words, so the two runs
    // give equal console text and equal told lines. The replacements never contain what is
    // searched for, so each loop ends.
    for (std::string* text : {&run.console, &run.told}) {
        while ((at = text->find(records)) != std::string::npos) text->replace(at, records.size(), "DIR/");
        while ((at = text->find(path)) != std::string::npos) text->replace(at, path.size(), "INPUT");
    }
}

// ended must be true for every record even when the in-order run is not checked for it. The bytes
// of a written record are checked against the file that very run left, not against the in-order
// run.
void expectSameSplit(const SplitRun& inOrder, const SplitRun& sideBySide, const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(sideBySide.console, inOrder.console);
    EXPECT_EQ(sideBySide.told, inOrder.told);
    EXPECT_EQ(sideBySide.split.count, inOrder.split.count);
    EXPECT_EQ(sideBySide.split.names, inOrder.split.names);
    EXPECT_EQ(sideBySide.split.written, inOrder.split.written);
    EXPECT_EQ(sideBySide.split.failed, inOrder.split.failed);
    EXPECT_EQ(sideBySide.files, inOrder.files);
    // ASSERT stops here when the counts differ, so the loop below never indexes past the shorter
    // list.
    ASSERT_EQ(sideBySide.listener.records.size(), inOrder.listener.records.size());
    for (std::size_t k = 0; k < inOrder.listener.records.size(); ++k) {
        const auto& expected = inOrder.listener.records[k];
        const auto& got = sideBySide.listener.records[k];
        EXPECT_EQ(got.path, expected.path) << k;
        EXPECT_EQ(got.begun, expected.begun) << k;
        EXPECT_TRUE(got.ended) << k;
        EXPECT_EQ(got.written, expected.written) << k;
        // A record written hands its listener exactly its file's bytes.
        if (got.written) {
            EXPECT_TRUE(got.complete) << k;
            // at() throws if a record counted as written left no file of that name.
            EXPECT_EQ(got.bytes, sideBySide.files.at(got.path)) << k;
        }
    }
    EXPECT_TRUE(sideBySide.listener.splitEndedTold);
}

// `count` records named alike, of growing and shrinking sizes.
std::string manyRecords(int count) {
    // For example, k = 0 gives a header with no lines, k = 1 gives 7 lines, k = 2 gives 1 line and
    // k = 3 gives 8 lines. Line lengths run from 1 to 70, and the letter changes with each line.
    std::string input;
    for (int k = 0; k < count; ++k) {
        input += ">same k" + std::to_string(k) + "\n";
        const int lines = (k * 7) % 13;
        for (int line = 0; line < lines; ++line) input += std::string(1 + (k + line) % 70, "ACGT"[(k + line) % 4]) + "\n";
    }
    return input;
}

TEST(ParallelSplit, GivesTheFilesTextAndBytesOfTheSplitInOrder) {
    // A 5 MB record crosses the finding thread's blocks and the writers' own.
    std::string large = ">large one\n";
    // 85000 lines of 61 bytes, about 5.2 MB, with the letter cycling through ACGTN.
    for (int line = 0; line < 85000; ++line) large += std::string(60, "ACGTN"[line % 5]) + "\n";
    // One sequence line of 3 << 20 = 3145728 letters, with no line end until after it.
    const std::string longLine = ">one line\n" + std::string(3 << 20, 'G') + "\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty input", ""},
        {"no header", "ACGT\nAC"},
        {"lines before the first header", "junk\n\nmore\n>r1\nAC\n>r2\nGT\n"},
        {"CR LF lines", ">a x\r\nACGT\r\nAC\r\n>b\r\nTT\r\n"},
        {"mixed line ends and a lone CR", ">a\nAC\rGT\r\nAA\n>b\r\nC\r\rG\n"},
        {"empty records", ">a\n>b\n>c\n"},
        {"same names", ">x\nA\n>x\nC\n>x\nG\n>x_2\nT\n"},
        {"header at the end without its line end", ">a\nACGT\n>b"},
        {"last line without its line end", ">a\nACGT\n>b\nTTGG"},
        {"CR at the very end", ">a\nAC\r"},
        {"> inside lines and after a CR", ">a>b\nA>C\n\r>not\nGG\n"},
        {"header of 100000 characters", ">" + std::string(100000, 'h') + " rest\nACGT\n>b\nA\n"},
        {"hostile names", ">../x\nA\n>\nC\n> \nG\n>.\nT\n>a/b\nA\n"},
        {"records beside a large one", ">s1\nAC\n" + large + ">s2\nGT\n" + longLine + ">s3\nA"},
        {"more records than may wait for their names", manyRecords(700)},
    };
    // Every case is split with 1, 3 and 8 writers. Each pairing gets a fresh in-order split in a
    // fresh folder, so no file is left over from an earlier run.
    for (const auto& [name, input] : cases) {
        for (const unsigned writers : {1u, 3u, 8u}) {
            TempDir inOrderDir;
            TempDir sideBySideDir;
            SplitRun inOrder;
            SplitRun sideBySide;
            prepare(inOrderDir, input);
            prepare(sideBySideDir, input);
            runSplit(inOrder, inOrderDir, false);
            runSplit(sideBySide, sideBySideDir, true, writers);
            expectSameSplit(inOrder, sideBySide, name + " with " + std::to_string(writers) + " writers");
        }
    }
}

TEST(ParallelSplit, RecordFilesThatCannotBeCreatedOrWrittenAreToldInTheirPlace) {
    // A folder in the way of the second record; the fourth record is larger
    // than a file may grow (as on a full disk).
    const std::string input = ">r1\nAA\n>r2\nCC\n>r3\nGG\n>r4\n" + std::string(300, 'T') + "\n>r5\nAC\n";
    TempDir inOrderDir;
    TempDir sideBySideDir;
    SplitRun inOrder;
    SplitRun sideBySide;
    for (TempDir* dir : {&inOrderDir, &sideBySideDir}) {
        prepare(*dir, input);
        // A folder named r2.fasta stands where the second record's file would be created, in both
        // runs alike.
        fs::create_directories(dir->file("records") + "/r2.fasta");
    }
    {
        // The limit holds only inside this block, so the two splits run under it and the checks
        // after it do not.
        testsupport::FileSizeLimit limit(200);
        runSplit(inOrder, inOrderDir, false);
        runSplit(sideBySide, sideBySideDir, true);
    }
    expectSameSplit(inOrder, sideBySide, "faults");
    EXPECT_TRUE(sideBySide.split.failed);
    // Only the second and fourth records fail. The first, third and fifth are still written after
    // each failure.
    EXPECT_EQ(sideBySide.split.written, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_NE(sideBySide.console.find("\nError opening output file: DIR/r2.fasta"), std::string::npos);
    EXPECT_NE(sideBySide.console.find("\nError writing file: DIR/r4.fasta"), std::string::npos);
    // The fourth record's file, begun but not written whole, is not left in the folder.
    EXPECT_EQ(sideBySide.files.count("r4.fasta"), 0u);
}

TEST(ParallelSplit, InputThatCannotBeOpenedEndsTheSplitAtOnce) {
    TempDir dir;
    std::ostringstream console;
    RecordingListener listener;
    CapturedOutput errors;
    // The output folder is the temporary folder itself, and no input file was ever written there.
    const FastaSplit split = splitFastaFileInParallel(dir.file("missing.fa"), dir.path().string() + "/", console, "",
                                                      &listener, 4, Teller(errors));
    // The exact console text, spelling included, that the in-order split gives for an input it
    // cannot open.
    EXPECT_EQ(console.str(), "\nError opening input file\n\nSpliting to fasta files..\t...end!\n");
    EXPECT_NE(errors.toldLines().find("cannot open " + dir.file("missing.fa")), std::string::npos);
    EXPECT_TRUE(split.failed);
    EXPECT_EQ(split.count, 0u);
    EXPECT_TRUE(listener.splitEndedTold);
}

TEST(ParallelSplit, RecordBeingWrittenWhenTheInputIsCutIsNotLeftBehindNorAnyAfterIt) {
    // The input is cut as soon as the first record file is begun: its writer
    // reads past the new end. The records after it, written meanwhile by the
    // other writers, never get their names.
    TempDir dir;
    const std::string input = dir.file("in.fa");
    std::string later;
    for (int k = 0; k < 50; ++k) later += ">later" + std::to_string(k) + "\nACGT\n";
    // A first record of 48 << 20 = 50331648 letters, followed by 50 small records that other
    // writers can finish while it is still being written.
    writeFile(input, ">first\n" + std::string(48 << 20, 'C') + "\n" + later);
    testsupport::CutOnFirstCreate cut(dir.path(), input, 20);
    std::ostringstream console;
    RecordingListener listener;
    CapturedOutput errors;
    const FastaSplit split =
        splitFastaFileInParallel(input, dir.path().string() + "/", console, "", &listener, 4, Teller(errors));
    // Called only after the split has returned.
    cut.finish();

    EXPECT_TRUE(split.failed);
    // Only the first record is counted, and it is not written.
    EXPECT_EQ(split.count, 1u);
    EXPECT_FALSE(split.recordWritten(0));
    EXPECT_EQ(console.str(), "\nCheckig file size...\n\nSpliting to fasta files..\nError reading input file: " + input +
                                 "\t...end!\n");
    EXPECT_NE(errors.toldLines().find("cannot read " + input), std::string::npos);
    // The output folder is the temporary folder, so a file left behind by any record would show up
    // here beside in.fa.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "in.fa") << name;
    }
    // Every record found was ended, none as written, in order.
    EXPECT_EQ(listener.endedCount, listener.records.size());
    // Every record that reached the listener is told as not written, including those that other
    // writers handled.
    for (const auto& record : listener.records) EXPECT_FALSE(record.written) << record.path;
    EXPECT_TRUE(listener.splitEndedTold);
}

}  // namespace
