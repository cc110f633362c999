// Every numeric switch with a missing, negative, huge or non-numeric value:
// the defined message or effect, a normal exit and never a signal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

using testsupport::fileExists;
using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

const std::string kKslenMessage = "\n\tinvalid kslen value: using default kslen = 8";
const std::string kPartlenMessage = "\n\tinvalid partlen value: using default partlen = 1000000";

TEST(RobustSwitches, BadValuesGiveTheirMessageOrDefinedEffect) {
    struct Case {
        std::vector<std::string> switches;  // the input path follows them
        std::string message;                // printed before the analysis ("" for none)
        bool sameReport;                    // the report equals that of a run without switches
        bool makesMap;                      // the repeat map file is written
    };
    // Numbers are read like atoi, the undefined overflow clamped, and taken as
    // unsigned 32-bit: "-5" is 4294967291, "99999999999" is 99999999999 mod
    // 2^32 = 1215752191. A switch with nothing after it reads the input path,
    // which holds no digit: 0.
    const std::vector<Case> cases = {
        {{"-kslen"}, kKslenMessage, true, false},
        {{"-kslen", "-5"}, kKslenMessage, true, false},
        {{"-kslen", "99999999999"}, kKslenMessage, true, false},
        {{"-kslen", "abc"}, kKslenMessage, true, false},
        {{"-partlen"}, kPartlenMessage, true, false},
        {{"-partlen", "abc"}, kPartlenMessage, true, false},
        // One part either way, with the same threshold 0 for so short a sequence.
        {{"-partlen", "-5"}, "", true, false},
        {{"-partlen", "99999999999"}, "", true, false},
        {{"-GRMfilter"}, "", true, false},
        {{"-GRMfilter", "abc"}, "", true, false},
        {{"-GRMfilter", "-5"}, "", false, false},
        {{"-GRMfilter", "99999999999"}, "", false, false},
        {{"-grm-"}, "", true, false},
        {{"-grm-abc"}, "", true, false},
        {{"-grm--5"}, "\n\t\tgrm out len 4294967291", true, true},
        {{"-grm-99999999999"}, "\n\t\tgrm out len 1215752191", true, true},
        {{"-kslen", "-grm"}, kKslenMessage, true, true},
    };
    const std::string unit = "GATTACAGGC";
    std::string sequence;
    for (int i = 0; i < 30; ++i) sequence += unit;

    TempDir dir;
    writeFile(dir.file("seq.fasta"), ">h\n" + sequence + "\n");
    const auto plain = runTandemscan({"seq.fasta"}, dir.path().string());
    ASSERT_EQ(plain.exitStatus, 0);
    const std::string plainReport = readFile(dir.file("seq_Tandems.txt"));
    ASSERT_NE(plainReport.find("-------"), std::string::npos);
    // Every map of so short a sequence fits in 100000 distances, so any
    // larger limit gives the same file.
    ASSERT_EQ(runTandemscan({"-grm", "seq.fasta"}, dir.path().string()).exitStatus, 0);
    const std::string wholeMap = readFile(dir.file("seq(KSL 08).grm"));

    for (const Case& c : cases) {
        SCOPED_TRACE(testsupport::describeWords(c.switches));
        std::filesystem::remove(dir.file("seq(KSL 08).grm"));
        std::vector<std::string> arguments = c.switches;
        arguments.push_back("seq.fasta");
        const auto result = runTandemscan(arguments, dir.path().string());
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput.rfind("\nReading file (seq.fasta)...End" + c.message +
                                                  "\n\tCalculating, please wait...",
                                              0),
                  0u)
            << result.standardOutput;
        if (c.sameReport) {
            EXPECT_EQ(readFile(dir.file("seq_Tandems.txt")), plainReport);
        }
        if (c.makesMap) {
            EXPECT_EQ(readFile(dir.file("seq(KSL 08).grm")), wholeMap);
        } else {
            EXPECT_FALSE(fileExists(dir.file("seq(KSL 08).grm")));
        }
    }
}

TEST(RobustSwitches, BadWorkerCountsGiveTheSameReport) {
    // Parts of 50 letters, so that there is work for many workers, and no
    // peak threshold, so that each part finds its copies. A count that reads
    // as 0 means one worker per hardware thread, and no more than 256 ever
    // start; the report is the same for any count.
    std::string sequence;
    for (int i = 0; i < 40; ++i) sequence += "GATTACAGGC";
    TempDir dir;
    writeFile(dir.file("seq.fasta"), ">h\n" + sequence + "\n");
    const std::vector<std::string> reference = {"-partlen", "50", "-GRMfilter", "0", "-threads", "1", "seq.fasta"};
    ASSERT_EQ(runTandemscan(reference, dir.path().string()).exitStatus, 0);
    const std::string oneWorker = readFile(dir.file("seq_Tandems.txt"));
    ASSERT_NE(oneWorker.find("-------"), std::string::npos);

    const std::vector<std::vector<std::string>> cases = {
        {"-partlen", "50", "-GRMfilter", "0", "-threads"},  // reads the input path: 0
        {"-partlen", "50", "-GRMfilter", "0", "-threads", "-5"},
        {"-partlen", "50", "-GRMfilter", "0", "-threads", "99999999999"},
        {"-partlen", "50", "-GRMfilter", "0", "-threads", "abc"},
    };
    for (const auto& switches : cases) {
        SCOPED_TRACE(testsupport::describeWords(switches));
        std::vector<std::string> arguments = switches;
        arguments.push_back("seq.fasta");
        const auto result = runTandemscan(arguments, dir.path().string());
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(readFile(dir.file("seq_Tandems.txt")), oneWorker);
    }
}

}  // namespace
