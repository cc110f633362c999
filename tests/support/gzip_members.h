#pragma once

// Makes gzip data for tests with zlib: single members, several members one
// after the other, and block-compressed files (members that carry the "BC"
// extra field with their own size, ending in an empty member).
#include <zlib.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testsupport {

namespace gzipdetail {

inline void putLittleEndian(std::string& out, unsigned long value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// Raw deflate data of `data`.
inline std::string deflateRaw(std::string_view data) {
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

}  // namespace gzipdetail

// One gzip member holding `data`. With `blockExtra`, its header carries the
// extra field of block-compressed files: "BC", length 2, the member's size - 1.
inline std::string gzipMember(std::string_view data, bool blockExtra = false) {
    using namespace gzipdetail;
    const std::string compressed = deflateRaw(data);
    std::string member = "\x1f\x8b\x08";
    member += static_cast<char>(blockExtra ? 0x04 : 0x00);  // FLG: FEXTRA
    putLittleEndian(member, 0, 4);                           // MTIME
    member += '\0';                                           // XFL
    member += '\xff';                                         // OS unknown
    if (blockExtra) {
        putLittleEndian(member, 6, 2);  // XLEN
        member += "BC";
        putLittleEndian(member, 2, 2);
        const std::size_t total = member.size() + 2 + compressed.size() + 8;
        putLittleEndian(member, static_cast<unsigned long>(total - 1), 2);
    }
    member += compressed;
    putLittleEndian(member, crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())), 4);
    putLittleEndian(member, static_cast<unsigned long>(data.size()), 4);
    return member;
}

// `data` as a block-compressed file: members of at most `blockSize` bytes of
// it, each with the block extra field, then the empty end member.
inline std::string blockGzip(std::string_view data, std::size_t blockSize = 65280) {
    std::string file;
    for (std::size_t at = 0; at < data.size(); at += blockSize) file += gzipMember(data.substr(at, blockSize), true);
    file += gzipMember("", true);
    return file;
}

}  // namespace testsupport
