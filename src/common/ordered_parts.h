#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

// Runs `produce(worker, part)` for the parts 0 .. partCount − 1 on `workers`
// threads and hands every result to `consume(part, result)` on the calling
// thread, strictly in part order, so that what `consume` writes is the same
// for any number of workers. At most `window` results exist at a time
// (produced and not yet consumed); a worker waits before taking a part that
// would exceed it. `worker` is 0 .. workers − 1 and lets each thread keep its
// own working memory.
//
// With one worker everything runs on the calling thread, part after part.
// An exception thrown by `produce` or `consume` stops the other workers and
// is rethrown here once all of them have ended.
template <typename Result, typename Produce, typename Consume>
void runInPartOrder(std::uint64_t partCount, unsigned workers, unsigned window, Produce produce,
                    Consume consume) {
    if (workers <= 1 || partCount <= 1) {
        for (std::uint64_t part = 0; part < partCount; ++part) {
            Result result = produce(0u, part);
            consume(part, result);
        }
        return;
    }
    if (window < workers) window = workers;

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<Result>> slots(window);
    std::uint64_t nextToTake = 0;
    std::uint64_t consumed = 0;
    bool stopping = false;
    std::exception_ptr failure;

    const auto work = [&](unsigned worker) {
        for (;;) {
            std::uint64_t part;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] {
                    return stopping || nextToTake >= partCount || nextToTake < consumed + window;
                });
                if (stopping || nextToTake >= partCount) return;
                part = nextToTake++;
            }
            try {
                Result result = produce(worker, part);
                std::lock_guard lock(mutex);
                slots[part % window].emplace(std::move(result));
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
                stopping = true;
            }
            changed.notify_all();
        }
    };

    std::vector<std::thread> threads;
    const auto stopAndJoin = [&] {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (std::thread& thread : threads) thread.join();
        threads.clear();
    };

    try {
        const unsigned count = partCount < workers ? static_cast<unsigned>(partCount) : workers;
        for (unsigned worker = 0; worker < count; ++worker) {
            // A system that gives no more threads (a thread or address-space
            // limit) leaves the parts to the workers already running.
            try {
                threads.emplace_back(work, worker);
            } catch (const std::system_error&) {
                break;
            }
        }
        if (threads.empty()) {
            // Not even one: the calling thread searches every part itself.
            runInPartOrder<Result>(partCount, 1, window, produce, consume);
            return;
        }

        for (std::uint64_t part = 0; part < partCount; ++part) {
            std::optional<Result> result;
            {
                std::unique_lock lock(mutex);
                std::optional<Result>& slot = slots[part % window];
                changed.wait(lock, [&] { return slot.has_value() || failure != nullptr; });
                if (!slot.has_value()) break;  // a worker failed
                result.swap(slot);
                consumed = part + 1;
            }
            changed.notify_all();
            consume(part, *result);
        }
    } catch (...) {
        stopAndJoin();
        throw;
    }
    stopAndJoin();
    if (failure) std::rethrow_exception(failure);
}
