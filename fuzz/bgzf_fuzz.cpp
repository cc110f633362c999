// A block-compressed file decompressed on several threads (BgzfReadAhead)
// against the same file read in order by its block source: whatever the file
// holds, the same bytes, then the same end or failure, with the same reason.
//
// Input: byte 0 the members' sizes (seed), byte 1 the damage (below), bytes 2
// and 3 where it strikes, byte 4 the threads (low 2 bits + 1) and the
// batches' sizes, the first ones' too (seed); then the content. The content is cut into members of
// sizes the seed picks, each with the size field of block-compressed files,
// and the empty end block follows; then the damage: 0 none, 1 one byte
// changed, 2 the file cut short, 3 a plain gzip member appended, 4 an empty
// member inserted, 5 the content's bytes themselves appended after one
// member (arbitrary data where a member should start), others none.
#include <zlib.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "input/bgzf_read_ahead.h"
#include "input/block_source.h"

namespace {

constexpr std::size_t kHeaderBytes = 5;

void check(bool condition) {
    if (!condition) std::abort();
}

std::uint32_t nextState(std::uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return state >> 8;
}

void putLittleEndian(std::string& out, unsigned long value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// One compressor for all the members of a run: a fresh one for each member
// was most of a run's time.
class Compressor {
public:
    Compressor() { check(deflateInit2(&stream_, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK); }
    ~Compressor() { deflateEnd(&stream_); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    z_stream& fresh() {
        check(deflateReset(&stream_) == Z_OK);
        return stream_;
    }

private:
    z_stream stream_{};
};

std::string member(Compressor& compressor, std::string_view data, bool sized) {
    z_stream& stream = compressor.fresh();
    std::string compressed(deflateBound(&stream, static_cast<uLong>(data.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    check(deflate(&stream, Z_FINISH) == Z_STREAM_END);
    compressed.resize(stream.total_out);
    std::string out = "\x1f\x8b\x08";
    out += static_cast<char>(sized ? 0x04 : 0x00);
    putLittleEndian(out, 0, 4);
    out += '\0';
    out += '\xff';
    if (sized) {
        putLittleEndian(out, 6, 2);
        out += "BC";
        putLittleEndian(out, 2, 2);
        putLittleEndian(out, static_cast<unsigned long>(out.size() + 2 + compressed.size() + 8 - 1), 2);
    }
    out += compressed;
    putLittleEndian(out, crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())), 4);
    putLittleEndian(out, static_cast<unsigned long>(data.size()), 4);
    return out;
}

struct Content {
    std::string bytes;
    long long end = 0;
    std::string reason;
};

// In reads of `readSize`, as ReadAhead reads: what a damaged member
// delivers depends on where reads end.
Content readInOrder(const std::string& path, std::size_t readSize) {
    BlockSource source;
    check(source.open(path));
    Content content;
    std::string buffer(readSize, '\0');
    for (;;) {
        const long long got = source.read(buffer.data(), readSize);
        if (got <= 0) {
            content.end = got;
            break;
        }
        content.bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    content.reason = source.failureReason();
    return content;
}

Content readOnThreads(const std::string& path, const BgzfReadAhead::Settings& settings) {
    BlockSource source;
    check(source.open(path));
    Content content;
    {
        BgzfReadAhead ahead(source, settings);
        for (;;) {
            const char* data = nullptr;
            const long long got = ahead.next(data);
            if (got <= 0) {
                content.end = got;
                check(ahead.next(data) == got);
                break;
            }
            content.bytes.append(data, static_cast<std::size_t>(got));
        }
    }
    content.reason = source.failureReason();
    return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) return 0;
    Compressor compressor;
    const std::string_view content(reinterpret_cast<const char*>(data + kHeaderBytes), size - kHeaderBytes);
    std::uint32_t sizes = data[0] * 2654435761u + 1;
    std::string file;
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t length = std::min<std::size_t>(1 + nextState(sizes) % 1500, content.size() - at);
        file += member(compressor, content.substr(at, length), true);
        at += length;
    }
    file += member(compressor, "", true);

    const std::size_t where = (std::size_t{data[2]} | std::size_t{data[3]} << 8) % file.size();
    switch (data[1]) {
        case 1: file[where] = static_cast<char>(file[where] ^ (data[3] | 1)); break;
        case 2: file.resize(where); break;
        case 3: file += member(compressor, content.substr(0, where % (content.size() + 1)), false); break;
        case 4: {
            const std::string first =
                member(compressor, content.substr(0, std::min<std::size_t>(content.size(), 7)), true);
            file = first + member(compressor, "", true) + file;
            break;
        }
        case 5: file = member(compressor, "AC", true) + std::string(content); break;
        default: break;
    }
    if (file.size() < 2 || file[0] != '\x1f' || file[1] != '\x8b') return 0;

    const int fd = ::memfd_create("bgzf", 0);
    check(fd >= 0);
    check(::write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size()));
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    std::uint32_t batches = data[4] * 40503u + 3;
    const std::size_t batchInput = 1 + nextState(batches) % 3000;
    const std::size_t batchOutput = 1 + nextState(batches) % 6000;
    const std::size_t inOrderBlock = 1 + nextState(batches) % 5000;
    // The first batches growing from one member on, or all alike (a first
    // batch as large as the others or larger).
    const std::size_t firstBatchInput = 1 + nextState(batches) % 4000;
    const BgzfReadAhead::Settings settings{.threads = 1u + (data[4] & 3u),
                                           .batchInput = batchInput,
                                           .batchOutput = batchOutput,
                                           .firstBatchInput = firstBatchInput,
                                           .inOrderBlock = inOrderBlock};
    const Content inOrder = readInOrder(path, settings.inOrderBlock);
    const Content onThreads = readOnThreads(path, settings);
    ::close(fd);
    check(onThreads.bytes == inOrder.bytes);
    check(onThreads.end == inOrder.end);
    check(onThreads.reason == inOrder.reason);
    return 0;
}
