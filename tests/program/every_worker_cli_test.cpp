// Every worker on every input: records of a multi-record file searched by
// one pool while the split writes them, a one-member gzip file and a
// block-compressed file searched while they are decompressed. Whatever the
// number of workers, every file, the console and standard error stay what
// one worker writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/gzip_members.h"
#include "support/test_support.h"

using testsupport::blockGzip;
using testsupport::gzipMember;
using testsupport::maskDurations;
using testsupport::ProcessLimits;
using testsupport::readFile;
using testsupport::runTandemscanCapturingErrors;
using testsupport::runTandemscanLimited;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// `length` letters: random stretches, planted repeats of several periods, N
// runs and a few lower-case letters (invalid without "-softmask"), so that
// parts differ in what they report and the console has messages between them.
std::string mixedLetters(std::size_t length, unsigned seed) {
    std::mt19937 random(seed);
    const char letters[] = "ACGT";
    std::string sequence;
    while (sequence.size() < length) {
        switch (random() % 6) {
            case 0: {
                std::string unit;
                const unsigned period = 2 + random() % 40;
                for (unsigned i = 0; i < period; ++i) unit += letters[random() % 4];
                for (unsigned copies = 3 + random() % 20; copies > 0; --copies) sequence += unit;
                break;
            }
            case 1: sequence.append(1 + random() % 30, 'N'); break;
            case 2: sequence += "acgt"[random() % 4]; break;
            default:
                for (unsigned i = 0; i < 400; ++i) sequence += letters[random() % 4];
        }
    }
    sequence.resize(length);
    return sequence;
}

std::string fastaRecord(const std::string& header, const std::string& letters) {
    std::string record = ">" + header + "\n";
    for (std::size_t i = 0; i < letters.size(); i += 60) record += letters.substr(i, 60) + "\n";
    return record;
}

// Twelve records with parts of 5000 letters: several parts each, some
// shorter than a part, one of exactly two parts (and the empty last part)
// and one of a single letter, so that records end in every way while the
// workers go on with the next.
std::string multiRecordFile() {
    const std::size_t lengths[] = {23000, 1200, 15000, 10000, 1, 31000, 4999, 5001, 18000, 700, 26000, 12000};
    std::string file;
    unsigned seed = 1;
    for (const std::size_t length : lengths) {
        const std::string name = "rec" + std::to_string(seed);
        file += fastaRecord(name + " record " + std::to_string(seed), mixedLetters(length, seed));
        ++seed;
    }
    return file;
}

// The HTML report with what it says of the run itself blanked: its duration
// (measured), and the switches given and the settings, which name the workers.
std::string withoutRunFacts(std::string html) {
    for (const std::string id : {"id=\"ts-duration\">", "id=\"ts-settings\">", "id=\"ts-switches\">"}) {
        const std::size_t from = html.find(id);
        if (from == std::string::npos) continue;
        html.erase(from + id.size(), html.find("</dd>", from) - from - id.size());
    }
    return html;
}

// Every file the run left in "out", by name (HTML reports without the run's
// facts), and the console without its duration.
struct RunOutputs {
    int exitStatus = -1;
    std::vector<std::pair<std::string, std::string>> files;
    std::string console;
    std::string errors;
};

RunOutputs runIn(const TempDir& dir, const std::string& input, const std::string& threads) {
    RunOutputs outputs;
    const std::vector<std::string> arguments = {"-rtf", "-grm", "-grmsvg", "-bed", "-html", "-partlen", "5000",
                                                "-GRMfilter", "60", "-threads", threads, "-outdir", "out", input};
    const auto result = runTandemscanCapturingErrors(arguments, dir.path().string(), outputs.errors);
    outputs.exitStatus = result.exitStatus;
    outputs.console = result.standardOutput.substr(0, result.standardOutput.rfind("\n\n\tDuration: "));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "out")) {
        const std::string name = entry.path().filename().string();
        std::string bytes = readFile(entry.path().string());
        if (name.ends_with(".html")) bytes = withoutRunFacts(std::move(bytes));
        outputs.files.emplace_back(name, std::move(bytes));
    }
    std::sort(outputs.files.begin(), outputs.files.end());
    std::filesystem::remove_all(dir.path() / "out");
    return outputs;
}

TEST(EveryWorkerCli, EveryInputGivesWhatOneWorkerWritesWithAllReports) {
    const std::string records = multiRecordFile();
    const std::string single = fastaRecord("chr1 one sequence", mixedLetters(90000, 99));
    const struct {
        const char* name;
        std::string bytes;
        std::size_t outputs;  // files the run leaves: how each count was derived is said beside it
    } cases[] = {
        // 12 record files, and 6 outputs of each record (text, RTF, BED,
        // HTML, GRM file, picture); a single sequence has the 6 alone.
        {"records.fa", records, 12 + 12 * 6},
        {"one-member.fasta.gz", gzipMember(single), 6},
        {"blocks.fasta.gz", blockGzip(single, 3000), 6},
        {"records-in-blocks.fa.gz", blockGzip(records, 2000), 12 + 12 * 6},
        // Records of a compressed input come without their size: their
        // letters outgrow the first memory they are read into.
        {"long-records.fa.gz",
         gzipMember(fastaRecord("long1", mixedLetters(70000, 7)) + fastaRecord("short", mixedLetters(300, 8)) +
                    fastaRecord("long2", mixedLetters(140000, 9))),
         3 + 3 * 6},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeFile(dir.file(c.name), c.bytes);
        const RunOutputs alone = runIn(dir, c.name, "1");
        ASSERT_EQ(alone.exitStatus, 0) << c.name << "\n" << alone.console << alone.errors;
        EXPECT_EQ(alone.files.size(), c.outputs) << c.name;
        EXPECT_NE(alone.console.find("Invalid letter"), std::string::npos) << c.name;
        for (const std::string threads : {"0", "5"}) {
            const RunOutputs many = runIn(dir, c.name, threads);
            EXPECT_EQ(many.exitStatus, 0) << c.name;
            EXPECT_EQ(many.console, alone.console) << c.name << ", -threads " << threads;
            EXPECT_EQ(many.errors, alone.errors) << c.name << ", -threads " << threads;
            ASSERT_EQ(many.files.size(), alone.files.size()) << c.name << ", -threads " << threads;
            for (std::size_t i = 0; i < alone.files.size(); ++i) {
                EXPECT_EQ(many.files[i].first, alone.files[i].first) << c.name;
                EXPECT_TRUE(many.files[i].second == alone.files[i].second)
                    << c.name << ", -threads " << threads << ": " << alone.files[i].first << " differs";
            }
        }
    }
}

// A compressed input of many short records: each record's letters take
// about their own size while they wait for the reports, as with one worker
// (a record of unknown size once took a large page of its own, a couple of
// megabytes, at its first letter: gigabytes for thousands of records).
TEST(EveryWorkerCli, ManyShortRecordsOfACompressedInputHoldLittleMemory) {
    std::string records;
    for (unsigned i = 0; i < 600; ++i) records += fastaRecord("r" + std::to_string(i), mixedLetters(400, 1000 + i));
    TempDir dir;
    writeFile(dir.file("contigs.fa.gz"), gzipMember(records));
    std::string errors;
    const auto result =
        runTandemscanCapturingErrors({"-threads", "4", "-outdir", "out", "contigs.fa.gz"}, dir.path().string(), errors);
    ASSERT_EQ(result.exitStatus, 0) << errors;
    EXPECT_EQ(testsupport::entriesOf(dir.path() / "out").size(), 2u * 600);
    // Far below 600 large pages (1.2 GB), whatever a checking build adds.
    EXPECT_LT(result.peakMemoryKiB, 400L << 10);
}

// Where standard output and standard error share one pipe, a load's failure
// is told on both in the order one worker tells it, as the program always
// did (the console's message, then the reason on standard error), whoever
// loads the input and however many inputs follow.
TEST(EveryWorkerCli, LoadFailuresAreToldInTheirPlaceOnAPipeSharedByBothStreams) {
    TempDir dir;
    const std::string letters = mixedLetters(30000, 7);
    const std::string member = gzipMember(">cut\n" + letters + "\n");
    writeFile(dir.file("cut.fasta.gz"), member.substr(0, member.size() / 2));
    const std::string blocks = blockGzip(letters, 4000);
    writeFile(dir.file("cutletters.seq.gz"), blocks.substr(0, blocks.size() - 5000));
    writeFile(dir.file("good.fasta"), ">good\n" + std::string(3000, 'A') + "\n");
    const std::string damaged = " the compressed data is damaged or cut short\n";
    const std::string expected =
        "\nReading file (cut.fasta.gz)...\nError reading compressed file: cut.fasta.gz"
        "tandemscan: cannot read cut.fasta.gz:" + damaged +
        "\n\tCalculating, please wait...\t\t...end!\ntandemscan: cut.fasta.gz: not read, nothing written\n"
        "\nReading file (cutletters.seq.gz)...\nError reading compressed file: cutletters.seq.gz"
        "tandemscan: cannot read cutletters.seq.gz:" + damaged +
        "\n\tCalculating, please wait...\t\t...end!\ntandemscan: cutletters.seq.gz: not read, nothing written\n"
        "\nReading file (good.fasta)...End\n\tCalculating, please wait...\t\t...end!\n"
        "tandemscan: good.fasta: 3000 letters, 0 repeats, 0 with copy identity >= 80%\n"
        "tandemscan: written: good_Tandems.txt\n\n\n\tDuration: T sec\n\t";
    ProcessLimits both;
    both.errorsWithOutput = true;
    for (const std::string threads : {"1", "0", "5"}) {
        const auto result =
            runTandemscanLimited({"-threads", threads, "cut.fasta.gz", "cutletters.seq.gz", "good.fasta"},
                                 dir.path().string(), both);
        EXPECT_EQ(result.exitStatus, 1) << "-threads " << threads;
        EXPECT_EQ(maskDurations(result.standardOutput), expected) << "-threads " << threads;
    }
}

}  // namespace
