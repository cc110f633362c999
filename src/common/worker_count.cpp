/*
 * Derives the search and hardware thread counts from the requested workers and the reported
 * hardware threads, where a reported 0 counts as 1.
 */
#include "common/worker_count.h"

#include <thread>

namespace {

constexpr unsigned kMostWorkers = 256;

unsigned known(unsigned hardwareThreads) { return hardwareThreads != 0 ? hardwareThreads : 1; }

}  // namespace

unsigned searchWorkerCount(unsigned requestedWorkers, unsigned hardwareThreads) {
    const unsigned workers = requestedWorkers != 0 ? requestedWorkers : known(hardwareThreads);
    // For example, asking for 1000 workers gives 256.
    return workers < kMostWorkers ? workers : kMostWorkers;
}

unsigned hardwareWorkerCount(unsigned requestedWorkers, unsigned hardwareThreads) {
    const unsigned hardware = known(hardwareThreads);
    // With 8 hardware threads, asking for 12 or for 0 both give 8.
    return requestedWorkers == 0 || requestedWorkers > hardware ? hardware : requestedWorkers;
}

WorkerCounts workerCountsFor(unsigned requestedWorkers) {
    const unsigned hardwareThreads = std::thread::hardware_concurrency();
    return {searchWorkerCount(requestedWorkers, hardwareThreads), hardwareWorkerCount(requestedWorkers, hardwareThreads)};
}
