// The gzip decoder on arbitrary bytes, fed and read in blocks of sizes the
// input chooses.
//
// - Raw mode: the bytes themselves are decoded. Whatever they hold, every
//   read delivers at most what was asked, and once a read says "end" (0) or
//   "refused" (-1) every later read says the same.
// - Round-trip mode: the bytes are first compressed into one or two gzip
//   members. Intact, they decode to exactly the bytes; cut short or followed
//   by anything, they decode to a prefix of the bytes and are then refused.
//
// Input: byte 0 bit 0 round trip, bit 1 two members; byte 1 the damage
// (0 none, 1..127 that many bytes cut off the end, 128..255 one byte of that
// value appended); byte 2 the supply block pattern, byte 3 the read size
// pattern; then the bytes.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "input/gzip_decoder.h"

namespace {

constexpr std::size_t kHeaderBytes = 4;
// A few kilobytes of deflate data can stand for megabytes; a run stops there.
constexpr std::size_t kMostOutput = std::size_t{8} << 20;

void check(bool condition) {
    if (!condition) std::abort();
}

// Sizes of 1 to `most` in a pattern picked by `seed`.
class SizePattern {
public:
    SizePattern(std::uint8_t seed, std::size_t most) : state_(seed * 2654435761u + 7), most_(most) {}
    std::size_t next() {
        state_ = state_ * 1103515245u + 12345u;
        return 1 + (state_ >> 8) % most_;
    }

private:
    std::uint32_t state_;
    std::size_t most_;
};

std::string gzipMember(std::string_view bytes, int level) {
    z_stream stream{};
    check(deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK);
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    check(deflate(&stream, Z_FINISH) == Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

struct Decoded {
    std::string bytes;
    long long last = 0;  // the result of the read that ended the decoding: 0 or -1
};

Decoded decode(std::string_view data, std::uint8_t supplySeed, std::uint8_t readSeed) {
    SizePattern supply(supplySeed, 512);
    std::size_t offered = 0;
    GzipDecoder decoder([&](char* buffer, std::size_t capacity) -> long long {
        const std::size_t size = std::min({supply.next(), capacity, data.size() - offered});
        std::copy_n(data.data() + offered, size, buffer);
        offered += size;
        return static_cast<long long>(size);
    });
    SizePattern reads(readSeed, 4096);
    Decoded decoded;
    std::string block;
    for (;;) {
        const std::size_t capacity = reads.next();
        block.resize(capacity);
        const long long got = decoder.read(block.data(), capacity);
        check(got >= -1 && got <= static_cast<long long>(capacity));
        if (got <= 0) {
            decoded.last = got;
            break;
        }
        decoded.bytes.append(block.data(), static_cast<std::size_t>(got));
        if (decoded.bytes.size() > kMostOutput) return decoded;
    }
    // The end, or the refusal, stays.
    check(decoder.read(block.data(), block.size()) == decoded.last);
    return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + kHeaderBytes), size - kHeaderBytes);
    const bool roundTrip = (data[0] & 1) != 0;
    const bool twoMembers = (data[0] & 2) != 0;
    const std::uint8_t damage = data[1];

    if (!roundTrip) {
        decode(bytes, data[2], data[3]);
        return 0;
    }

    const int level = data[0] >> 4 < 10 ? data[0] >> 4 : Z_DEFAULT_COMPRESSION;
    const std::size_t half = twoMembers ? bytes.size() / 2 : bytes.size();
    std::string compressed = gzipMember(bytes.substr(0, half), level);
    const std::size_t firstMemberSize = compressed.size();
    if (twoMembers) compressed += gzipMember(bytes.substr(half), level);
    if (damage >= 128) {
        compressed += static_cast<char>(damage & 0x7f);
    } else {
        compressed.resize(compressed.size() - std::min<std::size_t>(damage, compressed.size()));
    }

    const Decoded decoded = decode(compressed, data[2], data[3]);
    if (damage == 0) {
        check(decoded.last == 0);
        check(decoded.bytes == bytes);
    } else if (compressed.size() == firstMemberSize && twoMembers) {
        // The cut took exactly the second member: the first is whole data.
        check(decoded.last == 0);
        check(decoded.bytes == bytes.substr(0, half));
    } else {
        check(decoded.last == -1);
        check(bytes.substr(0, decoded.bytes.size()) == decoded.bytes);
    }
    return 0;
}
