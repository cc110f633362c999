#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "input/block_source.h"
#include "input/sequence_text.h"

// Reads the content of a source on a thread of its own, a few blocks ahead
// of the one who takes them, so that decompressing and what is done with the
// content go on side by side. Blocks come in order, each as read() gave it.
class ReadAhead {
public:
    // Reads up to `capacity` bytes into `buffer`: how many, 0 at the end,
    // -1 on a read error (as BlockSource::read).
    using Reader = std::function<long long(char* buffer, std::size_t capacity)>;

    // `source` must outlive this object and be read by nothing else
    // meanwhile. Should the system give no thread, the blocks are read when
    // they are asked for.
    ReadAhead(BlockSource& source, std::size_t blockSize)
        : ReadAhead([&source](char* buffer, std::size_t capacity) { return source.read(buffer, capacity); },
                    blockSize) {}

    // The same for any reader, called from one thread at a time.
    ReadAhead(Reader reader, std::size_t blockSize);
    ~ReadAhead();  // stops the reading thread and waits for it
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next block: points `data` at it and returns its size; 0 at the end
    // of the content, -1 on a read error (as BlockSource::read). The block
    // stays valid until the next call.
    long long next(const char*& data);

private:
    static constexpr std::size_t kBlocks = 4;

    void readLoop();

    Reader read_;
    std::size_t blockSize_;
    SequenceText blocks_;  // kBlocks blocks one after the other
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<std::size_t, long long>> ready_;  // blocks read: index and what read() gave
    std::size_t free_ = kBlocks;                            // blocks neither read nor taken
    std::size_t nextToFill_ = 0;
    bool taking_ = false;  // a block is with the taker
    bool stopping_ = false;
    std::thread reader_;
};
