#include "driver/load_threads.h"

#include <thread>

#include "driver/option_scan.h"

unsigned loadThreadCountFor(unsigned requestedWorkers, unsigned hardwareThreads) {
    const unsigned hardware = hardwareThreads != 0 ? hardwareThreads : 1;
    if (requestedWorkers == 0 || requestedWorkers > hardware) return hardware;
    return requestedWorkers;
}

unsigned loadThreadCount(int count, const char* const* words) {
    const OptionScan scan = scanOptions(count, words);
    return loadThreadCountFor(scan.threadCount.value_or(0), std::thread::hardware_concurrency());
}
