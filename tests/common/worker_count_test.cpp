// How many threads the work of a run may use.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/worker_count.h"

namespace {

TEST(WorkerCount, HardwareWorkersAreCappedByTheHardware) {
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
        EXPECT_EQ(hardwareWorkerCount(c.requested, c.hardware), c.expected) << c.requested << " on " << c.hardware;
    }
}

TEST(WorkerCount, SearchWorkersAreAsAskedUpTo256) {
    EXPECT_EQ(searchWorkerCount(0, 8), 8u);
    EXPECT_EQ(searchWorkerCount(0, 0), 1u);
    EXPECT_EQ(searchWorkerCount(12, 8), 12u);  // more workers than cores may be asked for
    EXPECT_EQ(searchWorkerCount(100000, 8), 256u);
}

}  // namespace
