// A whole run on ten million letters with the default settings: random
// letters with tandem repeats planted in several parts, each long enough
// for its period to stand far above the default peak filter in its part.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_support.h"

namespace {

using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::writeFile;

struct PlantedRepeat {
    std::uint32_t start;
    std::uint32_t period;
    std::uint32_t letters;  // covered letters: the unit repeated, the last copy cut
};

struct ReportedCopy {
    std::uint32_t start;
    std::uint32_t length;
    std::string letters;
};

// Splits a text report into its records (the header lines dropped).
std::vector<std::vector<ReportedCopy>> parseTextReport(const std::string& report) {
    std::vector<std::vector<ReportedCopy>> records;
    std::size_t at = 0;
    for (int headerLine = 0; headerLine < 2 && at != std::string::npos; ++headerLine) {
        at = report.find("\r\n", at);
        if (at != std::string::npos) at += 2;
    }
    while (at != std::string::npos && at < report.size()) {
        const std::size_t end = report.find("\r\n", at);
        const std::string_view line(report.data() + at, (end == std::string::npos ? report.size() : end) - at);
        if (line == "   -------") {
            records.emplace_back();
        } else if (!records.empty() && line.size() >= 23) {
            records.back().push_back({static_cast<std::uint32_t>(std::stoul(std::string(line.substr(0, 10)))),
                                      static_cast<std::uint32_t>(std::stoul(std::string(line.substr(10, 10)))),
                                      std::string(line.substr(23))});
        }
        at = end == std::string::npos ? end : end + 2;
    }
    return records;
}

TEST(ReportLargeRun, TenMillionLettersListThePlantedRepeatsAtTheirPositions) {
    constexpr std::uint32_t kLength = 10000000;  // ten full parts and an empty eleventh
    const std::vector<PlantedRepeat> planted = {
        {150000, 37, 6000},     {1400000, 120, 8000},   {3700000, 7, 4000},
        {5200000, 250, 12000},  {7650000, 61, 5000},    {8900000, 1000, 20000},
    };

    std::mt19937 random(20240611u);
    std::string letters(kLength, 'A');
    for (char& letter : letters) letter = "ACGT"[random() & 3];
    for (const PlantedRepeat& repeat : planted) {
        const std::string unit = letters.substr(repeat.start, repeat.period);
        for (std::uint32_t i = 0; i < repeat.letters; ++i) letters[repeat.start + i] = unit[i % repeat.period];
    }

    TempDir dir;
    writeFile(dir.file("big.fasta"), ">generated\n" + letters + "\n");
    const auto result = runTandemscan({"big.fasta"}, dir.path().string());
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;

    const auto records = parseTextReport(readFile(dir.file("big_Tandems.txt")));
    for (const PlantedRepeat& repeat : planted) {
        SCOPED_TRACE(std::to_string(repeat.start) + " period " + std::to_string(repeat.period));
        // The repeat is followed through one key, so its copies start within
        // the first period and go on one period apart to the repeat's end.
        // The random letters next to it may by chance continue the unit for
        // a few letters, which moves its ends by as much.
        constexpr std::uint32_t kChance = 20;
        const std::vector<ReportedCopy>* found = nullptr;
        for (const auto& record : records) {
            const ReportedCopy& first = record.front();
            if (first.length == repeat.period && first.start + kChance >= repeat.start &&
                first.start < repeat.start + repeat.period && record.size() > 1) {
                found = &record;
            }
        }
        ASSERT_NE(found, nullptr);
        EXPECT_GE(found->size(), repeat.letters / repeat.period - 2);
        for (std::size_t i = 0; i < found->size(); ++i) {
            const ReportedCopy& copy = (*found)[i];
            ASSERT_EQ(copy.length, repeat.period) << i;
            ASSERT_EQ(copy.start, found->front().start + i * repeat.period) << i;
            ASSERT_LE(copy.start + copy.length, repeat.start + repeat.letters + kChance) << i;
            ASSERT_EQ(copy.letters, letters.substr(copy.start, copy.length)) << i;
        }
    }
}

}  // namespace
