/*
 * Wraps the POSIX calls the program needs: setting up descriptors and signals at start, testing
 * paths, making the output folder, starting the report viewer, and telling whether standard output
 * and error are terminals or one file. prepareProcess has to run before any file is opened,
 * because it relies on descriptors 0 to 2 being the lowest free ones.
 */
#include "cli/platform.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <iostream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/file_failure.h"
#include "common/fixed_texts.h"
#include "common/temp_files.h"

extern char** environ;

namespace platform {

namespace {

// _exit is used rather than exit, so no stream is flushed and no exit handler runs from inside the
// handler. 128 + signal gives 130 for SIGINT (2) and 143 for SIGTERM (15).
void endOnSignal(int signal) {
    tempfiles::removeAll();
    ::_exit(128 + signal);
}

}  // namespace

void prepareProcess() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // The loop goes upward from 0, so every lower standard descriptor is already open when
        // this one is tested. Any other number coming back from open ends the process with status
        // 1.
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free descriptor: this very one.
            if (::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd) ::_exit(1);
        }
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, nullptr);
    // Both signals are blocked while the handler runs, so a second one cannot start another
    // cleanup in the middle of the first.
    struct sigaction end {};
    end.sa_handler = endOnSignal;
    ::sigemptyset(&end.sa_mask);
    ::sigaddset(&end.sa_mask, SIGINT);
    ::sigaddset(&end.sa_mask, SIGTERM);
    ::sigaction(SIGINT, &end, nullptr);
    ::sigaction(SIGTERM, &end, nullptr);
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool makeFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!error && std::filesystem::is_directory(path, error)) return true;
    tellFileFailure("make the folder", path, error ? error.message() : std::string("it is not a folder"));
    return false;
}

void viewReport(const std::string& reportPath) {
    // The path goes to the viewer as one argument: nothing in it can change
    // what runs, since no command interpreter sees it.
    std::string program = "Write";
    char* const arguments[] = {program.data(), const_cast<char*>(reportPath.c_str()), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "Write", nullptr, nullptr, arguments, environ) != 0) return;
    int status = 0;
    // When a signal interrupts the wait, waitpid fails with EINTR and the wait starts again, until
    // the viewer has ended.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

std::ostream* progressTerminal() { return ::isatty(STDERR_FILENO) ? &std::cerr : nullptr; }

bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

bool standardOutputAndErrorShareOneFile() {
    struct stat output {};
    struct stat error {};
    if (::fstat(STDOUT_FILENO, &output) != 0 || ::fstat(STDERR_FILENO, &error) != 0) return false;
    return output.st_dev == error.st_dev && output.st_ino == error.st_ino;
}

void waitForEnterIfInteractive(std::ostream& console) {
    if (!::isatty(STDIN_FILENO)) return;
    console << fixedtext::kPressEnter << std::flush;
    std::string line;
    std::getline(std::cin, line);
}

}  // namespace platform
