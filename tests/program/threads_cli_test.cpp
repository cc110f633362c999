// Several workers search parts at once; every output stays what one worker writes.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "support/test_support.h"

using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// 60 000 letters: random stretches, planted repeats of several periods, N
// runs and a few invalid letters, so that parts differ in what they report.
std::string mixedSequence() {
    std::mt19937 random(20261214);
    const char letters[] = "ACGT";
    std::string sequence;
    while (sequence.size() < 60000) {
        switch (random() % 5) {
            case 0: {
                std::string unit;
                const unsigned period = 2 + random() % 40;
                for (unsigned i = 0; i < period; ++i) unit += letters[random() % 4];
                for (unsigned copies = 3 + random() % 20; copies > 0; --copies) sequence += unit;
                break;
            }
            case 1:
                sequence.append(1 + random() % 30, 'N');
                break;
            case 2:
                sequence += "acgtx"[random() % 5];
                break;
            default:
                for (unsigned i = 0; i < 500; ++i) sequence += letters[random() % 4];
        }
    }
    return sequence;
}

TEST(ThreadsCli, EveryOutputIsTheSameForOneAndFourWorkers) {
    const std::string sequence = mixedSequence();
    std::string fasta = ">mixed\n";
    for (std::size_t i = 0; i < sequence.size(); i += 60) fasta += sequence.substr(i, 60) + "\n";

    std::string outputs[2];
    std::string bed[2];
    std::string console[2];
    const char* workers[2] = {"1", "4"};
    for (int run = 0; run < 2; ++run) {
        TempDir dir;
        writeFile(dir.file("mixed.fasta"), fasta);
        const auto result = runTandemscan(
            {"-rtf", "-grm", "-bed", "-partlen", "5000", "-GRMfilter", "60", "-threads", workers[run], "mixed.fasta"},
            dir.path().string());
        ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;
        const std::string text = readFile(dir.file("mixed_Tandems.txt"));
        std::size_t records = 0;
        for (std::size_t at = text.find("-------"); at != std::string::npos; at = text.find("-------", at + 1)) ++records;
        EXPECT_GE(records, 10u) << "the input should yield repeats in many parts";
        bed[run] = readFile(dir.file("mixed_Tandems.bed"));
        outputs[run] = text + "|" + readFile(dir.file("mixed_Tandems.rtf")) +
                       "|" + readFile(dir.file("mixed(KSL 08).grm"));
        // The console differs only in the measured duration.
        console[run] = result.standardOutput.substr(0, result.standardOutput.find("\n\n\tDuration: "));
    }
    EXPECT_NE(console[0].find("Invalid letter"), std::string::npos);
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(console[0], console[1]);
    // The copy identities are computed by the workers, each part on its own.
    EXPECT_EQ(bed[0], bed[1]);
    std::set<std::string> identities;
    for (std::size_t line = 0; line < bed[0].size();) {
        const std::size_t end = bed[0].find('\n', line);
        identities.insert(bed[0].substr(bed[0].rfind('\t', end) + 1, end - bed[0].rfind('\t', end) - 1));
        line = end + 1;
    }
    EXPECT_GE(identities.size(), 3u) << "repeats of several identities, or the comparison says little";
}

}  // namespace
