// A plain input large enough to be loaded on several threads: every output
// and the console are the same as when one worker loads and searches it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/test_support.h"

using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Where the letter file's run ends.
constexpr std::size_t kRunEnd = 8'500'003;

// 17 MB of random letters (more than the 16 MiB from which loading uses
// threads) with a few planted repeats, so that the report
// has records from all over the sequence.
std::string largeLetters() {
    std::mt19937 random(424242);
    std::string letters(17'000'000, 'A');
    for (char& letter : letters) letter = "ACGT"[random() % 4];
    const auto plant = [&](std::size_t at) {
        for (std::size_t i = 0; i < 400; ++i) letters[at + i] = "CAGGT"[i % 5];
    };
    for (std::size_t at = 1000; at + 400 < letters.size(); at += 997'000) plant(at);
    // Ones that end where the letters end: a letter lost there shows.
    plant(kRunEnd - 400);
    plant(letters.size() - 400);
    return letters;
}

struct Outputs {
    std::string console;  // up to the measured duration
    std::string report;
};

Outputs runOn(const std::string& name, const std::string& content, const char* threads) {
    TempDir dir;
    writeFile(dir.file(name), content);
    const auto result = runTandemscan({"-bed", "-GRMfilter", "60", "-threads", threads, name}, dir.path().string());
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
    const std::string base = name.substr(0, name.find('.'));
    return {result.standardOutput.substr(0, result.standardOutput.find("\n\n\tDuration: ")),
            readFile(dir.file(base + "_Tandems.txt")) + "|" + readFile(dir.file(base + "_Tandems.bed"))};
}

TEST(ParallelLoadCli, LargeInputsGiveTheSameOutputsForOneAndFourThreads) {
    const std::string letters = largeLetters();
    std::string fasta = ">large sample\r\n";
    for (std::size_t i = 0; i < letters.size(); i += 60) fasta += letters.substr(i, 60) + (i % 7 ? "\n" : "\r\n");
    // A letter file whose run ends in its middle.
    const std::string letterFile = letters.substr(0, kRunEnd) + "x" + letters.substr(kRunEnd);

    for (const auto& [name, content] : {std::pair<std::string, const std::string&>{"large.fasta", fasta},
                                        std::pair<std::string, const std::string&>{"large.seq", letterFile}}) {
        const Outputs one = runOn(name, content, "1");
        const Outputs four = runOn(name, content, "4");
        EXPECT_NE(one.report.find("-------"), std::string::npos) << name << ": the planted repeats are reported";
        EXPECT_EQ(one.console, four.console) << name;
        EXPECT_TRUE(one.report == four.report) << name << ": the reports differ";
        EXPECT_EQ(four.console.find("Invalid letter (in: data string)x!") != std::string::npos, name == "large.seq")
            << name;
    }
}

}  // namespace
