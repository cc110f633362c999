#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "input/file_source.h"
#include "input/gzip_decoder.h"

// The content of an input file, read in large blocks: the file's own bytes,
// or, when the file starts with the gzip magic bytes 1f 8b, the bytes it
// decompresses to (see GzipDecoder). Readers and the splitter read every
// input through it, so each of them takes compressed input as well.
class ReadAhead;

class BlockSource {
public:
    BlockSource();
    ~BlockSource();
    BlockSource(const BlockSource&) = delete;
    BlockSource& operator=(const BlockSource&) = delete;

    // Opens and measures `path` and looks at its first two bytes. False when
    // it cannot be opened or measured (see FileSource::open).
    bool open(const std::string& path);

    // True when the content is decompressed while it is read.
    bool compressed() const { return decoder_ != nullptr; }

    // True when the first member of a compressed file is block-compressed
    // (BGZF): its header states its size, so that members can be found
    // without decompressing them (see bgzf_member.h).
    bool blockCompressed() const { return blockCompressed_; }

    // The file's size in bytes. For a plain file no read delivers more than
    // this in all; the decompressed content of a compressed file has no such
    // bound.
    std::uint64_t fileSize() const { return file_.size(); }

    // For a compressed file, a guess at the length of its content: the
    // length that the trailer of its last member states (modulo 2^32), when
    // that is a length this file could decompress to; otherwise 0. Only a
    // guess: the content is longer when the file holds several members or
    // decompresses to 4 GiB or more, and a damaged file may state anything.
    std::uint64_t guessedContentSize() const;

    // Reads up to `capacity` bytes of content; 0 at its end, -1 on a read
    // error or, for a compressed file, damaged or truncated data.
    long long read(char* buffer, std::size_t capacity) {
        if (decoder_ == nullptr) return file_.read(buffer, capacity);
        return decoder_->read(buffer, capacity);
    }

    // For a plain file only: reads up to `count` bytes of it from `offset`
    // on, as FileSource::readAt (never past fileSize(); may be called from
    // several threads at once, and leaves read() where it was).
    long long readPlainAt(std::uint64_t offset, char* buffer, std::size_t count) const {
        return file_.readAt(offset, buffer, count);
    }

    // For a compressed file: reads up to `count` of the file's own bytes
    // from `offset` on, as readPlainAt.
    long long readCompressedAt(std::uint64_t offset, char* buffer, std::size_t count) const {
        return file_.readAt(offset, buffer, count);
    }

    // For a compressed file: from now on, the file's own bytes are read on
    // a thread of its own, a few blocks ahead of the decoding, in the very
    // blocks the decoder would read itself, which it decodes where they
    // are. Its time then goes to decoding alone; the system's copying of the
    // file costs it about a tenth.
    void readFileAhead();

    // Goes back to the start of the content, to read it once more. False
    // when the file cannot be read from its start again.
    bool restart();

    // For a compressed file whose members were all decoded by other means:
    // what read() says at the end of the content, 0, or -1 when the file
    // changed since it was opened.
    long long endOfContent();

    // Why the file could not be opened or read, in words: the system's
    // reason, or for compressed content that failed its checks, that it is
    // damaged or cut short.
    std::string_view failureReason() const;

private:
    void startDecoder();
    long long readFile(const char*& data);
    void stopFileAhead();

    FileSource file_;
    std::unique_ptr<GzipDecoder> decoder_;
    bool blockCompressed_ = false;
    std::unique_ptr<ReadAhead> fileAhead_;
    std::unique_ptr<char[]> fileBlock_;  // the file's bytes the decoder reads, when none are read ahead
};

// True when the file `path` can be opened and starts with the gzip magic
// bytes, so that BlockSource decompresses it.
bool hasGzipContent(const std::string& path);
