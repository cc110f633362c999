#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct inflate_state;

// Decompresses one gzip member that lies whole in memory, as GzipDecoder
// decodes a member in a stream: its header read by GzipHeaderReader, its
// deflate data decoded by ISA-L, its CRC-32 and length checked. One per
// thread: it keeps the decoder's state from one member to the next.
class MemberInflater {
public:
    MemberInflater();  // throws std::bad_alloc when it cannot get its memory
    ~MemberInflater();
    MemberInflater(const MemberInflater&) = delete;
    MemberInflater& operator=(const MemberInflater&) = delete;

    // Decompresses the member of `size` bytes at `data` into `out`, of
    // `capacity` bytes. Returns the length of its content, or -1 when the
    // member is damaged, fails a check, does not end exactly at `size`, or
    // holds more than `capacity` bytes.
    long long inflate(const std::uint8_t* data, std::size_t size, char* out, std::size_t capacity);

private:
    std::unique_ptr<inflate_state> state_;
};
