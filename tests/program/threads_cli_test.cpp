// Several workers search parts at once; every output stays what one worker writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// `length` letters: random stretches, planted repeats of several periods, N
// runs and a few invalid letters, so that parts differ in what they report.
std::string mixedSequence(std::size_t length) {
    std::mt19937 random(20261214);
    const char letters[] = "ACGT";
    std::string sequence;
    while (sequence.size() < length) {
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

// Every file a run left beside its input, by name. The HTML report's
// duration and the lines that name the workers (the switches given and the
// settings) are blanked.
std::map<std::string, std::string> outputsOf(const TempDir& dir, const std::string& input) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name == input) continue;
        std::string content = readFile(entry.path().string());
        if (name.ends_with(".html")) {
            for (const std::string id : {"id=\"ts-duration\">", "id=\"ts-settings\">", "id=\"ts-switches\">"}) {
                const std::size_t from = content.find(id);
                if (from == std::string::npos) continue;
                content.erase(from + id.size(), content.find("</dd>", from) - from - id.size());
            }
        }
        files[name] = std::move(content);
    }
    return files;
}

struct WorkersCase {
    const char* what;
    std::size_t letters;
    std::vector<std::string> switches;
    std::size_t files;  // outputs expected beside the input
};

TEST(ThreadsCli, EveryOutputIsTheSameForOneAndFourWorkers) {
    const WorkersCase cases[] = {
        {"small parts, each yielding repeats", 60000,
         {"-rtf", "-grm", "-bed", "-partlen", "5000", "-GRMfilter", "60"}, 4},
        // Long enough that the repeat map is counted in stretches and its
        // messages formatted in blocks on the workers.
        {"every report", 9000000, {"-rtf", "-grm", "-grmsvg", "-bed", "-html"}, 6},
    };
    for (const WorkersCase& test : cases) {
        const std::string sequence = mixedSequence(test.letters);
        std::string fasta = ">mixed\n";
        for (std::size_t i = 0; i < sequence.size(); i += 60) fasta.append(sequence, i, 60) += '\n';

        std::map<std::string, std::string> outputs[2];
        std::string console[2];
        const char* workers[2] = {"1", "4"};
        for (int run = 0; run < 2; ++run) {
            TempDir dir;
            writeFile(dir.file("mixed.fasta"), fasta);
            std::vector<std::string> arguments = test.switches;
            for (const std::string word : {"-threads", workers[run], "mixed.fasta"}) arguments.push_back(word);
            const auto result = runTandemscan(arguments, dir.path().string());
            ASSERT_EQ(result.exitStatus, 0) << test.what << result.standardOutput.substr(0, 2000);
            outputs[run] = outputsOf(dir, "mixed.fasta");
            // The console differs only in the measured duration.
            console[run] = result.standardOutput.substr(0, result.standardOutput.find("\n\n\tDuration: "));
        }
        EXPECT_EQ(outputs[0].size(), test.files) << test.what;
        const std::string& text = outputs[0]["mixed_Tandems.txt"];
        std::size_t records = 0;
        for (std::size_t at = text.find("-------"); at != std::string::npos; at = text.find("-------", at + 1)) ++records;
        EXPECT_GE(records, 10u) << test.what << ": the input should yield repeats in many parts";
        EXPECT_NE(console[0].find("Invalid letter"), std::string::npos) << test.what;
        EXPECT_TRUE(outputs[0] == outputs[1]) << test.what << ": the files differ";
        EXPECT_TRUE(console[0] == console[1]) << test.what << ": the console differs";
        // The copy identities are computed by the workers, each part on its
        // own: repeats of several identities, or the comparison says little.
        const std::string& bed = outputs[0]["mixed_Tandems.bed"];
        std::set<std::string> identities;
        for (std::size_t line = 0; line < bed.size();) {
            const std::size_t end = bed.find('\n', line);
            const std::size_t tab = bed.rfind('\t', end);
            identities.insert(bed.substr(tab + 1, end - tab - 1));
            line = end + 1;
        }
        EXPECT_GE(identities.size(), 3u) << test.what;
    }
}

}  // namespace
