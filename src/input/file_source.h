#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A regular file opened for reading in large blocks.
class FileSource {
public:
    FileSource() = default;
    ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Opens and measures `path`. False when it cannot be opened, or is not a
    // regular file whose size can be known (a folder, a pipe, a socket, a
    // device): such a file is refused at once, never waited for.
    bool open(const std::string& path);

    // The errno of the last failure to open or read in order (ENODEV for a
    // file that is not a regular file, ESTALE for one that changed while it
    // was read), 0 when none.
    int error() const { return error_; }

    std::uint64_t size() const { return size_; }

    // Copies up to `count` bytes from `offset` on into `buffer` without
    // moving the read position; returns how many it got (fewer at the end
    // of the file or after a read error).
    std::size_t peek(std::uint64_t offset, char* buffer, std::size_t count) const;

    // Reads up to `count` bytes from `offset` on without moving the read
    // position, and never past the measured size; returns how many it got
    // (fewer only at the end of the file, 0 there) or -1 on a read error.
    // Safe to call from several threads at once.
    long long readAt(std::uint64_t offset, char* buffer, std::size_t count) const;

    // Goes back to the start, to read the file once more. False on failure.
    bool rewind() { return seek(0); }

    // Goes to `offset` (at most the size), where read() goes on as if the
    // bytes before had been read. False on failure.
    bool seek(std::uint64_t offset);

    // Reads up to `capacity` bytes; 0 at the end of the file, -1 on a read
    // error. Never delivers more than the measured size in all, so a file
    // that grows while it is read cannot outrun a buffer sized from it. A
    // file that ends before its measured size, or whose size or time of
    // change differ once it is read to its end, is a read error: what was
    // read is not the file.
    long long read(char* buffer, std::size_t capacity);

private:
    bool unchangedSinceOpened();

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t remaining_ = 0;
    long long modifiedSeconds_ = 0;
    long long modifiedNanoseconds_ = 0;
    int error_ = 0;
};
