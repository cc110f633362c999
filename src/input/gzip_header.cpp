/*
 * Reads one gzip member header byte by byte, split across any number of take calls, keeping its
 * place in field_, count_, flags_ and extraLeft_. The ten fixed bytes are checked against the gzip
 * magic, the deflate method and zero reserved flags, and the flags byte decides which optional
 * fields follow. enterNext walks the Field order and skips each absent field until Done, which
 * marks the header Whole. Every byte except those of the stored header CRC feeds a running CRC-32,
 * whose low 16 bits must equal that stored value.
 */
#include "input/gzip_header.h"

#include <algorithm>
#include <cstring>
#include <isa-l/crc.h>

namespace {

constexpr std::uint8_t kFlagHeaderCrc = 0x02;
constexpr std::uint8_t kFlagExtra = 0x04;
constexpr std::uint8_t kFlagName = 0x08;
constexpr std::uint8_t kFlagComment = 0x10;
// A set reserved bit makes the header Damaged.
constexpr std::uint8_t kReservedFlags = 0xe0;

// ID1 ID2 CM FLG, MTIME (4), XFL, OS.
constexpr std::size_t kFixedBytes = 10;
constexpr std::uint8_t kDeflate = 8;

}  // namespace

bool GzipHeaderReader::fixedByteFits(std::uint8_t byte) const {
    switch (count_) {
        case 0: return byte == 0x1f;
        case 1: return byte == 0x8b;
        case 2: return byte == kDeflate;
        case 3: return (byte & kReservedFlags) == 0;
        default: return true;
    }
}

bool GzipHeaderReader::present(Field field) const {
    switch (field) {
        case Field::ExtraLength: return (flags_ & kFlagExtra) != 0;
        case Field::Extra: return (flags_ & kFlagExtra) != 0 && extraLeft_ > 0;
        case Field::Name: return (flags_ & kFlagName) != 0;
        case Field::Comment: return (flags_ & kFlagComment) != 0;
        case Field::HeaderCrc: return (flags_ & kFlagHeaderCrc) != 0;
        default: return true;
    }
}

// Relies on Done counting as present, so the loop always stops there.
void GzipHeaderReader::enterNext() {
    count_ = 0;
    do {
        field_ = static_cast<Field>(static_cast<int>(field_) + 1);
    } while (!present(field_));
    if (field_ == Field::Done) state_ = State::Whole;
}

GzipHeaderReader::State GzipHeaderReader::take(const std::uint8_t* data, std::size_t size, std::size_t& taken) {
    taken = 0;
    while (state_ == State::Partial && taken < size) {
        const std::uint8_t* const at = data + taken;
        const std::uint8_t byte = *at;
        std::size_t used = 1;
        switch (field_) {
            case Field::Fixed:
                if (!fixedByteFits(byte)) {
                    state_ = State::Damaged;
                    return state_;
                }
                if (count_ == 3) flags_ = byte;
                if (++count_ == kFixedBytes) enterNext();
                break;
            case Field::ExtraLength:
                // Little-endian: the bytes 0x06 0x00 give 6. A length of 0 makes Extra absent, so
                // it is skipped.
                extraLeft_ |= std::size_t{byte} << (8 * count_);
                if (++count_ == 2) enterNext();
                break;
            case Field::Extra:
                // Takes as much of the extra field as this block holds; with 6 bytes left and 4 at
                // hand, 4 are taken now and 2 on the next call.
                used = std::min(size - taken, extraLeft_);
                extraLeft_ -= used;
                if (extraLeft_ == 0) enterNext();
                break;
            case Field::Name:
            case Field::Comment: {
                // Up to and with the zero byte that ends it.
                const void* const end = std::memchr(at, 0, size - taken);
                // Without the zero byte, the whole rest of the block belongs to the field, and the
                // reader stays in it.
                used = end == nullptr ? size - taken : static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - at) + 1;
                if (end != nullptr) enterNext();
                break;
            }
            case Field::HeaderCrc:
                // Not part of what it checks.
                storedCrc_ |= std::uint32_t{byte} << (8 * count_);
                ++taken;
                if (++count_ == 2) {
                    if (storedCrc_ != (crc_ & 0xffff)) {
                        state_ = State::Damaged;
                        return state_;
                    }
                    enterNext();
                }
                // Skips the CRC update below, since these bytes are not covered by it.
                continue;
            case Field::Done:
                break;
        }
        crc_ = crc32_gzip_refl(crc_, at, static_cast<std::uint64_t>(used));
        taken += used;
    }
    return state_;
}
