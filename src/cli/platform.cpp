#include "cli/platform.h"

#include <cerrno>
#include <iostream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/fixed_texts.h"

extern char** environ;

namespace platform {

void viewReport(const std::string& reportPath) {
    // The path goes to the viewer as one argument: nothing in it can change
    // what runs, since no command interpreter sees it.
    std::string program = "Write";
    char* const arguments[] = {program.data(), const_cast<char*>(reportPath.c_str()), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "Write", nullptr, nullptr, arguments, environ) != 0) return;
    int status = 0;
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
