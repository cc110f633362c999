#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "input/gzip_header.h"

struct inflate_state;

// Decodes gzip data read in blocks from a supplier into the bytes it was
// made from, as a stream: only the current blocks are in memory, so inputs
// of any size can be decoded.
//
// The data may hold several gzip members one after the other (as files
// joined with cat, or block-compressed files with an extra field in every
// member); their contents are delivered as one. Every member's CRC-32 and
// length are checked at its end. The data is refused (read returns -1) when
// it is not gzip data, is damaged, fails a check, ends inside a member, or
// holds anything after its last member.
class GzipDecoder {
public:
    // Fills `buffer` with up to `capacity` compressed bytes; returns how
    // many, 0 at the end of the data, -1 on a read error.
    using Supplier = std::function<long long(char* buffer, std::size_t capacity)>;

    // Points `data` at the next compressed bytes and returns how many, 0 at
    // the end of the data, -1 on a read error; the bytes stay valid until
    // the next call. For a supplier that holds its blocks already (read
    // ahead on another thread): the decoder reads them where they are.
    using BlockSupplier = std::function<long long(const char*& data)>;

    // What the decoder asks the supplier for at once. Large blocks keep the
    // decoder in its fast loop; 1 MiB of compressed data is several MiB of
    // sequence.
    static constexpr std::size_t kInputBlockSize = std::size_t{1} << 20;

    // Throws std::bad_alloc when the decoder cannot get its memory.
    explicit GzipDecoder(Supplier supplier);
    explicit GzipDecoder(BlockSupplier supplier);
    ~GzipDecoder();
    GzipDecoder(const GzipDecoder&) = delete;
    GzipDecoder& operator=(const GzipDecoder&) = delete;

    // Decodes up to `capacity` bytes into `buffer`, filling it whole unless
    // the data ends or fails first. Returns how many bytes it delivered, 0
    // once everything was delivered, -1 when the data was refused or could
    // not be read (and from then on). The bytes decoded before a failure are
    // delivered first; the failure shows on the read after them.
    long long read(char* buffer, std::size_t capacity);

private:
    bool refill();
    void startMember();

    BlockSupplier supplier_;
    std::unique_ptr<inflate_state> stream_;
    std::unique_ptr<char[]> input_;  // the blocks of a Supplier
    bool inputEnded_ = false;
    bool memberEnded_ = false;  // the last member is complete and checked
    GzipHeaderReader header_;   // of the current member
    bool inHeader_ = true;      // its header is not yet read whole
    bool finished_ = false;
    bool failed_ = false;
};
