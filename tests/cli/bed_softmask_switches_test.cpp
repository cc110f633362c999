// "-bed" and "-softmask": read by the switch scan like every switch.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/switch_scan.h"
#include "cli/switch_scan_util.h"

namespace {

using clitest::scanCommandLine;

TEST(BedAndSoftMaskSwitches, ReadWhereverTheyStand) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<bool> writeBed;
        std::optional<bool> softMask;
    };
    const Case cases[] = {
        {{"seq.fasta"}, std::nullopt, std::nullopt},
        {{"-bed", "seq.fasta"}, true, std::nullopt},
        {{"-softmask", "seq.fasta"}, std::nullopt, true},
        {{"-softmask", "-rtf", "-bed", "-softmask", "seq.fasta"}, true, true},
        // A value word is still a switch of its own.
        {{"-kslen", "-softmask", "seq.fasta"}, std::nullopt, true},
        // The input path is never a switch; near forms are none.
        {{"-bed", "-softmask"}, true, std::nullopt},
        {{"-BED", "-softMask", "-soft", "softmask", "--softmask", "seq.fasta"}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const Settings scan = scanCommandLine(c.arguments);
        EXPECT_EQ(scan.writeBed, c.writeBed.value_or(false)) << c.arguments.front();
        EXPECT_EQ(scan.softMask, c.softMask.value_or(false)) << c.arguments.front();
    }
    const char* nullWord[] = {nullptr, "-softmask"};
    EXPECT_FALSE(scanSwitches(1, nullWord).softMask);
}

}  // namespace
