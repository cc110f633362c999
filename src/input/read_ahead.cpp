#include "input/read_ahead.h"

#include <system_error>

// The blocks are written afresh for every input: in one mapping of large
// pages, their first writes cost a few page faults instead of thousands.
ReadAhead::ReadAhead(Reader reader, std::size_t blockSize)
    : read_(std::move(reader)), blockSize_(blockSize), blocks_(allocateText(std::uint64_t{kBlocks} * blockSize)) {
    try {
        reader_ = std::thread([this] { readLoop(); });
    } catch (const std::system_error&) {
        // Read in the taker's thread instead (see next).
    }
}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (reader_.joinable()) reader_.join();
}

void ReadAhead::readLoop() {
    for (;;) {
        std::size_t index;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || free_ > 0; });
            if (stopping_) return;
            --free_;
            index = nextToFill_;
            nextToFill_ = (nextToFill_ + 1) % kBlocks;
        }
        const long long got = read_(blocks_.get() + index * blockSize_, blockSize_);
        {
            std::lock_guard lock(mutex_);
            ready_.emplace_back(index, got);
        }
        changed_.notify_all();
        // The end and a read error are told once: nothing follows them.
        if (got <= 0) return;
    }
}

long long ReadAhead::next(const char*& data) {
    if (!reader_.joinable()) {
        data = blocks_.get();
        return read_(blocks_.get(), blockSize_);
    }
    std::unique_lock lock(mutex_);
    if (taking_) {
        // The block given last is free again.
        taking_ = false;
        ++free_;
        changed_.notify_all();
    }
    changed_.wait(lock, [&] { return !ready_.empty(); });
    const auto [index, got] = ready_.front();
    // The end and a read error stay at the front for every later call.
    if (got <= 0) return got;
    ready_.pop_front();
    taking_ = true;
    data = blocks_.get() + index * blockSize_;
    return got;
}
