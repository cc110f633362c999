/*
 * Hands each searched part to every writer through its own lane. A lane with a thread queues parts
 * under the one mutex, and its thread writes them in order. A lane without one is written inside
 * add on the caller's thread. finish waits until every queue is empty, then stop ends and joins
 * the threads and the first writer exception is rethrown. The destructor also calls stop, so the
 * threads are joined even when finish is never reached.
 */
#include "run/part_feed.h"

#include <system_error>
#include <utility>

namespace {

void writePart(ReportWriter& writer, const SearchedPart& part) {
    writer.addPart(PartRepeats{part.list, part.identities, part.periods});
}

}  // namespace

PartFeed::PartFeed(std::span<ReportWriter* const> writers, bool sideBySide) {
    for (ReportWriter* writer : writers) {
        lanes_.push_back(std::make_unique<Lane>());
        lanes_.back()->writer = writer;
    }
    // With one writer, or not side by side, no thread is started and add writes every part itself.
    if (!sideBySide || lanes_.size() < 2) return;
    for (const std::unique_ptr<Lane>& lane : lanes_) {
        try {
            // Each thread holds a reference to its Lane, whose address the unique_ptr keeps fixed.
            lane->thread = std::thread([this, &lane = *lane] { write(lane); });
        } catch (const std::system_error&) {
            // No more threads: the rest are written on the caller's thread.
            break;
        }
    }
}

PartFeed::~PartFeed() { stop(); }

void PartFeed::stop() {
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    partAdded_.notify_all();
    for (const std::unique_ptr<Lane>& lane : lanes_) {
        if (lane->thread.joinable()) lane->thread.join();
    }
}

void PartFeed::add(std::shared_ptr<const SearchedPart> part) {
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        for (const std::unique_ptr<Lane>& lane : lanes_) {
            // A failed lane keeps its joinable thread, so it is neither queued to nor written
            // below.
            if (lane->thread.joinable() && !lane->failed) {
                lane->parts.push_back(part);
                queued = true;
            }
        }
    }
    if (queued) partAdded_.notify_all();
    for (const std::unique_ptr<Lane>& lane : lanes_) {
        // This is outside the lock, so a writer's exception here reaches add's caller directly.
        if (!lane->thread.joinable()) writePart(*lane->writer, *part);
    }
}

void PartFeed::write(Lane& lane) {
    std::unique_lock lock(mutex_);
    for (;;) {
        partAdded_.wait(lock, [&] { return ended_ || !lane.parts.empty(); });
        // After stop, a lane still drains what is queued and returns only once it is empty.
        if (lane.parts.empty()) return;
        const SearchedPart& part = *lane.parts.front();  // stays there until written
        lock.unlock();
        try {
            writePart(*lane.writer, part);
        } catch (...) {
            lock.lock();
            if (!failure_) failure_ = std::current_exception();
            lane.failed = true;
            // Emptying the queue lets finish's wait count this lane as done.
            lane.parts.clear();
            partDone_.notify_all();
            return;
        }
        lock.lock();
        lane.parts.pop_front();
        if (lane.parts.empty()) partDone_.notify_all();
    }
}

void PartFeed::finish() {
    {
        std::unique_lock lock(mutex_);
        partDone_.wait(lock, [&] {
            for (const std::unique_ptr<Lane>& lane : lanes_) {
                if (!lane->parts.empty()) return false;
            }
            return true;
        });
    }
    stop();
    // The threads are joined, so failure_ is read without the lock.
    if (failure_) std::rethrow_exception(failure_);
}
