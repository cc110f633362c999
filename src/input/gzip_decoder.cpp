#include "input/gzip_decoder.h"

#include <algorithm>
#include <isa-l/igzip_lib.h>
#include <new>

// The gzip data is decoded with ISA-L's inflate, several times as fast as
// zlib's on one thread, which checks the CRC-32 and the length in each
// member's trailer. The member's header is read here (GzipHeaderReader):
// ISA-L's own reading of a header that arrives in pieces depends on memory
// it never set.
GzipDecoder::GzipDecoder(Supplier supplier) : GzipDecoder(BlockSupplier()) {
    input_.reset(new char[kInputBlockSize]);
    supplier_ = [fill = std::move(supplier), input = input_.get()](const char*& data) {
        data = input;
        return fill(input, kInputBlockSize);
    };
}

GzipDecoder::GzipDecoder(BlockSupplier supplier)
    : supplier_(std::move(supplier)), stream_(std::make_unique<inflate_state>()) {
    isal_inflate_init(stream_.get());
    startMember();
}

GzipDecoder::~GzipDecoder() = default;

void GzipDecoder::startMember() {
    isal_inflate_reset(stream_.get());
    stream_->crc_flag = ISAL_GZIP_NO_HDR_VER;
    header_ = GzipHeaderReader();
    inHeader_ = true;
}

bool GzipDecoder::refill() {
    const char* data = nullptr;
    const long long got = supplier_(data);
    if (got < 0) return false;
    if (got == 0) inputEnded_ = true;
    // The decoder only reads its input.
    stream_->next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data));
    stream_->avail_in = static_cast<std::uint32_t>(got);
    return true;
}

long long GzipDecoder::read(char* buffer, std::size_t capacity) {
    if (failed_) return -1;
    inflate_state& stream = *stream_;
    // The decoder counts in 32 bits; a shorter read is still a valid read.
    capacity = std::min<std::size_t>(capacity, std::size_t{1} << 30);
    stream.next_out = reinterpret_cast<std::uint8_t*>(buffer);
    stream.avail_out = static_cast<std::uint32_t>(capacity);
    while (stream.avail_out > 0 && !finished_ && !failed_) {
        if (stream.avail_in == 0 && !inputEnded_ && !refill()) {
            failed_ = true;
            break;
        }
        if (memberEnded_) {
            // The data may end only between members; whatever follows a
            // member must be another one, which the header check tests.
            if (stream.avail_in == 0) {
                finished_ = true;
                break;
            }
            startMember();
            memberEnded_ = false;
        }
        if (inHeader_) {
            std::size_t taken = 0;
            const GzipHeaderReader::State state = header_.take(stream.next_in, stream.avail_in, taken);
            stream.next_in += taken;
            stream.avail_in -= static_cast<std::uint32_t>(taken);
            if (state == GzipHeaderReader::State::Whole) {
                inHeader_ = false;
            } else if (state == GzipHeaderReader::State::Damaged || inputEnded_) {
                // A damaged header, or data that ends inside one.
                failed_ = true;
            }
            continue;
        }
        const std::uint32_t inputBefore = stream.avail_in;
        const std::uint32_t outputBefore = stream.avail_out;
        const int status = isal_inflate(&stream);
        if (status != ISAL_DECOMP_OK && status != ISAL_END_INPUT && status != ISAL_OUT_OVERFLOW) {
            // Damaged data or a failed check.
            failed_ = true;
        } else if (stream.block_state == ISAL_BLOCK_FINISH) {
            memberEnded_ = true;
        } else if (stream.avail_in == 0 && inputEnded_) {
            // The data ended inside a member.
            failed_ = true;
        } else if (stream.avail_in == inputBefore && stream.avail_out == outputBefore && stream.avail_in > 0) {
            // No progress with input at hand: nothing a sound member does.
            failed_ = true;
        }
    }
    // What was decoded before a failure is still delivered; the failure
    // shows on the next read.
    const std::size_t delivered = capacity - stream.avail_out;
    if (failed_ && delivered == 0) return -1;
    return static_cast<long long>(delivered);
}
