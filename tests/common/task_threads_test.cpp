// Tasks spread over threads: each runs once, a task's exception reaches the
// caller, and threads the system refuses to start leave their tasks to the
// threads that did start.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/task_threads.h"

namespace {

TEST(TaskThreads, EveryTaskRunsOnceOnAWorkerOfItsOwn) {
    for (const unsigned threads : {1u, 3u, 8u}) {
        for (const std::size_t tasks : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{50}}) {
            std::vector<std::atomic<int>> runs(tasks);
            std::mutex lock;
            std::set<unsigned> busyWorkers;
            bool workerShared = false;
            runTasksOnThreads(threads, tasks, [&](unsigned worker, std::size_t index) {
                {
                    const std::lock_guard<std::mutex> guard(lock);
                    workerShared |= !busyWorkers.insert(worker).second || worker >= threads;
                }
                ++runs[index];
                const std::lock_guard<std::mutex> guard(lock);
                busyWorkers.erase(worker);
            });
            for (std::size_t i = 0; i < tasks; ++i) EXPECT_EQ(runs[i].load(), 1) << threads << " threads, task " << i;
            EXPECT_FALSE(workerShared) << threads << " threads";
        }
    }
}

TEST(TaskThreads, ExceptionOfATaskReachesTheCaller) {
    EXPECT_THROW(runTasksOnThreads(4, 20,
                                   [](unsigned, std::size_t index) {
                                       if (index == 7) throw std::runtime_error("task failed");
                                   }),
                 std::runtime_error);
}

// The address space the process holds now, in bytes.
std::uint64_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

TEST(TaskThreads, ThreadsThatCannotStartLeaveTheirTasksToTheCaller) {
#ifdef TANDEMSCAN_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    // In a child whose address space has room for a few more thread stacks
    // at most (and glibc keeps a few stacks of finished threads for reuse).
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::uint64_t limit = addressSpaceInUse() + (std::uint64_t{64} << 20);
        const rlimit rl{limit, limit};
        if (::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(10);
        std::atomic<int> done{0};
        const unsigned used = runTasksOnThreads(256, 1000, [&](unsigned, std::size_t) { ++done; });
        // 0: all tasks ran, on the threads that could start.
        ::_exit(done != 1000 ? 12 : used < 256 ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit set, 11: threads started all the same, 12: tasks lost";
}

}  // namespace
