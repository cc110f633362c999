#include "input/bgzf_read_ahead.h"

#include <algorithm>
#include <system_error>

#include "input/bgzf_member.h"

BgzfReadAhead::BgzfReadAhead(BlockSource& source, const Settings& settings) : source_(source), settings_(settings) {
    settings_.threads = std::max(settings_.threads, 1u);
    settings_.batchInput = std::max<std::size_t>(settings_.batchInput, 1);
    settings_.firstBatchInput = std::clamp<std::size_t>(settings_.firstBatchInput, 1, settings_.batchInput);
    // Two batches per thread: one being decompressed while the last one
    // waits to be taken.
    batches_.resize(std::size_t{2} * settings_.threads + 1);
    for (unsigned i = 0; i < settings_.threads; ++i) inflaters_.push_back(std::make_unique<MemberInflater>());
    try {
        for (unsigned i = 0; i < settings_.threads; ++i) {
            MemberInflater& inflater = *inflaters_[i];
            threads_.emplace_back([this, &inflater] { work(inflater); });
        }
    } catch (const std::system_error&) {
        // With the threads that could be had; with none, the file is read
        // in order from its start.
    }
}

BgzfReadAhead::~BgzfReadAhead() { stopThreads(); }

void BgzfReadAhead::stopThreads() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

void BgzfReadAhead::work(MemberInflater& inflater) {
    for (;;) {
        std::unique_lock cutLock(cutting_);
        Batch* batch;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || cutEnded_ || cutCount_ < released_ + batches_.size(); });
            if (stopping_ || cutEnded_) return;
            batch = &batches_[cutCount_ % batches_.size()];
            batch->index = cutCount_++;
            batch->ready = false;
        }
        cut(*batch, batch->index);
        if (batch->kind != Batch::Kind::Members) {
            std::lock_guard lock(mutex_);
            cutEnded_ = true;
        }
        cutLock.unlock();
        changed_.notify_all();
        // From a batch that fails on, the file is read in order, which
        // finds the failure as reading the whole file in order does.
        if (batch->kind == Batch::Kind::Members && !decode(*batch, inflater)) batch->kind = Batch::Kind::InOrder;
        {
            std::lock_guard lock(mutex_);
            batch->ready = true;
        }
        changed_.notify_all();
    }
}

void BgzfReadAhead::cut(Batch& batch, std::uint64_t index) {
    batch.members.clear();
    batch.outputSize = 0;
    if (nextOffset_ >= source_.fileSize()) {
        batch.kind = Batch::Kind::End;
        return;
    }
    batch.kind = Batch::Kind::InOrder;
    // A member that starts within the batch's input lies in it whole, unless
    // the file ends first.
    const std::size_t fullRoom = static_cast<std::size_t>(
        std::min<std::uint64_t>(settings_.batchInput + kLargestMember, source_.fileSize() - nextOffset_));
    // The first batches are small and each twice the one before: the parser
    // and the search have nothing to do until the first batch is
    // decompressed, and the threads would otherwise all wait for a whole one.
    const std::size_t batchInput = index < 64 && settings_.firstBatchInput <= (settings_.batchInput >> index)
                                       ? settings_.firstBatchInput << index
                                       : settings_.batchInput;
    // Never too small for one whole member, which would have the batch read in order.
    const std::size_t batchOutput = std::max<std::size_t>(
        static_cast<std::size_t>(std::uint64_t{settings_.batchOutput} * batchInput / settings_.batchInput),
        std::min(settings_.batchOutput, kLargestMember));
    const std::size_t room = std::min(fullRoom, batchInput + kLargestMember);
    // A slot's buffers are made for a whole batch even when its first batch
    // is small, as it takes whole ones later (unless the file ends first).
    const bool wholeBatchesFollow = source_.fileSize() - nextOffset_ > settings_.batchInput + kLargestMember;
    if (batch.inputCapacity < fullRoom) {
        batch.input = allocateText(fullRoom);
        batch.inputCapacity = fullRoom;
    }
    const long long got = source_.readCompressedAt(nextOffset_, batch.input.get(), room);
    if (got <= 0) return;
    const auto read = static_cast<std::size_t>(got);
    const auto* const input = reinterpret_cast<const std::uint8_t*>(batch.input.get());
    std::size_t at = 0;
    while (at < std::min(read, batchInput)) {
        const BgzfMemberSize member = bgzfMemberSize(input + at, read - at);
        if (member.kind != BgzfMemberSize::Kind::Member || member.bytes > read - at) break;
        const std::uint32_t length = statedMemberLength(input + at, member.bytes);
        if (length > batchOutput - batch.outputSize) break;
        batch.members.push_back({at, member.bytes, batch.outputSize, length});
        batch.outputSize += length;
        at += member.bytes;
    }
    // A batch whose first member is not a whole block-compressed one, or
    // holds more than a batch, is read in order.
    if (batch.members.empty()) return;
    if (batch.outputCapacity < batch.outputSize + kOutputSlack) {
        const std::size_t capacity =
            (wholeBatchesFollow ? std::max(batch.outputSize, settings_.batchOutput) : batch.outputSize) + kOutputSlack;
        batch.output = allocateText(capacity);
        batch.outputCapacity = capacity;
    }
    batch.kind = Batch::Kind::Members;
    nextOffset_ += at;
}

bool BgzfReadAhead::decode(Batch& batch, MemberInflater& inflater) const {
    const std::size_t capacity = batch.outputCapacity;
    const auto* const input = reinterpret_cast<const std::uint8_t*>(batch.input.get());
    for (const Member& member : batch.members) {
        const long long got = inflater.inflate(input + member.at, member.bytes, batch.output.get() + member.placed,
                                               capacity - member.placed);
        if (got != static_cast<long long>(member.length)) return false;
    }
    return true;
}

long long BgzfReadAhead::readInOrder(const char*& data) {
    stopThreads();
    if (!inOrder_) {
        if (!source_.restart()) {
            ended_ = -1;
            return -1;
        }
        inOrder_.emplace(source_, settings_.inOrderBlock);
    }
    // The bytes handed on already are read again and passed over.
    for (;;) {
        long long got = inOrder_->next(data);
        if (got <= 0 || skip_ == 0) return got;
        const std::uint64_t passed = std::min<std::uint64_t>(skip_, static_cast<std::uint64_t>(got));
        skip_ -= passed;
        data += passed;
        got -= static_cast<long long>(passed);
        if (got > 0) return got;
    }
}

long long BgzfReadAhead::next(const char*& data) {
    if (ended_) return *ended_;
    if (inOrder_ || threads_.empty()) return readInOrder(data);
    std::unique_lock lock(mutex_);
    if (holding_) {
        holding_ = false;
        ++released_;
        changed_.notify_all();
    }
    for (;;) {
        Batch& batch = batches_[taken_ % batches_.size()];
        changed_.wait(lock, [&] { return taken_ < cutCount_ && batch.index == taken_ && batch.ready; });
        switch (batch.kind) {
            case Batch::Kind::Members:
                ++taken_;
                if (batch.outputSize == 0) {
                    // Empty members only, as the end block.
                    ++released_;
                    changed_.notify_all();
                    continue;
                }
                holding_ = true;
                delivered_ += batch.outputSize;
                data = batch.output.get();
                return static_cast<long long>(batch.outputSize);
            case Batch::Kind::InOrder:
                lock.unlock();
                skip_ = delivered_;
                return readInOrder(data);
            case Batch::Kind::End:
                lock.unlock();
                stopThreads();
                ended_ = source_.endOfContent();
                return *ended_;
        }
    }
}
