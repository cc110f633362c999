/*
 * Reads a BGZF member's gzip header far enough to learn its total size from the BC subfield, and
 * takes its stated content length from the member's last four bytes. A prefix too short to decide
 * reports Partial, so the caller can read more.
 */
#include "input/bgzf_member.h"

namespace {

constexpr std::uint8_t kFlagExtra = 0x04;
// ID1 ID2 CM FLG, MTIME (4), XFL, OS, then XLEN (2).
constexpr std::size_t kFixedBytes = 10;
constexpr std::size_t kSubfieldHead = 4;  // SI1 SI2 SLEN (2)

std::uint32_t littleEndian(const std::uint8_t* data, int bytes) {
    std::uint32_t value = 0;
    // Bytes run lowest first: 0x34 then 0x12 gives 0x1234.
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | data[i];
    return value;
}

}  // namespace

BgzfMemberSize bgzfMemberSize(const std::uint8_t* data, std::size_t size) {
    using Kind = BgzfMemberSize::Kind;
    const std::uint8_t start[] = {0x1f, 0x8b, 0x08};
    for (std::size_t i = 0; i < sizeof start; ++i) {
        // A prefix that matches but is short is Partial, not a mismatch.
        if (i >= size) return {Kind::Partial, 0};
        if (data[i] != start[i]) return {Kind::NotBgzf, 0};
    }
    if (size <= 3) return {Kind::Partial, 0};
    if ((data[3] & kFlagExtra) == 0) return {Kind::NotBgzf, 0};
    if (size < kFixedBytes + 2) return {Kind::Partial, 0};
    const std::size_t extraLength = littleEndian(data + kFixedBytes, 2);
    const std::size_t extraStart = kFixedBytes + 2;
    if (size < extraStart + extraLength) return {Kind::Partial, 0};
    // A subfield that runs past the extra field ends the walk, giving NotBgzf.
    for (std::size_t at = extraStart; at + kSubfieldHead <= extraStart + extraLength;) {
        const std::size_t subfieldLength = littleEndian(data + at + 2, 2);
        const std::size_t next = at + kSubfieldHead + subfieldLength;
        if (next > extraStart + extraLength) break;
        if (data[at] == 'B' && data[at + 1] == 'C' && subfieldLength == 2) {
            // The field holds the member's size less one, so 0x00FF means 256 bytes.
            const std::size_t bytes = std::size_t{littleEndian(data + at + kSubfieldHead, 2)} + 1;
            // Shorter than its own header and trailer: no member.
            if (bytes < extraStart + extraLength + 8) return {Kind::NotBgzf, 0};
            return {Kind::Member, bytes};
        }
        at = next;
    }
    return {Kind::NotBgzf, 0};
}

std::uint32_t statedMemberLength(const std::uint8_t* data, std::size_t size) {
    return littleEndian(data + size - 4, 4);
}
