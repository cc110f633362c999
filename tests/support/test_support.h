#pragma once

#include <csignal>
#include <cstdint>
#include <sys/resource.h>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);  // whole file as bytes; throws if missing
bool fileExists(const std::string& path);

struct ProcessResult {
    int exitStatus = -1;  // exit code, or 128 + signal
    std::string standardOutput;
    long peakMemoryKiB = 0;  // the most memory it held at once (resident)
};

// Runs the tandemscan binary with `arguments` in `workingDirectory`, standard
// input from /dev/null, and collects its standard output. `extraPath` is put
// in front of PATH when not empty.
ProcessResult runTandemscan(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                            const std::string& extraPath = "");

// Limits set in the child before it starts the program (0 = none).
struct ProcessLimits {
    std::uint64_t addressSpaceBytes = 0;  // RLIMIT_AS
    std::uint64_t fileSizeBytes = 0;      // RLIMIT_FSIZE; SIGXFSZ keeps its default action
    bool closeStandardOutput = false;     // start the program with descriptor 1 closed (its output is then lost)
    unsigned timeoutSeconds = 0;          // SIGALRM ends a program that runs longer (exit status 142)
    const char* standardInput = nullptr;  // a file to read standard input from (null: /dev/null)
    unsigned userId = 0;                  // when the tests run as root: run the program as this user (0 = as is)
    bool errorsWithOutput = false;        // standard error into the pipe of standard output, as "2>&1"
};

// The program started in the background with `arguments` in
// `workingDirectory`, standard input from /dev/null and standard output and
// error into the files `outputPath` and `errorPath`.
class BackgroundRun {
public:
    BackgroundRun(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                  const std::string& outputPath, const std::string& errorPath);
    ~BackgroundRun();  // ends it when still running
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    int pid() const { return pid_; }
    // Waits for the end: the exit code, or 128 + the signal that ended it.
    int wait();

private:
    int pid_ = -1;
};

// While it lives, no file this process writes grows past `bytes`: a write
// beyond fails (EFBIG) as on a full disk, with SIGXFSZ ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved_;
    struct sigaction savedAction_;
};

ProcessResult runTandemscanLimited(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                                   const ProcessLimits& limits);

// Runs it like runTandemscan with standard error written to a file (not a
// terminal), and returns in `standardError` what reached it.
ProcessResult runTandemscanCapturingErrors(const std::vector<std::string>& arguments,
                                           const std::string& workingDirectory, std::string& standardError,
                                           const ProcessLimits& limits = {});

// "\n" -> "\r\n": the line ends of the files the program writes.
std::string crlf(const std::string& text);

// The heads of the text and RTF reports as they stand in the files, written
// out here letter by letter rather than taken from the program.
// (Functions, so that other files' constants may be made from them.)
const std::string& textReportHeader();
const std::string& rtfReportHeader();

// The listing of the report tests: 300 letters whose only recurring 8
// letters were planted (letter 242 is "a", 220 is N). Its text report lists
// (100, 3) (103, 3); (200, 6) alone; (201, 40) (241, 40); (206, 34)
// (240, 34); (240, 6) alone.
const std::string& listingLetters();

// The time a run took, as the console shows it: "Duration: N sec", N made of
// digits and points with an optional exponent ("e-05", "e+10").
// True when `output` ends with it on the closing lines of a run:
// "\n\n\tDuration: N sec\n\t".
bool endsWithDuration(const std::string& output);
// `output` with every "Duration: N sec" in it read as "Duration: T sec".
std::string maskDurations(const std::string& output);
// The console of a run up to its duration, which differs from run to run.
std::string beforeDuration(const std::string& console);

// The names of the entries of `folder` (files and folders, not their contents).
std::set<std::string> entriesOf(const std::filesystem::path& folder);

// Words as a failure message shows them: "[w1] [w2] ".
std::string describeWords(const std::vector<std::string>& words);

// Cuts `file` to `size` bytes as soon as a file is created in `folder` (a
// split's first record file): an input that shrinks while it is read.
// finish() (or the end of the object) waits for the cut.
class CutOnFirstCreate {
public:
    CutOnFirstCreate(const std::filesystem::path& folder, std::filesystem::path file, std::uintmax_t size);
    ~CutOnFirstCreate();
    CutOnFirstCreate(const CutOnFirstCreate&) = delete;
    CutOnFirstCreate& operator=(const CutOnFirstCreate&) = delete;

    void finish();

private:
    int watch_ = -1;
    std::thread cutter_;
};

}  // namespace testsupport
