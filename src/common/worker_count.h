#pragma once

// How many threads a job's work uses, from the workers "-threads" asked for
// (0: one per hardware thread) and the machine's hardware threads (0:
// unknown, taken as 1). Always at least 1.

// Workers searching parts: as asked, at most 256 (far more threads than any
// machine has would only cost memory, and could exhaust the system's threads).
unsigned searchWorkerCount(unsigned requestedWorkers, unsigned hardwareThreads);

// Threads for work that gains nothing beyond the machine's own threads
// (loading a file, counting the repeat map): as asked, at most one per
// hardware thread.
unsigned hardwareWorkerCount(unsigned requestedWorkers, unsigned hardwareThreads);

// Both counts for this machine, from the workers "-threads" asked for.
struct WorkerCounts {
    unsigned search = 1;    // searchWorkerCount
    unsigned hardware = 1;  // hardwareWorkerCount
};
WorkerCounts workerCountsFor(unsigned requestedWorkers);
