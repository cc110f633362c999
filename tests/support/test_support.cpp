/*
 * Helpers for tests that run the tandemscan program as a child process and check what it leaves
 * behind. runChild forks, points the child's standard input, output and error where the caller
 * asks, and applies the non-zero fields of a ProcessLimits. It then execs the binary, while the
 * parent drains the output pipe and collects the exit status and peak resident memory.
 * runTandemscan, runTandemscanLimited and runTandemscanCapturingErrors are thin front ends to it,
 * and BackgroundRun starts the program with output in files and leaves the waiting to its caller.
 * FileSizeLimit and CutOnFirstCreate change the test process's own surroundings for failure tests,
 * and the text helpers mask run-to-run durations and build expected report bytes with CRLF line
 * ends.
 */
#include "support/test_support.h"

#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <csignal>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Tries random-numbered names until create_directory reports that it made a new folder; a name
// already taken returns false and the loop draws another.
TempDir::TempDir() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("tandemscan-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(path_)) break;
    }
}

// Owner rights on the folder are restored first so that remove_all can enter and empty it even
// after a test took its mode away; errors are dropped because a destructor must not throw.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

// The stream state is checked only after writing, so a failed open and a failed write both end in
// the same exception.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

namespace {

// `errorFile`: a file descriptor for the child's standard error, or -1 to
// leave it as it is.
ProcessResult runChild(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                       const std::string& extraPath, const ProcessLimits& limits, int errorFile = -1) {
    // The child writes into the pipe through descriptor 1 and closes both original ends, and the
    // parent closes its write end after the fork, so the read loop sees end of file once the
    // program's descriptor 1 is gone.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        // Standard input comes from the named file or /dev/null, so the program never reads from
        // the test's terminal.
        const int input = ::open(limits.standardInput == nullptr ? "/dev/null" : limits.standardInput, O_RDONLY);
        ::dup2(input, STDIN_FILENO);
        // Acts only when a userId is set and the tests run as root; the group is changed before
        // the user because after setuid the process may no longer change its group. Failing either
        // exits with 125 before exec.
        if (limits.userId != 0 && ::getuid() == 0 && (::setgid(limits.userId) != 0 || ::setuid(limits.userId) != 0)) {
            ::_exit(125);
        }
        // Order matters: standard error first goes to errorFile, then errorsWithOutput points it
        // at the pipe instead, so with both set the pipe wins.
        if (errorFile >= 0) ::dup2(errorFile, STDERR_FILENO);
        if (limits.errorsWithOutput) ::dup2(STDOUT_FILENO, STDERR_FILENO);
        // Closing descriptor 1 after the dup above leaves standard error on the pipe even though
        // standard output is closed.
        if (limits.closeStandardOutput) ::close(STDOUT_FILENO);
        // The alarm stays armed across execv, so SIGALRM's default action ends a slow program and
        // the status below becomes 128 + 14 = 142.
        if (limits.timeoutSeconds != 0) ::alarm(limits.timeoutSeconds);
        // Exit codes 125, 126 and 127 tell the test which step of the child's setup failed before
        // the program ran.
        if (::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
        if (limits.addressSpaceBytes != 0) {
            // Soft and hard limits are set to the same value, so the program cannot raise its own
            // limit back.
            const rlimit limit{limits.addressSpaceBytes, limits.addressSpaceBytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (limits.fileSizeBytes != 0) {
            // SIGXFSZ keeps its default: the program must turn the limit
            // into a write error of its own.
            const rlimit limit{limits.fileSizeBytes, limits.fileSizeBytes};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (!extraPath.empty()) {
            const char* path = std::getenv("PATH");
            // With extraPath "/tmp/x/bin" and PATH "/usr/bin" the child gets
            // "/tmp/x/bin:/usr/bin"; with PATH unset it gets "/tmp/x/bin:".
            const std::string combined = extraPath + ":" + (path ? path : "");
            ::setenv("PATH", combined.c_str(), 1);
        }
        std::vector<char*> argv;
        std::string binary = TANDEMSCAN_BINARY;
        argv.push_back(binary.data());
        // execv wants non-const char*, so the arguments are copied into strings owned here;
        // argv[0] is the binary path itself.
        std::vector<std::string> copies = arguments;
        for (auto& word : copies) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    ProcessResult result;
    char buffer[65536];
    // Reads until end of file; EINTR retries the read, and any other error stops collecting
    // output.
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0) result.standardOutput.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR) break;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    struct rusage usage {};
    // wait4 is retried on EINTR; its rusage gives ru_maxrss, which Linux reports in kilobytes.
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.peakMemoryKiB = usage.ru_maxrss;
    // A program ended by SIGKILL (9) reports 137, keeping signal ends apart from ordinary exit
    // codes below 128.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace

// Only the soft limit changes and the hard limit stays as saved, which lets the destructor raise
// the soft limit back; SIGXFSZ is ignored so an oversize write fails with EFBIG instead of killing
// the test process.
FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &savedAction_);
    const rlimit limit{bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// The limit is restored before the signal action, so there is no moment in which the small limit
// holds while SIGXFSZ again kills.
FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::sigaction(SIGXFSZ, &savedAction_, nullptr);
}

BackgroundRun::BackgroundRun(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                             const std::string& outputPath, const std::string& errorPath) {
    // TANDEMSCAN_BINARY serves as both the path given to execv and argv[0].
    std::vector<std::string> words = {TANDEMSCAN_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        // Output files are created or truncated with owner-only mode 0600; a failure to open any
        // of the three descriptors, or to change folder, exits with 126 before exec.
        const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

// A run still going is killed with SIGKILL and then reaped, so it leaves no zombie.
BackgroundRun::~BackgroundRun() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

int BackgroundRun::wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // pid_ becomes -1 once reaped, so a second wait returns -1 and the destructor never signals a
    // process ID that may have been reused.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProcessResult runTandemscan(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                            const std::string& extraPath) {
    // All-zero ProcessLimits, so the child sets no limit, keeps standard error and output as they
    // are, and reads /dev/null.
    return runChild(arguments, workingDirectory, extraPath, ProcessLimits{});
}

ProcessResult runTandemscanLimited(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                                   const ProcessLimits& limits) {
    return runChild(arguments, workingDirectory, "", limits);
}

ProcessResult runTandemscanCapturingErrors(const std::vector<std::string>& arguments,
                                           const std::string& workingDirectory, std::string& standardError,
                                           const ProcessLimits& limits) {
    TempDir errors;
    const std::string errorPath = errors.file("stderr");
    // O_CLOEXEC closes this descriptor in the program, but the dup2 copy on descriptor 2 does not
    // inherit the flag, so only standard error stays open there.
    const int errorFile = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (errorFile < 0) throw std::runtime_error("cannot create " + errorPath);
    ProcessResult result;
    // The descriptor is closed on both paths, so a pipe or fork failure inside runChild does not
    // leak it.
    try {
        result = runChild(arguments, workingDirectory, "", limits, errorFile);
    } catch (...) {
        ::close(errorFile);
        throw;
    }
    ::close(errorFile);
    // Read before the TempDir goes out of scope and removes the file.
    standardError = readFile(errorPath);
    return result;
}

namespace {

constexpr std::string_view kDuration = "Duration: ";

// The length of "Duration: N sec" at `at` in `text`, 0 where it is not there.
// N is [0-9.]+ followed by an optional e[-+][0-9]+.
std::size_t durationLengthAt(const std::string& text, std::size_t at) {
    if (text.compare(at, kDuration.size(), kDuration) != 0) return 0;
    const auto skip = [&](std::size_t from, bool points) {
        while (from < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[from])) || (points && text[from] == '.')))
            ++from;
        return from;
    };
    const std::size_t numberStart = at + kDuration.size();
    std::size_t end = skip(numberStart, true);
    if (end == numberStart) return 0;
    if (end + 1 < text.size() && text[end] == 'e' && (text[end + 1] == '-' || text[end + 1] == '+')) {
        const std::size_t exponentEnd = skip(end + 2, false);
        if (exponentEnd > end + 2) end = exponentEnd;
    }
    if (text.compare(end, 4, " sec") != 0) return 0;
    return end + 4 - at;
}

}  // namespace

bool endsWithDuration(const std::string& output) {
    // "Duration: N sec\n\t" holds no blank line, so only the last one can end the output.
    const std::size_t lines = output.rfind("\n\n\t" + std::string(kDuration));
    if (lines == std::string::npos) return false;
    const std::size_t length = durationLengthAt(output, lines + 3);
    return length != 0 && output.compare(lines + 3 + length, std::string::npos, "\n\t") == 0;
}

std::string maskDurations(const std::string& output) {
    std::string masked;
    std::size_t copied = 0;
    // copied marks how much of output is already in masked; a "Duration: " not followed by a valid
    // number and " sec" stays as it is, and the search resumes one byte later.
    for (std::size_t at = output.find(kDuration); at != std::string::npos;) {
        const std::size_t length = durationLengthAt(output, at);
        if (length == 0) {
            at = output.find(kDuration, at + 1);
            continue;
        }
        masked.append(output, copied, at - copied);
        masked += "Duration: T sec";
        copied = at + length;
        at = output.find(kDuration, copied);
    }
    masked.append(output, copied);
    return masked;
}

// Each "\n" gains a "\r" before it, so text that already holds "\r\n" would come out as "\r\r\n";
// the reserve guesses one line end per 16 bytes.
std::string crlf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

const std::string& listingLetters() {
    // Built once on the first call and returned by reference.
    static const std::string letters =
    "TTAGTTGTGCCGCAGCGAAGTAGTGCTTGAAATATGCGACCCCTAAGTAGGAGCGTATGCGCCCAGTAACCAATGCCTGTTGAGATGCCAGACGCGTAAC"
    "ACGACGACGACAACCATCAATAGACAGGTCATAATCGGTCCACCGGATCATTGGTGCATAGAGCCTGGGCGTTAACGCCCTTTATTACTAGCTTAATGGT"
    "TTAGCATTAGCATTCACGGCNTTAAGTAGCGACGAAACGGTTaGCATTAGCATTGGGAGAAGCCGGTCGATCAGCAGTGGTAATTGGATATTAGGCCTAA";
    return letters;
}

// With no duration line, find gives npos and the whole console is returned.
std::string beforeDuration(const std::string& console) { return console.substr(0, console.find("\n\n\tDuration: ")); }

std::set<std::string> entriesOf(const std::filesystem::path& folder) {
    std::set<std::string> names;
    // directory_iterator lists one level and skips "." and ".."; the set sorts the names so that
    // comparisons ignore listing order.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Every word, the last included, is followed by a space; an empty list gives "".
std::string describeWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += "[" + word + "] ";
    return text;
}

const std::string& textReportHeader() {
    static const std::string header = crlf("  sequence    repeat\n postition    length   sequence");
    return header;
}

const std::string& rtfReportHeader() {
    static const std::string header = crlf(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0\\green0\\blue255;\\red127\\green127\\blue0;}"
        "\n\\viewkind4\\uc1\\pard\\lang1033\\f0\\fs22 Tandem repeats less than 1MBp.\\par   sequence    repeat"
        "\n \\line  postition    length   sequence \\line ");
    return header;
}

CutOnFirstCreate::CutOnFirstCreate(const std::filesystem::path& folder, std::filesystem::path file,
                                   std::uintmax_t size)
    : watch_(::inotify_init1(IN_CLOEXEC)) {
    // The watch is in place before the thread starts, so a file created right after construction
    // is still seen.
    if (watch_ < 0 || ::inotify_add_watch(watch_, folder.c_str(), IN_CREATE) < 0) {
        if (watch_ >= 0) ::close(watch_);
        throw std::runtime_error("cannot watch " + folder.string());
    }
    cutter_ = std::thread([this, file = std::move(file), size] {
        // read blocks until the first IN_CREATE in folder, so the file is cut once, whatever was
        // created; the buffer is aligned for inotify_event records.
        alignas(inotify_event) char events[4096];
        if (::read(watch_, events, sizeof events) > 0) std::filesystem::resize_file(file, size);
    });
}

CutOnFirstCreate::~CutOnFirstCreate() { finish(); }

void CutOnFirstCreate::finish() {
    // Joins before closing, because the thread is still reading watch_; setting it to -1 makes the
    // destructor's second call do nothing.
    if (cutter_.joinable()) cutter_.join();
    if (watch_ >= 0) ::close(watch_);
    watch_ = -1;
}

}  // namespace testsupport
