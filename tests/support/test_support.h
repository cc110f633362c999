#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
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
};

// Runs the tandemscan binary with `arguments` in `workingDirectory`, standard
// input from /dev/null, and collects its standard output. `extraPath` is put
// in front of PATH when not empty.
ProcessResult runTandemscan(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                            const std::string& extraPath = "");

// Limits set in the child before it starts the program (0 = none).
struct ProcessLimits {
    std::uint64_t addressSpaceBytes = 0;  // RLIMIT_AS
    std::uint64_t fileSizeBytes = 0;      // RLIMIT_FSIZE, with SIGXFSZ ignored
};

ProcessResult runTandemscanLimited(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                                   const ProcessLimits& limits);

// Runs it like runTandemscan with standard error written to a file (not a
// terminal), and returns in `standardError` what reached it.
ProcessResult runTandemscanCapturingErrors(const std::vector<std::string>& arguments,
                                           const std::string& workingDirectory, std::string& standardError);

// "\n" -> "\r\n": the line ends of the files the program writes.
std::string crlf(const std::string& text);

// The time a run took, as the console shows it: "Duration: N sec", N made of
// digits and points with an optional exponent ("e-05", "e+10").
// True when `output` ends with it on the closing lines of a run:
// "\n\n\tDuration: N sec\n\t".
bool endsWithDuration(const std::string& output);
// `output` with every "Duration: N sec" in it read as "Duration: T sec".
std::string maskDurations(const std::string& output);

}  // namespace testsupport
