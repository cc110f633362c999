#pragma once

#include <cstddef>
#include <cstdint>

// The members of a block-compressed (BGZF) file each state their own size in
// their header, in the "BC" subfield of the extra field, and the length of
// what they decompress to at their end; so a file can be cut into members,
// and the output of each placed, before any is decompressed.

struct BgzfMemberSize {
    enum class Kind {
        Member,    // a header with the "BC" subfield: `bytes` is the member's size
        Partial,   // the header goes on past the bytes given
        NotBgzf,   // not the header of a block-compressed member
    };
    Kind kind = Kind::NotBgzf;
    std::size_t bytes = 0;
};

// Reads the size of the member whose header starts at `data` from the `size`
// bytes there. Only the fixed part and the extra field are looked at: the
// member is checked whole when it is decompressed.
BgzfMemberSize bgzfMemberSize(const std::uint8_t* data, std::size_t size);

// The length a whole member of `size` bytes at `data` states at its end
// (modulo 2^32). `size` is at least 4.
std::uint32_t statedMemberLength(const std::uint8_t* data, std::size_t size);
