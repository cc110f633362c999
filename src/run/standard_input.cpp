/*
 * Copies standard input in 1 MiB blocks into a temporary file named with the process id,
 * registered with tempfiles before it is opened; the destructor unregisters and deletes it.
 */
#include "run/standard_input.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "common/temp_files.h"

SpooledInput::~SpooledInput() {
    tempfiles::forget(slot_);
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool SpooledInput::spool(const std::string& folderPrefix) {
    path_ = folderPrefix + ".tandemscan-" + std::to_string(::getpid()) + "-stdin.tmp";
    slot_ = tempfiles::remember(path_.c_str());
    // O_EXCL and O_NOFOLLOW make the open fail instead of reusing an existing file or following a
    // link.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = errno;
        tempfiles::forget(slot_);
        slot_ = -1;
        path_.clear();
        return false;
    }
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    const std::unique_ptr<char[]> block(new char[kBlock]);
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, block.get(), kBlock);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            break;
        }
        // Write may store fewer bytes than asked, so it loops; EINTR retries, other errors stop
        // the copy.
        for (ssize_t done = 0; done < got && error_ == 0;) {
            const ssize_t put = ::write(fd, block.get() + done, static_cast<std::size_t>(got - done));
            if (put > 0) done += put;
            else if (put < 0 && errno != EINTR) error_ = errno;
        }
        if (error_ != 0) break;
    }
    if (::close(fd) != 0 && error_ == 0) error_ = errno;
    return error_ == 0;
}
