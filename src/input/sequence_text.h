#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The characters of a loaded sequence live in memory mapped for them alone.
// A reader sizes the text before the first character is kept, sometimes as
// room for the longest sequence (gigabytes) of which only what the parser
// writes is ever touched: mapped pages are taken from the system on the first
// write and go back whole with the text, and no allocator touches the room
// itself (a checking allocator would otherwise mark every byte of it).
//
// A text of less than a megabyte comes from the heap instead: unmapping a
// mapping makes every core running the program's threads forget it, which
// costs more than the search of a short record.
class TextRelease {
public:
    TextRelease() = default;
    TextRelease(std::size_t bytes, bool mapped) : bytes_(bytes), mapped_(mapped) {}
    void operator()(char* text) const noexcept;

private:
    std::size_t bytes_ = 0;
    bool mapped_ = false;
};

using SequenceText = std::unique_ptr<char[], TextRelease>;

// A text of `capacity` bytes, its pages untouched until written. When the
// system refuses the room: std::bad_alloc, or null with `mayFail`.
SequenceText allocateText(std::uint64_t capacity, bool mayFail = false);
