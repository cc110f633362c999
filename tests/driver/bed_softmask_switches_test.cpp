// "-bed" and "-softmask": read by the switch scan like every switch, and
// "-softmask" found by the driver among the same words before the job loads
// its letters.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/analysis_job.h"
#include "driver/option_scan.h"
#include "driver/options.h"
#include "driver/soft_mask_switch.h"
#include "support/test_support.h"

namespace {

// A command line's words after the program name: switches, then the input path.
struct CommandLine {
    explicit CommandLine(std::vector<std::string> arguments) : words_(std::move(arguments)) {
        for (const std::string& word : words_) pointers_.push_back(word.c_str());
        pointers_.push_back(nullptr);
    }
    int count() const { return static_cast<int>(words_.size()) - 1; }
    const char* const* words() const { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<const char*> pointers_;
};

TEST(BedAndSoftMaskSwitches, ScanAndDriverAgree) {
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
        const CommandLine line(c.arguments);
        const OptionScan scan = scanOptions(line.count(), line.words());
        EXPECT_EQ(scan.writeBed, c.writeBed) << c.arguments.front();
        EXPECT_EQ(scan.softMask, c.softMask) << c.arguments.front();
        EXPECT_EQ(asksForSoftMask(line.count(), line.words()), c.softMask.value_or(false)) << c.arguments.front();
    }
    const char* nullWord[] = {nullptr, "-softmask"};
    EXPECT_FALSE(asksForSoftMask(1, nullWord));
}

TEST(BedAndSoftMaskSwitches, JobBuiltSoftMaskedReadsLowerCaseLetters) {
    testsupport::TempDir dir;
    const std::string input = dir.file("masked");
    testsupport::writeFile(input, "ACgtnA");
    std::ostringstream console;

    AnalysisJob plain(input, console);
    EXPECT_EQ(plain.sequence.length, 2u);
    EXPECT_FALSE(plain.softMask);

    AnalysisJob soft(input, console, true);
    EXPECT_EQ(std::string(soft.sequence.text.get(), soft.sequence.length), "ACgtnA");
    EXPECT_TRUE(soft.softMask);
    EXPECT_EQ(soft.bedReportPath, input + "_Tandems.bed");

    const CommandLine line({"-bed", "-softmask", input});
    applyOptions(soft, line.count(), line.words());
    EXPECT_TRUE(soft.writeBed);
    EXPECT_TRUE(soft.softMask);
}

}  // namespace
