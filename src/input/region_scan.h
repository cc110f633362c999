#pragma once

#include <cstddef>
#include <cstdint>

#include "input/sequence_parsers.h"

// What the parallel loader does with one stretch of the input's bytes, on
// memory only. A stretch is any piece of the content; `next` is the byte
// that follows it in the content (as unsigned char), or kNoNextByte when the
// stretch ends the content.
//
// The lines after a headered file's header keep every byte except each LF
// and each CR that stands directly before a LF: the same characters that
// HeaderedParser appends.

inline constexpr int kNoNextByte = -1;

// How many bytes of the `size` bytes at `data` a headered file's sequence
// keeps (a CR at the very end counts as kept unless `next` is a LF).
std::size_t countKeptLineBytes(const char* data, std::size_t size, int next);

// Copies the kept bytes of the stretch to `out`, in order, but no more than
// `room` of them; returns how many the stretch keeps (which may exceed
// `room`: then only the first `room` were written).
std::size_t copyKeptLineBytes(const char* data, std::size_t size, int next, char* out, std::size_t room);

// The position of the first of the `size` bytes at `data` that a letter file
// with `Letters` may not hold; `size` when there is none.
template <LetterSet Letters>
std::size_t findFirstNonLetter(const char* data, std::size_t size);

extern template std::size_t findFirstNonLetter<LetterSet::UpperCase>(const char*, std::size_t);
extern template std::size_t findFirstNonLetter<LetterSet::SoftMasked>(const char*, std::size_t);
