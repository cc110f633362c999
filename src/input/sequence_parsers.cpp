/*
 * Turns blocks of any size into characters for both parsers. Each feed splits a block at its LFs.
 * A CR that ends a block waits for the next block or for finish(): it is dropped before a LF and
 * kept as a character otherwise. HeaderedParser sends everything before the first LF to the header
 * and every later line into the caller's text. The letter parser copies characters up to its first
 * non-letter.
 */
#include "input/sequence_parsers.h"

#include <cstring>

namespace {

constexpr std::size_t kHeaderLimit = 255;

}  // namespace

void HeaderedParser::takeLinePiece(const char* data, std::size_t size) {
    if (size == 0) return;
    if (atLineStart_) {
        atLineStart_ = false;
        // This test covers only lines after the first: atLineStart_ starts false and is set at
        // each LF, so a '>' in the header line is not counted.
        if (data[0] == '>') furtherHeader_ = true;
    }
    if (inHeader_) {
        if (header_.size() < kHeaderLimit) {
            const std::size_t room = kHeaderLimit - header_.size();
            header_.append(data, size < room ? size : room);
        }
        return;
    }
    // This write is unchecked: the caller sized text_ for all the bytes it feeds, and each byte
    // keeps at most one character.
    std::memcpy(text_ + length_, data, size);
    length_ += size;
}

void HeaderedParser::feed(const char* data, std::size_t size) {
    if (size == 0) return;
    if (pendingCarriageReturn_) {
        pendingCarriageReturn_ = false;
        // A CR directly before a LF is dropped; before anything else it is a character.
        if (data[0] != '\n') takeLinePiece("\r", 1);
    }
    while (size > 0) {
        const auto* lineFeed = static_cast<const char*>(std::memchr(data, '\n', size));
        if (lineFeed == nullptr) {
            std::size_t piece = size;
            // For example, the blocks "AC\r" then "\nGT" leave the CR pending, the LF drops it,
            // and the text gets ACGT.
            if (data[piece - 1] == '\r') {
                pendingCarriageReturn_ = true;
                --piece;
            }
            takeLinePiece(data, piece);
            return;
        }
        std::size_t piece = static_cast<std::size_t>(lineFeed - data);
        // With piece 0 the LF opens the block, so any CR before it came in the previous block and
        // was settled above.
        if (piece > 0 && data[piece - 1] == '\r') takeLinePiece(data, piece - 1);
        else takeLinePiece(data, piece);
        inHeader_ = false;
        atLineStart_ = true;
        const std::size_t consumed = piece + 1;
        data += consumed;
        size -= consumed;
    }
}

void HeaderedParser::finish() {
    if (pendingCarriageReturn_) {
        pendingCarriageReturn_ = false;
        takeLinePiece("\r", 1);
    }
}

template <LetterSet Letters>
bool BasicLetterParser<Letters>::take(const char* data, std::size_t size) {
    std::size_t i = 0;
    char* out = text_ + length_;
    while (i < size && kSequenceLetter<Letters>[static_cast<unsigned char>(data[i])]) {
        out[i] = data[i];
        ++i;
    }
    length_ += i;
    if (i == size) return true;
    if (data[i] == '\r' && i + 1 == size) {
        // Whether this CR is dropped depends on the next block.
        pendingCarriageReturn_ = true;
        return true;
    }
    stopped_ = true;
    // Here a CR is never the block's last byte, so data[i + 1] exists. A CR before a LF is
    // dropped, so the LF is the byte reported.
    invalid_ = (data[i] == '\r' && data[i + 1] == '\n') ? '\n' : data[i];
    return false;
}

template <LetterSet Letters>
bool BasicLetterParser<Letters>::feed(const char* data, std::size_t size) {
    if (stopped_) return false;
    if (size == 0) return true;
    if (pendingCarriageReturn_) {
        pendingCarriageReturn_ = false;
        stopped_ = true;
        // A CR is never a letter, so the run ends either way. Only the byte reported depends on
        // whether the CR is dropped.
        invalid_ = data[0] == '\n' ? '\n' : '\r';
        return false;
    }
    return take(data, size);
}

template <LetterSet Letters>
void BasicLetterParser<Letters>::finish() {
    if (pendingCarriageReturn_ && !stopped_) {
        pendingCarriageReturn_ = false;
        stopped_ = true;
        invalid_ = '\r';
    }
}

template class BasicLetterParser<LetterSet::UpperCase>;
template class BasicLetterParser<LetterSet::SoftMasked>;
