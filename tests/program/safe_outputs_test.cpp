// Every way out of a run leaves each output whole from this run or as it was
// before, never touches the input, and says when something was not done:
// concurrent runs, links at output names, signals, file-size limits, closed
// standard output, FIFOs, and names whose folders hold a full stop.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BackgroundRun;
using testsupport::TempDir;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::runTandemscanLimited;
using testsupport::writeFile;

// Random letters with a repeat planted every `spacing` letters (20 copies of
// a unit of 20), so that every report has lines, and many with a short spacing.
std::string lettersWithRepeats(std::size_t length, unsigned seed, std::size_t spacing = 0) {
    std::mt19937 random(seed);
    std::string letters(length, 'A');
    for (char& c : letters) c = "ACGT"[random() % 4];
    if (spacing == 0) spacing = length / 50 + 1;
    for (std::size_t at = 1000; at + 400 < length; at += spacing) {
        for (std::size_t i = at + 20; i < at + 400; ++i) letters[i] = letters[i - 20];
    }
    return letters;
}

std::string fasta(const std::string& header, const std::string& letters) {
    std::string text = ">" + header + "\n";
    for (std::size_t i = 0; i < letters.size(); i += 60) text += letters.substr(i, 60) + "\n";
    return text;
}

// The names in `folder` that a run leaves only while it writes.
std::vector<std::string> temporaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".tandemscan-")) names.push_back(name);
    }
    return names;
}

// Waits until `path` holds `text` (the program's console reached it).
bool waitForText(const std::string& path, const std::string& text) {
    for (int i = 0; i < 3000; ++i) {
        if (fileExists(path) && readFile(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Watches `folder` for a file being created or opened whose name
// `matches` says is an output of the run `run`, and stops that run (SIGSTOP)
// at once: the run is then caught in the middle of writing it.
template <typename Matches>
bool stopWhenItWrites(BackgroundRun& run, const std::string& folder, Matches matches) {
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_OPEN) < 0) return false;
    bool stopped = false;
    for (int waited = 0; waited < 20000 && !stopped;) {
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 10) <= 0) {
            waited += 10;
            continue;
        }
        alignas(inotify_event) char events[8192];
        const ssize_t got = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < got && !stopped;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && matches(std::string(event->name))) stopped = ::kill(run.pid(), SIGSTOP) == 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    return stopped;
}

bool isTemporary(const std::string& name) { return name.starts_with(".tandemscan-"); }

// Sequence made of tandem arrays (units of 12, 17 and 23 letters, 30 copies
// each): short parts report most of it, megabytes of report.
std::string arrays(std::size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string letters;
    while (letters.size() < length) {
        std::string unit(std::array<int, 3>{12, 17, 23}[random() % 3], 'A');
        for (char& c : unit) c = "ACGT"[random() % 4];
        for (int copy = 0; copy < 30; ++copy) letters += unit;
        for (int i = 0; i < 30; ++i) letters += "ACGT"[random() % 4];
    }
    letters.resize(length);
    return letters;
}

TEST(SafeOutputs, ConcurrentRunsOnOneInputEachLeaveWholeFiles) {
    // The first run is caught while it writes its report; a second run, whose
    // report is longer, writes the same name meanwhile; then the first goes
    // on. The report is whole from the run that finished last, never a mix.
    TempDir reference;
    TempDir shared;
    const std::vector<std::string> first = {"-threads", "1", "in.fasta"};
    const std::vector<std::string> second = {"-partlen", "10000", "in.fasta"};
    const std::string input = fasta("one", arrays(1000000, 1));
    writeFile(reference.file("in.fasta"), input);
    writeFile(shared.file("in.fasta"), input);
    ASSERT_EQ(runTandemscan(first, reference.path().string()).exitStatus, 0);
    const std::string firstReport = readFile(reference.file("in_Tandems.txt"));
    ASSERT_EQ(runTandemscan(second, reference.path().string()).exitStatus, 0);
    ASSERT_GT(readFile(reference.file("in_Tandems.txt")).size(), firstReport.size());

    BackgroundRun one(first, shared.path().string(), shared.file("out1"), shared.file("err1"));
    ASSERT_TRUE(stopWhenItWrites(one, shared.path().string(),
                                 [](const std::string& name) { return name == "in_Tandems.txt" || isTemporary(name); }));
    EXPECT_EQ(runTandemscan(second, shared.path().string()).exitStatus, 0);
    ::kill(one.pid(), SIGCONT);
    EXPECT_EQ(one.wait(), 0);
    EXPECT_EQ(readFile(shared.file("in_Tandems.txt")), firstReport);
    EXPECT_TRUE(temporaryFiles(shared.path().string()).empty());
}

TEST(SafeOutputs, ConcurrentSplitNeverEmptiesARecordAnotherRunReads) {
    // A second split of the same input is caught while it writes the first
    // record again; meanwhile another run analyses that record file: it
    // reads the whole record.
    TempDir dir;
    const std::string record = fasta("r0", arrays(2000000, 2));
    writeFile(dir.file("all.fa"), record + fasta("r1", "ACGTACGT"));
    ASSERT_EQ(runTandemscan({"-notxt", "all.fa"}, dir.path().string()).exitStatus, 0);
    ASSERT_EQ(runTandemscan({"r0.fasta"}, dir.path().string()).exitStatus, 0);
    const std::string report = readFile(dir.file("r0_Tandems.txt"));

    BackgroundRun split({"-notxt", "all.fa"}, dir.path().string(), dir.file("out1"), dir.file("err1"));
    ASSERT_TRUE(stopWhenItWrites(split, dir.path().string(),
                                 [](const std::string& name) { return name == "r0.fasta" || isTemporary(name); }));
    fs::remove(dir.file("r0_Tandems.txt"));
    EXPECT_EQ(runTandemscan({"r0.fasta"}, dir.path().string()).exitStatus, 0);
    EXPECT_EQ(readFile(dir.file("r0_Tandems.txt")), report);
    ::kill(split.pid(), SIGCONT);
    EXPECT_EQ(split.wait(), 0);
    EXPECT_EQ(readFile(dir.file("r0.fasta")), testsupport::crlf(record));
}

TEST(SafeOutputs, LinksAtOutputNamesAreReplacedAndTheirTargetsKept) {
    TempDir dir;
    writeFile(dir.file("seq.fasta"), fasta("s", lettersWithRepeats(5000, 2)));
    writeFile(dir.file("victim"), "not a report");
    fs::create_symlink("victim", dir.file("seq_Tandems.txt"));
    fs::create_symlink("victim", dir.file("seq(KSL 08).grm"));
    // A multi-record input whose first record is named like a link to the
    // input itself, the second like a link to another file.
    const std::string records = fasta("NC_1", "ACGTACGTAC") + fasta("NC_2", "TTTTGGGG");
    writeFile(dir.file("in.fa"), records);
    fs::create_symlink("in.fa", dir.file("NC_1.fasta"));
    fs::create_symlink("victim", dir.file("NC_2.fasta"));

    ASSERT_EQ(runTandemscan({"-grm", "seq.fasta"}, dir.path().string()).exitStatus, 0);
    const auto split = runTandemscan({"in.fa"}, dir.path().string());
    EXPECT_EQ(split.exitStatus, 0) << split.standardOutput;

    EXPECT_EQ(readFile(dir.file("victim")), "not a report");
    EXPECT_EQ(readFile(dir.file("in.fa")), records);
    for (const char* name : {"seq_Tandems.txt", "seq(KSL 08).grm", "NC_1.fasta", "NC_2.fasta"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file(name)))) << name;
    }
    EXPECT_EQ(readFile(dir.file("seq_Tandems.txt")).rfind(testsupport::textReportHeader(), 0), 0u);
    EXPECT_EQ(readFile(dir.file("NC_1.fasta")), testsupport::crlf(">NC_1\nACGTACGTAC\n"));
    EXPECT_TRUE(fileExists(dir.file("NC_1_Tandems.txt")));
    EXPECT_TRUE(fileExists(dir.file("NC_2_Tandems.txt")));
}

TEST(SafeOutputs, AnOutputThatWouldReplaceTheInputIsRefused) {
    // A ".fa" given as a link to a file named like its own first record.
    TempDir dir;
    const std::string records = fasta("NC_1", "ACGTACGTAC") + fasta("NC_2", "TTTTGGGG");
    writeFile(dir.file("NC_1.fasta"), records);
    fs::create_symlink("NC_1.fasta", dir.file("x.fa"));
    std::string errors;
    const auto result = testsupport::runTandemscanCapturingErrors({"x.fa"}, dir.path().string(), errors);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.standardOutput.find("\nError opening output file: NC_1.fasta"), std::string::npos)
        << result.standardOutput;
    EXPECT_NE(errors.find("tandemscan: cannot create NC_1.fasta: it is the input file"), std::string::npos) << errors;
    EXPECT_EQ(readFile(dir.file("NC_1.fasta")), records);
    EXPECT_TRUE(fileExists(dir.file("NC_2_Tandems.txt")));  // the other record is analysed
}

TEST(SafeOutputs, ExtensionIsLookedForInTheFileNameOnly) {
    TempDir dir;
    fs::create_directories(dir.file("my.project/data"));
    writeFile(dir.file("my.project/data/seq"), "ACGTACGTACGTACGT");
    writeFile(dir.file("my.project/data/.fa"), "ACGTACGTACGTACGT");
    ASSERT_EQ(runTandemscan({"-grm", "my.project/data/seq"}, dir.path().string()).exitStatus, 0);
    EXPECT_TRUE(fileExists(dir.file("my.project/data/seq_Tandems.txt")));
    EXPECT_TRUE(fileExists(dir.file("my.project/data/seq(KSL 08).grm")));
    EXPECT_FALSE(fileExists(dir.file("my_Tandems.txt")));

    ASSERT_EQ(runTandemscan({"./seq"}, dir.file("my.project/data")).exitStatus, 0);
    EXPECT_FALSE(fileExists(dir.file("my.project/data/_Tandems.txt")));

    // ".fa" has no extension: the driver and the reader both take it for a
    // letter file, and its letters are read.
    const auto hidden = runTandemscan({"my.project/data/.fa"}, dir.path().string());
    EXPECT_EQ(hidden.exitStatus, 0);
    EXPECT_EQ(hidden.standardOutput.rfind("\nReading file (my.project/data/.fa).... End", 0), 0u)
        << hidden.standardOutput;
    EXPECT_NE(readFile(dir.file("my.project/data/.fa_Tandems.txt")).find("\r\n         0         4   ACGT"),
              std::string::npos);
}

TEST(SafeOutputs, SignalsEndTheRunWithTheirStatusAndLeaveNoPartialFile) {
    TempDir dir;
    // Long keys on one worker: a run of a second or more, stopped while its
    // reports are being written.
    writeFile(dir.file("big.fasta"), fasta("big", lettersWithRepeats(12000000, 3)));
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        writeFile(dir.file("big_Tandems.txt"), "from an earlier run");
        fs::remove(dir.file("big_Tandems.rtf"));
        fs::remove(dir.file("console"));
        BackgroundRun run({"-threads", "1", "-kslen", "14", "-rtf", "-html", "big.fasta"}, dir.path().string(),
                          dir.file("console"), dir.file("errors"));
        ASSERT_TRUE(waitForText(dir.file("console"), "Calculating, please wait..."));
        for (int i = 0; i < 2000 && temporaryFiles(dir.path().string()).empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(run.pid(), signal);
        EXPECT_EQ(run.wait(), status) << "signal " << signal;
        // The console so far reached its file; no output is left half-written.
        EXPECT_EQ(readFile(dir.file("console")).rfind("\nReading file (big.fasta)...End", 0), 0u);
        EXPECT_EQ(readFile(dir.file("big_Tandems.txt")), "from an earlier run");
        EXPECT_FALSE(fileExists(dir.file("big_Tandems.rtf")));
        EXPECT_TRUE(temporaryFiles(dir.path().string()).empty());
    }
}

TEST(SafeOutputs, FileSizeLimitIsAWriteErrorNotADeath) {
    TempDir dir;
    writeFile(dir.file("x.txt"), fasta("x", lettersWithRepeats(200000, 4)));
    const auto result = runTandemscanLimited({"-notxt", "-grm", "x.txt"}, dir.path().string(), {.fileSizeBytes = 4096});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.standardOutput.find("\nError writing file: x(KSL 08).grm"), std::string::npos)
        << result.standardOutput;
    EXPECT_FALSE(fileExists(dir.file("x(KSL 08).grm")));  // no file cut at a record boundary
    EXPECT_TRUE(temporaryFiles(dir.path().string()).empty());
}

TEST(SafeOutputs, ClosedStandardOutputNeverBecomesAReport) {
    TempDir dir;
    writeFile(dir.file("seq.fasta"), fasta("s", lettersWithRepeats(5000, 5)));
    const auto result =
        runTandemscanLimited({"-rtf", "seq.fasta"}, dir.path().string(), {.closeStandardOutput = true});
    EXPECT_EQ(result.exitStatus, 0);
    const std::string rtf = readFile(dir.file("seq_Tandems.rtf"));
    EXPECT_EQ(rtf.rfind(testsupport::rtfReportHeader(), 0), 0u);
    EXPECT_EQ(rtf.find("Reading file"), std::string::npos);
    EXPECT_EQ(rtf.find("Duration"), std::string::npos);
}

TEST(SafeOutputs, FifosAreNeverWaitedFor) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.fasta").c_str(), 0600), 0);
    const auto input = runTandemscanLimited({"pipe.fasta"}, dir.path().string(), {.timeoutSeconds = 20});
    EXPECT_EQ(input.exitStatus, 1);
    EXPECT_EQ(input.standardOutput.rfind("\nError opening input file: pipe.fasta", 0), 0u) << input.standardOutput;

    // A FIFO where a report goes is replaced like any name in the way.
    writeFile(dir.file("seq.fasta"), fasta("s", "ACGTACGTACGTACGT"));
    ASSERT_EQ(::mkfifo(dir.file("seq_Tandems.txt").c_str(), 0600), 0);
    const auto report = runTandemscanLimited({"seq.fasta"}, dir.path().string(), {.timeoutSeconds = 20});
    EXPECT_EQ(report.exitStatus, 0);
    EXPECT_TRUE(fs::is_regular_file(dir.file("seq_Tandems.txt")));
}

}  // namespace
