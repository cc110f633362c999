#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "input/gzip_decoder.h"

struct libdeflate_decompressor;

// Decodes block-compressed gzip data (BGZF: members of at most 64 KiB, each
// stating its own size in a "BC" extra field) on several threads: the
// members of a batch are decompressed at once, each on its own, and
// delivered in order. Same contract as GzipDecoder: every member's CRC-32
// and length are checked, and data that is damaged, ends inside a member or
// holds anything but members is refused. A member without the "BC" field
// (say a plain gzip file joined after a block-compressed one) is decoded in
// order from there on, as GzipDecoder does.
class BlockGzipDecoder {
public:
    using Supplier = GzipDecoder::Supplier;

    // `threads`: at most this many decompress at once, the calling one
    // included. Throws std::bad_alloc when the decoder cannot get its memory.
    BlockGzipDecoder(Supplier supplier, unsigned threads);
    ~BlockGzipDecoder();
    BlockGzipDecoder(const BlockGzipDecoder&) = delete;
    BlockGzipDecoder& operator=(const BlockGzipDecoder&) = delete;

    // As GzipDecoder::read.
    long long read(char* buffer, std::size_t capacity);

private:
    bool decodeBatch();
    bool fillInput();
    long long readInOrder(char* buffer, std::size_t capacity);

    Supplier supplier_;
    unsigned threads_;
    std::vector<libdeflate_decompressor*> decompressors_;  // one per thread, made when first needed

    std::unique_ptr<char[]> input_;   // compressed bytes read and not yet decoded: [inputStart_, inputEnd_)
    std::size_t inputStart_ = 0;
    std::size_t inputEnd_ = 0;
    bool inputEnded_ = false;

    std::unique_ptr<char[]> output_;  // the decoded batch: [outputStart_, outputEnd_) not yet delivered
    std::size_t outputStart_ = 0;
    std::size_t outputEnd_ = 0;
    std::size_t outputCapacity_ = 0;

    std::unique_ptr<GzipDecoder> inOrder_;  // from the first member without the "BC" field on
    bool failed_ = false;
};

// True when `start` (the first bytes of gzip data) begins a member with the
// "BC" extra field of block-compressed data.
bool startsBlockGzipMember(std::string_view start);
