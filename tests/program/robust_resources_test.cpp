// A system that runs short of threads or memory while the parts are searched:
// the run ends normally with its defined result, never with a signal.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/test_support.h"

using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::runTandemscanLimited;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

TEST(RobustResources, WorkersThatCannotBeStartedLeaveThePartsToTheOthers) {
#ifdef TANDEMSCAN_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    // 256 workers, each with its stack, do not fit in 1 GiB of address space:
    // starting them failed with an exception that ended the program.
    std::string letters(300000, 'A');
    std::uint32_t seed = 1;
    for (char& c : letters) {
        seed = seed * 1664525u + 1013904223u;
        c = "ACGT"[seed >> 30];
    }
    TempDir reference;
    TempDir dir;
    writeFile(reference.file("seq.fasta"), ">h\n" + letters + "\n");
    writeFile(dir.file("seq.fasta"), ">h\n" + letters + "\n");
    ASSERT_EQ(runTandemscan({"-threads", "1", "-partlen", "1000", "seq.fasta"}, reference.path().string()).exitStatus,
              0);

    const auto result = runTandemscanLimited({"-threads", "256", "-partlen", "1000", "seq.fasta"},
                                             dir.path().string(), {.addressSpaceBytes = std::uint64_t{1} << 30});
    // With the workers that did start, the report is the same; should even
    // their memory run out, that is said and the run fails.
    if (result.exitStatus == 0) {
        EXPECT_EQ(readFile(dir.file("seq_Tandems.txt")), readFile(reference.file("seq_Tandems.txt")));
    } else {
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_TRUE(result.standardOutput.ends_with("\nError: out of memory")) << result.standardOutput;
    }
}

}  // namespace
