#pragma once

#include <cstddef>
#include <functional>

// Runs task(worker, index) once for every index in [0, tasks), in index
// order of starting, on up to `threads` threads: the calling thread and as
// many more as the system starts (a thread it refuses to start is simply not
// used, so the tasks still all run, on fewer threads). `worker` is in
// [0, threads) and no two threads share one at a time: a task may keep
// per-worker state in a slot indexed by it. Returns when every task is done,
// with the number of threads that took part (the caller included); an
// exception thrown by a task is passed on after all threads have stopped
// (the remaining tasks are then skipped).
unsigned runTasksOnThreads(unsigned threads, std::size_t tasks,
                       const std::function<void(unsigned worker, std::size_t index)>& task);
