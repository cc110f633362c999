/*
 * Gives the loading thread count from the switch scan's -threads value and the hardware worker
 * rule, so both agree.
 */
#include "driver/load_threads.h"

#include <thread>

#include "driver/option_scan.h"
#include "driver/worker_count.h"

unsigned loadThreadCountFor(unsigned requestedWorkers, unsigned hardwareThreads) {
    return hardwareWorkerCount(requestedWorkers, hardwareThreads);
}

unsigned loadThreadCount(int count, const char* const* words) {
    const OptionScan scan = scanOptions(count, words);
    // An absent -threads counts as 0.
    return loadThreadCountFor(scan.threadCount.value_or(0), std::thread::hardware_concurrency());
}
