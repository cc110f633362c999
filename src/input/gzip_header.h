#pragma once

#include <cstddef>
#include <cstdint>

// Reads the header of one gzip member (RFC 1952) from bytes that may come in
// pieces of any size, down to a single byte: the magic bytes, the deflate
// method, flags without reserved bits, then as the flags say an extra field,
// a name, a comment and the header's CRC-16, which is checked. Each byte is
// looked at once, so a long name costs no more than its length, and none of
// the fields is kept.
class GzipHeaderReader {
public:
    enum class State { Partial, Whole, Damaged };

    // Takes bytes from the `size` at `data`, no further than the header's
    // end, and says how many in `taken`. Partial: every byte given was taken
    // and the header goes on. Whole and Damaged stay once reached.
    State take(const std::uint8_t* data, std::size_t size, std::size_t& taken);

private:
    // The header's fields in the order they come; a field the flags leave
    // out is passed over.
    enum class Field { Fixed, ExtraLength, Extra, Name, Comment, HeaderCrc, Done };

    bool present(Field field) const;
    void enterNext();
    bool fixedByteFits(std::uint8_t byte) const;

    State state_ = State::Partial;
    Field field_ = Field::Fixed;
    std::size_t count_ = 0;       // bytes of the current field taken so far
    std::uint8_t flags_ = 0;
    std::size_t extraLeft_ = 0;   // bytes of the extra field still to come
    std::uint32_t crc_ = 0;       // CRC-32 of the header's bytes before its CRC-16
    std::uint32_t storedCrc_ = 0;
};
