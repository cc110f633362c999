#include "input/member_inflater.h"

#include <algorithm>
#include <isa-l/igzip_lib.h>

#include "input/gzip_header.h"

MemberInflater::MemberInflater() : state_(std::make_unique<inflate_state>()) { isal_inflate_init(state_.get()); }

MemberInflater::~MemberInflater() = default;

long long MemberInflater::inflate(const std::uint8_t* data, std::size_t size, char* out, std::size_t capacity) {
    GzipHeaderReader header;
    std::size_t taken = 0;
    if (header.take(data, size, taken) != GzipHeaderReader::State::Whole) return -1;
    // The decoder counts in 32 bits; a member is far smaller.
    constexpr std::size_t kMost = std::size_t{1} << 30;
    if (size - taken > kMost) return -1;
    capacity = std::min(capacity, kMost);

    // In one call: the decoder of a stream would first decode into a buffer
    // of its own and copy, a cost that a member of 64 KiB pays whole.
    inflate_state& state = *state_;
    isal_inflate_reset(&state);
    state.crc_flag = ISAL_GZIP_NO_HDR_VER;
    state.next_in = const_cast<std::uint8_t*>(data + taken);
    state.avail_in = static_cast<std::uint32_t>(size - taken);
    state.next_out = reinterpret_cast<std::uint8_t*>(out);
    state.avail_out = static_cast<std::uint32_t>(capacity);
    const int status = isal_inflate_stateless(&state);
    // The trailer, checked by the decoder, must be the member's last bytes:
    // anything after it would be read as the next member's start.
    if (status != ISAL_DECOMP_OK || state.block_state != ISAL_BLOCK_FINISH || state.avail_in != 0) return -1;
    return static_cast<long long>(capacity - state.avail_out);
}
