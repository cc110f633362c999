/*
 * Hands out task indexes from one shared atomic counter to the calling thread and any helpers that
 * start. The first exception a task throws stops further claims and is rethrown only after every
 * helper has joined.
 */
#include "common/task_threads.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

unsigned runTasksOnThreads(unsigned threads, std::size_t tasks,
                       const std::function<void(unsigned worker, std::size_t index)>& task) {
    std::atomic<std::size_t> nextTask{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    std::exception_ptr error;

    const auto work = [&](unsigned worker) {
        // The failure flag is checked before an index is claimed, so once a task throws, no thread
        // starts another task.
        for (std::size_t index; !failed.load(std::memory_order_relaxed) && (index = nextTask++) < tasks;) {
            try {
                task(worker, index);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(errorLock);
                if (error == nullptr) error = std::current_exception();
                failed = true;
            }
        }
    };

    // Never more threads than tasks: 8 threads for 3 tasks start just 2 helpers.
    const std::size_t wanted = threads < tasks ? threads : tasks;
    std::vector<std::thread> helpers;
    helpers.reserve(wanted);
    for (unsigned worker = 1; worker < wanted; ++worker) {
        try {
            helpers.emplace_back(work, worker);
        } catch (const std::system_error&) {
            break;  // the tasks are shared by the threads that did start
        }
    }
    work(0);
    for (std::thread& helper : helpers) helper.join();
    if (error != nullptr) std::rethrow_exception(error);
    return static_cast<unsigned>(helpers.size()) + 1;
}
