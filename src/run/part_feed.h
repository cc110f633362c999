#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "report/report_writer.h"
#include "run/record_pool.h"

// Hands the searched parts of a record to its report writers in part order.
// Side by side, each writer writes on a thread of its own, so that the
// reports take as long as the slowest of them rather than all of them one
// after the other; else each part is written by every writer on the
// caller's thread as it comes. The writers print nothing while they take
// parts (only when they are made and finished, which stays the caller's),
// so the console is the same either way.
class PartFeed {
public:
    // Writers that a thread cannot be had for write on the caller's thread.
    PartFeed(std::span<ReportWriter* const> writers, bool sideBySide);
    ~PartFeed();  // waits for the threads
    PartFeed(const PartFeed&) = delete;
    PartFeed& operator=(const PartFeed&) = delete;

    // The next part, with its copy identities, to every writer.
    void add(std::shared_ptr<const SearchedPart> part);

    // Returns once every writer has written every part added; rethrows what
    // a writer threw.
    void finish();

private:
    struct Lane {
        ReportWriter* writer = nullptr;
        std::deque<std::shared_ptr<const SearchedPart>> parts;  // added, not yet written
        std::thread thread;                                    // none: written on the caller's thread
        bool failed = false;                                   // its writer threw: it takes no more parts
    };

    void write(Lane& lane);
    void stop();

    std::mutex mutex_;
    std::condition_variable partAdded_;  // the lanes: a part added, or the end
    std::condition_variable partDone_;   // the caller: a lane emptied
    std::vector<std::unique_ptr<Lane>> lanes_;
    bool ended_ = false;
    std::exception_ptr failure_;
};
