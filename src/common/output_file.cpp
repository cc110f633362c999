#include "common/output_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/file_failure.h"
#include "common/fixed_texts.h"
#include "common/path_names.h"
#include "common/temp_files.h"

namespace {

// A name for a new file beside `path`: short whatever the final name is, so
// that it never passes the system's limit on a name where the final one fits.
// The digits need not be unpredictable, only unlikely to be taken (the file
// is created exclusively, and another name tried when it is): a mix of the
// clock, the file's own address and the attempt. A random device here cost
// more than creating the file, on systems where asking the processor for
// its features traps (thousands of files in a multi-record run).
std::string temporaryPathBeside(const std::string& path, const void* owner, int attempt) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto mix = [](std::uint64_t value) {
        value += 0x9e3779b97f4a7c15u;
        value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9u;
        value = (value ^ (value >> 27)) * 0x94d049bb133111ebu;
        return value ^ (value >> 31);
    };
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t high = mix(now ^ mix(reinterpret_cast<std::uintptr_t>(owner)));
    const std::uint64_t low = mix(high ^ static_cast<std::uint64_t>(attempt));
    std::string name = ".tandemscan-" + std::to_string(::getpid()) + '-';
    for (const std::uint64_t half : {high, low}) {
        std::uint64_t value = half;
        for (int digit = 0; digit < 16; ++digit, value >>= 4) name += kHex[value & 15];
    }
    name += ".tmp";
    const std::size_t separator = lastSeparator(path);
    return (separator == std::string::npos ? std::string() : path.substr(0, separator + 1)) + name;
}

bool isFile(const struct stat& info, const FileIdentity& identity) {
    return identity.known && static_cast<unsigned long long>(info.st_dev) == identity.device &&
           static_cast<unsigned long long>(info.st_ino) == identity.inode;
}

// Why the final name cannot take an output, as an errno value, or 0 when it
// can: a folder, or a file this user may not write (kept as it is, as a file
// opened for writing would be).
int refusal(const struct stat& info, const std::string& path) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (S_ISREG(info.st_mode) && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

}  // namespace

FileIdentity FileIdentity::of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino), true};
}

bool OutputFile::open(const std::string& path, const FileIdentity& keepIntact) {
    abandon();
    path_ = path;
    writeFailed_ = false;
    error_ = 0;
    isInput_ = false;
    used_ = 0;
    // What stands at the final name itself: a link there is replaced, not followed.
    if (struct stat info {}; ::lstat(path.c_str(), &info) == 0) {
        if (isFile(info, keepIntact)) {
            isInput_ = true;
            return false;
        }
        if (const int refused = refusal(info, path); refused != 0) {
            error_ = refused;
            return false;
        }
    }
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporaryPath_ = temporaryPathBeside(path, this, attempt);
        // Remembered before it exists: a signal between the two finds
        // nothing to remove rather than missing a file.
        temporarySlot_ = tempfiles::remember(temporaryPath_.c_str());
        fd_ = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        const int failure = errno;
        tempfiles::forget(temporarySlot_);
        temporarySlot_ = -1;
        if (failure != EEXIST) {
            error_ = failure;
            break;
        }
    }
    if (fd_ < 0) {
        if (error_ == 0) error_ = EEXIST;
        temporaryPath_.clear();
        return false;
    }
    // Left uninitialised: only the bytes written into it are ever read.
    if (!buffer_) {
        capacity_ = kFirstBufferSize;
        buffer_.reset(new char[capacity_]);
    }
    return true;
}

std::string_view OutputFile::reason() const {
    if (isInput_) return "it is the input file";
    return systemReason(error_);
}

void OutputFile::fail(int error) {
    if (!writeFailed_) error_ = error;
    writeFailed_ = true;
}

void OutputFile::drain() {
    writeAll(buffer_.get(), used_);
    // A full buffer means a file larger than it: fewer, larger writes.
    if (used_ == capacity_ && capacity_ < kLargestBufferSize) {
        capacity_ *= 2;
        buffer_.reset(new char[capacity_]);
    }
    used_ = 0;
}

void OutputFile::writeAll(const char* data, std::size_t size) {
    std::size_t done = 0;
    while (fd_ >= 0 && !writeFailed_ && done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            fail(errno);
        } else if (n == 0) {
            fail(EIO);
        }
    }
}

// A finished file waiting for its name holds no buffer: a split keeps many
// of them at once.
void OutputFile::releaseBuffer() {
    buffer_.reset();
    capacity_ = 0;
}

void OutputFile::writeRaw(std::string_view bytes) {
    if (fd_ < 0) return;
    if (bytes.size() >= kLargestBufferSize / 2 && used_ + bytes.size() > capacity_) {
        // A large piece goes to the file as it is, without a copy.
        drain();
        writeAll(bytes.data(), bytes.size());
        return;
    }
    while (!bytes.empty()) {
        if (used_ == capacity_) drain();
        std::size_t n = capacity_ - used_;
        if (n > bytes.size()) n = bytes.size();
        std::memcpy(buffer_.get() + used_, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
}

void OutputFile::writeText(std::string_view text) {
    if (fd_ < 0) return;
    std::size_t lineFeed;
    while ((lineFeed = text.find('\n')) != std::string_view::npos) {
        writeRaw(text.substr(0, lineFeed));
        writeRaw("\r\n");
        text.remove_prefix(lineFeed + 1);
    }
    writeRaw(text);
}

void OutputFile::removeTemporary() {
    tempfiles::forget(temporarySlot_);
    temporarySlot_ = -1;
    if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
}

bool OutputFile::close() {
    if (fd_ < 0 && !awaitsPublishing()) return !writeFailed_ && error_ == 0 && !isInput_;
    return finishWriting() && publish();
}

bool OutputFile::finishWriting() {
    if (fd_ < 0) return !writeFailed_ && error_ == 0 && !isInput_;
    drain();
    if (::close(fd_) != 0 && !writeFailed_) fail(errno);
    fd_ = -1;
    releaseBuffer();
    if (writeFailed_) {
        removeTemporary();
        return false;
    }
    return true;
}

bool OutputFile::publish() {
    if (!awaitsPublishing()) return !writeFailed_ && error_ == 0 && !isInput_;
    if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        fail(errno);
        removeTemporary();
        return false;
    }
    tempfiles::forget(temporarySlot_);
    temporarySlot_ = -1;
    temporaryPath_.clear();
    return true;
}

void OutputFile::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        used_ = 0;
        releaseBuffer();
    }
    if (!temporaryPath_.empty()) removeTemporary();
}

bool openOutput(OutputFile& file, const std::string& path, std::ostream& console, const FileIdentity& keepIntact,
                Teller tell) {
    if (file.open(path, keepIntact)) return true;
    console << fixedtext::kErrorOpeningOutput << path;
    tellFileFailure("create", path, file.reason(), tell);
    return false;
}

bool closeOutput(OutputFile& file, std::ostream& console, Teller tell) {
    if (!file.isOpen()) return !file.writeFailed();
    if (file.close()) return true;
    console << fixedtext::kErrorWriting << file.path();
    tellFileFailure("write", file.path(), file.reason(), tell);
    return false;
}
