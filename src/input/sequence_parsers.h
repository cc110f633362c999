#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Parsers that turn the bytes of a sequence file, fed in blocks of any size,
// into sequence characters. Both read text the way a text-mode stream does:
// a CR that stands directly before a LF is dropped (also when the two fall
// into different blocks); any other CR is an ordinary character.
//
// The caller owns `text`, whose capacity must be at least the number of bytes
// it will feed: no parser keeps more characters than it was given.

// First line -> header (its first 255 characters), every further line's
// characters appended to `text` unchecked. Lines may be of any length.
class HeaderedParser {
public:
    explicit HeaderedParser(char* text) : text_(text) {}

    void feed(const char* data, std::size_t size);
    void finish();  // the end of the input; call once after the last feed

    const std::string& header() const { return header_; }
    std::uint64_t length() const { return length_; }
    // True once a line after the first began with ">": the file holds more
    // than one record.
    bool sawFurtherHeader() const { return furtherHeader_; }

    // The characters kept so far were moved to `text`, where the next ones go.
    void moveTo(char* text) { text_ = text; }

private:
    void takeLinePiece(const char* data, std::size_t size);

    char* text_;
    std::uint64_t length_ = 0;
    std::string header_;
    bool inHeader_ = true;
    bool atLineStart_ = false;  // the next byte taken begins a line after the first
    bool furtherHeader_ = false;
    bool pendingCarriageReturn_ = false;  // a CR ended the last block
};

// Which letters a letter file may hold.
enum class LetterSet {
    UpperCase,   // A, C, G, T and N
    SoftMasked,  // also a, c, g, t and n (a soft-masked sequence)
};

constexpr std::array<bool, 256> makeSequenceLetterTable(LetterSet letters) {
    std::array<bool, 256> table{};
    for (const char letter : {'A', 'C', 'G', 'T', 'N'}) table[static_cast<unsigned char>(letter)] = true;
    if (letters == LetterSet::SoftMasked) {
        for (const char letter : {'a', 'c', 'g', 't', 'n'}) table[static_cast<unsigned char>(letter)] = true;
    }
    return table;
}

// Which bytes a letter file may hold, indexed by the byte as unsigned char.
template <LetterSet Letters>
inline constexpr std::array<bool, 256> kSequenceLetter = makeSequenceLetterTable(Letters);

// The run of A, C, G, T and N (with `Letters` SoftMasked also a, c, g, t
// and n) from the start up to the first other character, which ends the
// parse and is kept as `invalidLetter`.
template <LetterSet Letters>
class BasicLetterParser {
public:
    explicit BasicLetterParser(char* text) : text_(text) {}

    // False once the run has ended (further input is not needed).
    bool feed(const char* data, std::size_t size);
    void finish();

    std::uint64_t length() const { return length_; }
    bool stoppedAtInvalidLetter() const { return stopped_; }
    char invalidLetter() const { return invalid_; }

private:
    bool take(const char* data, std::size_t size);

    char* text_;
    std::uint64_t length_ = 0;
    bool stopped_ = false;
    char invalid_ = 0;
    bool pendingCarriageReturn_ = false;
};

using LetterParser = BasicLetterParser<LetterSet::UpperCase>;
using SoftMaskedLetterParser = BasicLetterParser<LetterSet::SoftMasked>;

extern template class BasicLetterParser<LetterSet::UpperCase>;
extern template class BasicLetterParser<LetterSet::SoftMasked>;
