#pragma once

#include <cstdint>
#include <ostream>
#include <span>

#include "detect/key_coding.h"

// Writes to `console` the invalid-letter message of every letter of the
// `length` letters of `text` that `codes` codes as invalid, with its index
// in `text`, in the order of the letters: exactly what one pass over the
// sequence writes. The messages are formatted on up to `threads` threads
// (at least 1; the calling one included), a block of letters each, and
// written in order by the calling thread; at most two blocks per thread
// wait to be written, so memory stays bounded whatever the number of
// invalid letters.
void writeInvalidLetterMessages(const char* text, std::uint32_t length, const keycoding::CodeTable& codes,
                                std::ostream& console, unsigned threads);

// Letters [begin, end) of a sequence.
struct LetterSpan {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

// The same for the letters of `spans` alone (ascending, none overlapping),
// which hold every invalid letter of the sequence: the same messages as
// from the whole sequence, without reading the letters known to be valid.
void writeInvalidLetterMessages(const char* text, std::span<const LetterSpan> spans,
                                const keycoding::CodeTable& codes, std::ostream& console, unsigned threads);
