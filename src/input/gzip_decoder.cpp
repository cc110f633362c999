#include "input/gzip_decoder.h"

#include <algorithm>
#include <climits>
#include <new>
#include <zlib.h>

namespace {

// Large blocks keep the decoder in its fast loop; 1 MiB of compressed data
// is several MiB of sequence.
constexpr std::size_t kInputBlockSize = std::size_t{1} << 20;

// Window size 2^15 plus 16: gzip members only (header, CRC-32 and length checked).
constexpr int kGzipWindowBits = 15 + 16;

}  // namespace

GzipDecoder::GzipDecoder(Supplier supplier)
    : supplier_(std::move(supplier)), stream_(std::make_unique<z_stream_s>()),
      input_(new char[kInputBlockSize]) {
    const int status = inflateInit2(stream_.get(), kGzipWindowBits);
    if (status != Z_OK) {
        // Nothing to end: a failed init leaves no state behind.
        stream_.reset();
        throw std::bad_alloc();
    }
}

GzipDecoder::~GzipDecoder() {
    if (stream_) inflateEnd(stream_.get());
}

bool GzipDecoder::refill() {
    const long long got = supplier_(input_.get(), kInputBlockSize);
    if (got < 0) return false;
    if (got == 0) inputEnded_ = true;
    stream_->next_in = reinterpret_cast<Bytef*>(input_.get());
    stream_->avail_in = static_cast<uInt>(got);
    return true;
}

long long GzipDecoder::read(char* buffer, std::size_t capacity) {
    if (failed_) return -1;
    z_stream_s& stream = *stream_;
    // zlib counts in 32 bits; a shorter read is still a valid read.
    capacity = std::min<std::size_t>(capacity, std::size_t{1} << 30);
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = static_cast<uInt>(capacity);
    while (stream.avail_out > 0 && !finished_ && !failed_) {
        if (stream.avail_in == 0 && !inputEnded_ && !refill()) {
            failed_ = true;
            break;
        }
        if (memberEnded_) {
            // The data may end only between members; whatever follows a
            // member must be another one, which inflate's header check tests.
            if (stream.avail_in == 0) {
                finished_ = true;
                break;
            }
            inflateReset(&stream);
            memberEnded_ = false;
        }
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            memberEnded_ = true;
        } else if (status == Z_MEM_ERROR) {
            throw std::bad_alloc();
        } else if (status == Z_OK || (status == Z_BUF_ERROR && stream.avail_in == 0 && !inputEnded_)) {
            // Progress, or a block boundary that needs more input.
        } else {
            // Damaged data, a failed check, or the data ended inside a member.
            failed_ = true;
        }
    }
    // What was decoded before a failure is still delivered; the failure
    // shows on the next read.
    const std::size_t delivered = capacity - stream.avail_out;
    if (failed_ && delivered == 0) return -1;
    return static_cast<long long>(delivered);
}
