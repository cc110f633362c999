// Where the progress line may go: standard error when, and only when, it is
// a terminal. Standard error is pointed at a pseudo-terminal and at a file
// for the length of each check.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

#include "cli/platform.h"
#include "support/test_support.h"

namespace {

// Points standard error at `fd` until it goes, then back at what it was.
class StandardErrorAt {
public:
    explicit StandardErrorAt(int fd) : saved_(::dup(STDERR_FILENO)) {
        std::cerr.flush();
        ::dup2(fd, STDERR_FILENO);
    }
    ~StandardErrorAt() {
        std::cerr.flush();
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StandardErrorAt(const StandardErrorAt&) = delete;
    StandardErrorAt& operator=(const StandardErrorAt&) = delete;

private:
    int saved_;
};

TEST(ProgressTerminal, StandardErrorOnlyWhenItIsATerminal) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        GTEST_SKIP() << "no pseudo-terminal to be had";
    }
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    {
        StandardErrorAt redirected(terminal);
        EXPECT_EQ(platform::progressTerminal(), &std::cerr);
    }
    ::close(terminal);
    ::close(master);

    testsupport::TempDir dir;
    const int file = ::open(dir.file("errors").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    {
        StandardErrorAt redirected(file);
        EXPECT_EQ(platform::progressTerminal(), nullptr);
    }
    ::close(file);
}

}  // namespace
