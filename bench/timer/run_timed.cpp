// Runs one command and writes how long it took, its peak memory and its exit
// status on one line of a file:
//
//   run_timed LIMIT_SECONDS RESULT_FILE COMMAND [ARG ...]
//
// The wall time runs from just before the command's process is made to just
// after it is reaped, in seconds to the microsecond: the shell, cd and the
// other links of the measuring chain stay out of it, so that a command of a
// few milliseconds (wc -l on a file in the page cache) is measured as well
// as one of seconds. The peak memory is the command's maximum resident set
// in KiB, as the system accounts it. A command still running after
// LIMIT_SECONDS (0: no limit) is killed and counts as status 124, as with
// timeout(1). The exit status of run_timed is the one it writes.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double secondsBetween(const timespec& from, const timespec& to) {
    return static_cast<double>(to.tv_sec - from.tv_sec) + static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e9;
}

void ignoreAlarm(int) {}

}  // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    const unsigned long limit = argc >= 4 ? std::strtoul(argv[1], &end, 10) : 0;
    if (argc < 4 || end == argv[1] || *end != '\0') {
        std::fprintf(stderr, "usage: run_timed LIMIT_SECONDS RESULT_FILE COMMAND [ARG ...]\n");
        return 2;
    }
    // The alarm only interrupts the wait below (no SA_RESTART).
    struct sigaction action {};
    action.sa_handler = ignoreAlarm;
    ::sigaction(SIGALRM, &action, nullptr);

    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("run_timed: fork");
        return 2;
    }
    if (child == 0) {
        ::execvp(argv[3], argv + 3);
        std::perror(argv[3]);
        ::_exit(127);
    }
    if (limit > 0) ::alarm(static_cast<unsigned>(limit));
    int status = 0;
    rusage usage{};
    bool stopped = false;
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("run_timed: wait4");
            return 2;
        }
        stopped = true;
        ::kill(child, SIGKILL);
    }
    timespec finish{};
    ::clock_gettime(CLOCK_MONOTONIC, &finish);
    const int code = stopped ? 124 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    std::FILE* result = std::fopen(argv[2], "w");
    if (result == nullptr) {
        std::perror(argv[2]);
        return 2;
    }
    std::fprintf(result, "%.6f %ld %d\n", secondsBetween(start, finish), usage.ru_maxrss, code);
    if (std::fclose(result) != 0) return 2;
    return code;
}
