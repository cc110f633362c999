#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "input/block_source.h"
#include "input/member_inflater.h"
#include "input/read_ahead.h"
#include "input/sequence_text.h"

// Reads the content of a block-compressed (BGZF) file as ReadAhead does, in
// order, but decompressed on several threads: the members state their sizes,
// so the file is cut into batches of whole members in order, each batch is
// decompressed by whichever thread is free, and the batches are handed on in
// the file's order.
//
// The content and its end are exactly what ReadAhead reads from the file's
// BlockSource in blocks of `inOrderBlock`. At a member that is not
// block-compressed (a plain gzip member after the blocks), one that is cut
// short, or a batch that fails any check, the file is read again from its
// start by the BlockSource itself, in order on a thread of its own
// (ReadAhead), and the bytes handed on already are passed over: what a
// damaged member delivers before it fails depends on the decoder's history
// and on where the reads end, which only that reading reproduces. A sound
// block-compressed file is read once.
class BgzfReadAhead {
public:
    struct Settings {
        unsigned threads = 1;                               // decompressing threads
        std::size_t batchInput = std::size_t{1} << 20;      // a batch's members start within so many bytes
        std::size_t batchOutput = std::size_t{4} << 20;     // and decompress to at most so many
        std::size_t firstBatchInput = std::size_t{32} << 10;  // the first batch's; each next one's twice, up to batchInput
        std::size_t inOrderBlock = std::size_t{4} << 20;    // ReadAhead's blocks, read in order
    };

    // `source`, a compressed file opened and not read yet, must outlive this
    // object and be read by nothing else meanwhile. Throws std::bad_alloc
    // when the buffers cannot be had.
    BgzfReadAhead(BlockSource& source, const Settings& settings);
    ~BgzfReadAhead();  // stops the threads and waits for them
    BgzfReadAhead(const BgzfReadAhead&) = delete;
    BgzfReadAhead& operator=(const BgzfReadAhead&) = delete;

    // As ReadAhead::next: points `data` at the next block and returns its
    // size; 0 at the end, -1 on a read error or damaged data (and from then
    // on). The block stays valid until the next call.
    long long next(const char*& data);

private:
    // Members whose headers say the largest member is 64 KiB.
    static constexpr std::size_t kLargestMember = std::size_t{1} << 16;
    // Room past a batch's stated output, so that a member that fills it can
    // still end (its decoder never stops for want of room before the end).
    static constexpr std::size_t kOutputSlack = 64;

    struct Member {
        std::size_t at;       // in the batch's input
        std::size_t bytes;
        std::size_t placed;   // where its content goes in the batch's output
        std::uint32_t length;  // stated
    };

    struct Batch {
        enum class Kind { Members, InOrder, End };
        std::uint64_t index = 0;  // the batch's place in the file's order
        bool ready = false;
        Kind kind = Kind::End;
        std::vector<Member> members;
        std::size_t outputSize = 0;
        // Made at the first cut that needs them, as large as it needs, and
        // kept for later ones: a short file takes no batch-sized memory. In
        // large pages (see allocateText): their first writes cost a few page
        // faults instead of thousands.
        SequenceText input;
        std::size_t inputCapacity = 0;
        SequenceText output;
        std::size_t outputCapacity = 0;
    };

    void work(MemberInflater& inflater);
    void cut(Batch& batch, std::uint64_t index);
    bool decode(Batch& batch, MemberInflater& inflater) const;
    void stopThreads();
    long long readInOrder(const char*& data);

    BlockSource& source_;
    Settings settings_;
    std::vector<Batch> batches_;  // batch i in batches_[i % size]
    std::vector<std::unique_ptr<MemberInflater>> inflaters_;

    std::mutex cutting_;         // held while a batch is cut: batches are cut in order
    std::uint64_t nextOffset_ = 0;  // where the next batch starts

    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t cutCount_ = 0;   // batches cut (or being cut)
    std::uint64_t released_ = 0;   // batches the taker is done with
    std::uint64_t taken_ = 0;      // batches handed to the taker
    bool holding_ = false;         // the taker holds batch taken_ - 1
    std::uint64_t delivered_ = 0;  // bytes of content handed to the taker (by the taker's thread only)
    std::uint64_t skip_ = 0;       // of the reading in order, bytes still to pass over
    bool cutEnded_ = false;        // the last batch is cut: the end or a read in order
    bool stopping_ = false;
    std::vector<std::thread> threads_;

    // Once the content is read in order from a batch on, or has ended.
    std::optional<ReadAhead> inOrder_;
    std::optional<long long> ended_;
};
