#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The line and record logic of splitting a multi-record FASTA file, fed with
// the input's bytes in blocks of any size and free of any file I/O.
//
// Lines are read the way a text-mode stream reads them: a line ends at a LF
// or at the end of the input, and a CR directly before a LF is dropped (also
// when the two fall into different blocks); any other CR is an ordinary
// character. Lines may be of any length. A line whose first character is ">"
// is a header line and begins a record; the record holds it and every line up
// to the next header line. Lines before the first header line belong to no
// record and are only counted.
//
// The scanner hands what it finds to `Sink`, which must offer:
//   void skippedLines(std::uint64_t count);
//       once, when the first header line begins (or at the end of an input
//       without one), and only when lines came before it (count > 0);
//   void startRecord(std::string_view headerLine);
//       a header line ended: a new record begins; `headerLine` is the whole
//       line without its line end;
//   void write(std::string_view bytes);
//       bytes of the current record's file: every line of the record, its
//       header line first, each followed by CR LF.
template <typename Sink>
class FastaRecordScanner {
public:
    explicit FastaRecordScanner(Sink& sink) : sink_(sink) {}

    void feed(const char* data, std::size_t size);

    // The end of the input; call once after the last feed.
    void finish();

private:
    enum class LineKind { Skipped, Header, Body };

    void beginLine(char first);
    void takePiece(const char* data, std::size_t size);
    void endLine();

    Sink& sink_;
    LineKind kind_ = LineKind::Skipped;
    bool atLineStart_ = true;
    bool pendingCarriageReturn_ = false;  // a CR ended the last block
    bool seenHeader_ = false;
    std::uint64_t skippedLines_ = 0;
    std::string header_;
};

template <typename Sink>
void FastaRecordScanner<Sink>::beginLine(char first) {
    atLineStart_ = false;
    if (first == '>') {
        if (!seenHeader_) {
            seenHeader_ = true;
            if (skippedLines_ > 0) sink_.skippedLines(skippedLines_);
        }
        kind_ = LineKind::Header;
        header_.clear();
    } else if (seenHeader_) {
        kind_ = LineKind::Body;
    } else {
        kind_ = LineKind::Skipped;
    }
}

template <typename Sink>
void FastaRecordScanner<Sink>::takePiece(const char* data, std::size_t size) {
    if (size == 0) return;
    switch (kind_) {
        case LineKind::Header: header_.append(data, size); break;
        case LineKind::Body: sink_.write(std::string_view(data, size)); break;
        case LineKind::Skipped: break;
    }
}

template <typename Sink>
void FastaRecordScanner<Sink>::endLine() {
    switch (kind_) {
        case LineKind::Header:
            // The file to write to is known only once the whole header is.
            sink_.startRecord(header_);
            sink_.write(header_);
            sink_.write("\r\n");
            break;
        case LineKind::Body: sink_.write("\r\n"); break;
        case LineKind::Skipped: ++skippedLines_; break;
    }
    atLineStart_ = true;
}

template <typename Sink>
void FastaRecordScanner<Sink>::feed(const char* data, std::size_t size) {
    if (size == 0) return;
    if (pendingCarriageReturn_) {
        pendingCarriageReturn_ = false;
        // Before a LF the CR is part of the line end; before anything else it
        // is a character of the line.
        if (data[0] != '\n') takePiece("\r", 1);
    }
    const char* const end = data + size;
    while (data < end) {
        if (atLineStart_) beginLine(*data);
        const auto remaining = static_cast<std::size_t>(end - data);
        const auto* lineFeed = static_cast<const char*>(std::memchr(data, '\n', remaining));
        if (lineFeed == nullptr) {
            std::size_t piece = remaining;
            if (data[piece - 1] == '\r') {
                pendingCarriageReturn_ = true;
                --piece;
            }
            takePiece(data, piece);
            return;
        }
        const auto piece = static_cast<std::size_t>(lineFeed - data);
        if (kind_ == LineKind::Body && piece > 0 && data[piece - 1] == '\r') {
            // The line already ends in CR LF: pass it on in one piece.
            sink_.write(std::string_view(data, piece + 1));
            atLineStart_ = true;
        } else {
            takePiece(data, piece > 0 && data[piece - 1] == '\r' ? piece - 1 : piece);
            endLine();
        }
        data = lineFeed + 1;
    }
}

template <typename Sink>
void FastaRecordScanner<Sink>::finish() {
    if (pendingCarriageReturn_) {
        pendingCarriageReturn_ = false;
        takePiece("\r", 1);
    }
    // A last line without a line end still gets one.
    if (!atLineStart_) endLine();
    if (!seenHeader_ && skippedLines_ > 0) sink_.skippedLines(skippedLines_);
}
