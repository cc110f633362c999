/*
 * Reads a regular file in order through read(), which never delivers more than the size measured
 * at open, and at given offsets through peek and readAt, which use pread and leave the read
 * position alone. open refuses anything but a regular file without ever blocking on it. read
 * reports the end only after unchangedSinceOpened finds the size and modification time as they
 * were at open; otherwise it fails with ESTALE. seek resets the byte budget so that cap holds from
 * the new offset.
 */
#include "input/file_source.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileSource::open(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer forever.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        // When fstat itself fails, info stays zeroed, so this reports ENODEV rather than fstat's
        // errno.
        error_ = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    size_ = static_cast<std::uint64_t>(info.st_size);
    remaining_ = size_;
    modifiedSeconds_ = info.st_mtim.tv_sec;
    modifiedNanoseconds_ = info.st_mtim.tv_nsec;
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

// Stops at the first end of file or non-EINTR error alike, so a short count does not say which
// happened.
std::size_t FileSource::peek(std::uint64_t offset, char* buffer, std::size_t count) const {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd_, buffer + got, count - got, static_cast<off_t>(offset + got));
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return got;
}

long long FileSource::readAt(std::uint64_t offset, char* buffer, std::size_t count) const {
    if (offset >= size_) return 0;
    // With size 100, offset 90 and count 50, only 10 bytes are asked for.
    if (count > size_ - offset) count = static_cast<std::size_t>(size_ - offset);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd_, buffer + got, count - got, static_cast<off_t>(offset + got));
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return -1;
        }
    }
    return static_cast<long long>(got);
}

bool FileSource::unchangedSinceOpened() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        error_ = errno;
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) != size_ || info.st_mtim.tv_sec != modifiedSeconds_ ||
        info.st_mtim.tv_nsec != modifiedNanoseconds_) {
        error_ = ESTALE;
        return false;
    }
    return true;
}

bool FileSource::seek(std::uint64_t offset) {
    if (offset > size_ || ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset)) return false;
    remaining_ = size_ - offset;
    return true;
}

long long FileSource::read(char* buffer, std::size_t capacity) {
    if (capacity > remaining_) capacity = static_cast<std::size_t>(remaining_);
    // The measured size is used up: the end counts only if the file still matches what was
    // measured.
    if (capacity == 0) return unchangedSinceOpened() ? 0 : -1;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, capacity);
        if (got > 0) {
            remaining_ -= static_cast<std::uint64_t>(got);
            return got;
        }
        if (got == 0) {
            // The file ended before its measured size: it was cut short.
            error_ = ESTALE;
            return -1;
        }
        if (errno != EINTR) {
            error_ = errno;
            return -1;
        }
    }
}
