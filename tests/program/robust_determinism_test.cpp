// The same input and switches give the same files, byte for byte, run after
// run.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

using testsupport::readFile;
using testsupport::runTandemscan;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Every file of the folder, by name.
std::map<std::string, std::string> filesOf(const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        files[entry.path().filename().string()] = readFile(entry.path().string());
    }
    return files;
}

TEST(RobustDeterminism, TwoRunsWriteIdenticalFiles) {
    // Three records with repeats of several periods, an N and a lower-case
    // letter: every writer and the search's tie order get something to do.
    std::string input;
    std::uint32_t seed = 3;
    for (const std::string name : {"one", "two", "three"}) {
        std::string letters;
        for (int i = 0; i < 3000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            letters += "ACGT"[seed >> 30];
        }
        for (int i = 0; i < 40; ++i) letters.replace(500 + i * 7, 7, "CAGGTCA");
        for (int i = 0; i < 60; ++i) letters.replace(1500 + i * 3, 3, "CAG");
        letters[2000] = 'N';
        letters[2100] = 'a';
        input += ">" + name + " record\n" + letters + "\n";
    }

    TempDir first;
    TempDir second;
    writeFile(first.file("in.fa"), input);
    writeFile(second.file("in.fa"), input);
    // No peak threshold: every part yields many repeats, of many periods.
    const std::vector<std::string> arguments = {"-rtf",       "-kslen", "6",    "-partlen", "1000",
                                                "-GRMfilter", "0",      "-grm", "in.fa"};
    const auto a = runTandemscan(arguments, first.path().string());
    const auto b = runTandemscan(arguments, second.path().string());
    EXPECT_EQ(a.exitStatus, 0);
    EXPECT_EQ(b.exitStatus, 0);

    const auto filesA = filesOf(first);
    EXPECT_EQ(filesA.size(), 1u + 3u * 4u);  // input; per record its file, two reports and its map
    for (const std::string name : {"one_Tandems.txt", "two_Tandems.txt", "three_Tandems.txt"}) {
        EXPECT_NE(filesA.at(name).find("-------"), std::string::npos) << name;
    }
    EXPECT_EQ(filesA, filesOf(second));
    // Again over the files of the first run: each is replaced by the same bytes.
    EXPECT_EQ(runTandemscan(arguments, first.path().string()).exitStatus, 0);
    EXPECT_EQ(filesOf(first), filesA);
    // The console differs only in the duration at its end.
    EXPECT_EQ(a.standardOutput.substr(0, a.standardOutput.rfind("Duration")),
              b.standardOutput.substr(0, b.standardOutput.rfind("Duration")));
}

}  // namespace
