#include "input/block_gzip_decoder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <libdeflate.h>
#include <new>

#include "common/task_threads.h"

namespace {

// Compressed bytes read at once: a few hundred members, so that every
// thread gets many of them.
constexpr std::size_t kInputSize = std::size_t{8} << 20;
// Decoded bytes of one batch at most (one member may exceed it alone).
constexpr std::size_t kBatchOutput = std::size_t{32} << 20;
// Deflate shrinks data by a factor of at most 1032: a member stating a
// longer content is damaged.
constexpr std::uint64_t kLargestRatio = 1032;
// A member: 10 bytes of header, 2 of extra length, at least the 6 of the
// "BC" field, then the deflate data and 8 bytes of trailer.
constexpr std::size_t kBlockHeader = 18;
constexpr std::size_t kTrailer = 8;

std::uint32_t littleEndian(const char* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(at[i]);
    return value;
}

// The size of the block-compressed member at `data` (`available` bytes of
// it or more at hand), 0 when its header is not all there or it has no "BC"
// field.
std::size_t blockMemberSize(const char* data, std::size_t available) {
    if (available < 12) return 0;
    if (data[0] != '\x1f' || data[1] != '\x8b' || data[2] != '\x08' || (data[3] & 0x04) == 0) return 0;
    const std::size_t extraLength = littleEndian(data + 10, 2);
    if (available < 12 + extraLength) return 0;
    for (std::size_t at = 12; at + 4 <= 12 + extraLength;) {
        const std::size_t fieldLength = littleEndian(data + at + 2, 2);
        if (data[at] == 'B' && data[at + 1] == 'C' && fieldLength == 2 && at + 6 <= 12 + extraLength) {
            return std::size_t{littleEndian(data + at + 4, 2)} + 1;
        }
        at += 4 + fieldLength;
    }
    return 0;
}

struct Member {
    std::size_t inputAt;
    std::size_t size;
    std::size_t outputAt;
    std::size_t length;  // as its trailer states
};

}  // namespace

bool startsBlockGzipMember(std::string_view start) {
    return blockMemberSize(start.data(), start.size()) >= kBlockHeader + kTrailer;
}

BlockGzipDecoder::BlockGzipDecoder(Supplier supplier, unsigned threads)
    : supplier_(std::move(supplier)), threads_(std::max(threads, 1u)), decompressors_(threads_, nullptr),
      input_(new char[kInputSize]) {}

BlockGzipDecoder::~BlockGzipDecoder() {
    for (libdeflate_decompressor* decompressor : decompressors_) {
        if (decompressor != nullptr) libdeflate_free_decompressor(decompressor);
    }
}

bool BlockGzipDecoder::fillInput() {
    if (inputStart_ > 0) {
        std::memmove(input_.get(), input_.get() + inputStart_, inputEnd_ - inputStart_);
        inputEnd_ -= inputStart_;
        inputStart_ = 0;
    }
    while (inputEnd_ < kInputSize && !inputEnded_) {
        const long long got = supplier_(input_.get() + inputEnd_, kInputSize - inputEnd_);
        if (got < 0) return false;
        if (got == 0) inputEnded_ = true;
        inputEnd_ += static_cast<std::size_t>(got);
    }
    return true;
}

// Decodes the members that lie whole in the input into output_; false when
// the data failed (or could not be read).
bool BlockGzipDecoder::decodeBatch() {
    std::vector<Member> members;
    std::size_t outputSize = 0;
    for (bool refilled = false;;) {
        std::size_t at = inputStart_;
        members.clear();
        outputSize = 0;
        while (at < inputEnd_ && outputSize < kBatchOutput) {
            const std::size_t available = inputEnd_ - at;
            const std::size_t size = blockMemberSize(input_.get() + at, available);
            if (size == 0 && available >= 12 + kBlockHeader) break;  // not a block member: decoded in order
            if (size != 0 && size < kBlockHeader + kTrailer) return false;
            if (size == 0 || size > available) break;                 // not all here yet
            const std::size_t length = littleEndian(input_.get() + at + size - 4, 4);
            if (length > size * kLargestRatio) return false;
            members.push_back({at, size, outputSize, length});
            outputSize += length;
            at += size;
        }
        if (!members.empty() || refilled || inputEnded_) break;
        // Not one whole member at hand: read on, once.
        if (!fillInput()) return false;
        refilled = true;
    }
    if (members.empty()) {
        if (inputStart_ == inputEnd_ && inputEnded_) return true;  // the data ended between members
        // What follows is no block member: gzip data decoded in order (or
        // refused there), beginning with the bytes at hand.
        std::size_t handed = inputStart_;
        inOrder_ = std::make_unique<GzipDecoder>([this, handed](char* buffer, std::size_t capacity) mutable {
            if (handed < inputEnd_) {
                const std::size_t n = std::min(capacity, inputEnd_ - handed);
                std::memcpy(buffer, input_.get() + handed, n);
                handed += n;
                return static_cast<long long>(n);
            }
            return supplier_(buffer, capacity);
        });
        return true;
    }

    // One buffer for every batch: fresh memory costs the system a page
    // clearing at first touch.
    if (outputSize > outputCapacity_) {
        output_.reset();
        output_.reset(new char[outputSize]);
        outputCapacity_ = outputSize;
    }
    outputStart_ = 0;
    outputEnd_ = outputSize;
    std::atomic<bool> damaged{false};
    runTasksOnThreads(threads_, members.size(), [&](unsigned worker, std::size_t index) {
        if (decompressors_[worker] == nullptr) {
            decompressors_[worker] = libdeflate_alloc_decompressor();
            if (decompressors_[worker] == nullptr) throw std::bad_alloc();
        }
        const Member& member = members[index];
        std::size_t consumed = 0;
        // libdeflate checks the header, the CRC-32 and the stated length.
        const libdeflate_result result = libdeflate_gzip_decompress_ex(
            decompressors_[worker], input_.get() + member.inputAt, member.size, output_.get() + member.outputAt,
            member.length, &consumed, nullptr);
        if (result != LIBDEFLATE_SUCCESS || consumed != member.size) damaged = true;
    });
    if (damaged) return false;
    inputStart_ = members.back().inputAt + members.back().size;
    return true;
}

long long BlockGzipDecoder::read(char* buffer, std::size_t capacity) {
    if (failed_) return -1;
    std::size_t delivered = 0;
    while (delivered < capacity) {
        if (inOrder_ != nullptr) {
            const long long got = inOrder_->read(buffer + delivered, capacity - delivered);
            if (got < 0) failed_ = true;
            if (got <= 0) break;
            delivered += static_cast<std::size_t>(got);
            continue;
        }
        if (outputStart_ == outputEnd_) {
            if (inputStart_ == inputEnd_ && inputEnded_) break;
            if (inputStart_ == inputEnd_ && !fillInput()) {
                failed_ = true;
                break;
            }
            if (inputStart_ == inputEnd_ && inputEnded_) break;
            if (!decodeBatch()) {
                failed_ = true;
                break;
            }
            continue;
        }
        const std::size_t n = std::min(capacity - delivered, outputEnd_ - outputStart_);
        std::memcpy(buffer + delivered, output_.get() + outputStart_, n);
        outputStart_ += n;
        delivered += n;
    }
    if (failed_ && delivered == 0) return -1;
    return static_cast<long long>(delivered);
}
