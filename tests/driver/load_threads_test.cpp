// How many threads loading may use, known before the switch scan runs.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "driver/load_threads.h"

namespace {

TEST(LoadThreads, WorkersAskedForCappedByTheHardware) {
    const struct {
        unsigned requested;
        unsigned hardware;
        unsigned expected;
    } cases[] = {
        {0, 8, 8},    // one per hardware thread
        {1, 8, 1},    // in order
        {4, 8, 4},
        {300, 8, 8},  // more would only compete for the same cores
        {0, 0, 1},    // hardware unknown
        {3, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loadThreadCountFor(c.requested, c.hardware), c.expected) << c.requested << " on " << c.hardware;
    }
}

TEST(LoadThreads, ReadFromTheSwitchesAsTheScanReadsThem) {
    const unsigned hardware = loadThreadCountFor(0, std::thread::hardware_concurrency());
    const struct {
        std::vector<std::string> arguments;  // switches, then the input path
        unsigned expected;
    } cases[] = {
        {{"in.fasta"}, hardware},
        {{"-threads", "1", "in.fasta"}, 1},
        {{"-threads", "2", "-threads", "1", "in.fasta"}, 1},  // the last one counts
        {{"-threads", "1", "-threads", "0", "in.fasta"}, hardware},
        {{"-rtf", "-threads", "in.fasta"}, hardware},  // its value is the path, not a number
    };
    for (const auto& c : cases) {
        std::vector<const char*> words;
        for (const std::string& word : c.arguments) words.push_back(word.c_str());
        words.push_back(nullptr);
        EXPECT_EQ(loadThreadCount(static_cast<int>(c.arguments.size()) - 1, words.data()), c.expected)
            << c.arguments.size();
    }
}

}  // namespace
