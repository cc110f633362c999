#include "driver/run_driver.h"

#include <cstdint>

#include "driver/analysis_job.h"
#include "driver/help_text.h"
#include "driver/input_naming.h"
#include "driver/platform.h"

namespace {

bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

// One job on one sequence file; true when all its files were read and written.
bool runSingleJob(const std::string& path, std::ostream& console) {
    AnalysisJob job(path, console);
    return job.inputReadable() && !job.outputFailed;
}

void printDuration(std::int64_t startMilliseconds, std::ostream& console) {
    const auto elapsed = static_cast<std::int32_t>(platform::millisecondsNow() - startMilliseconds);
    console << "\n\n\tDuration: " << static_cast<double>(elapsed) / 1000.0 << " sec" << "\n\t";
}

}  // namespace

InputPathParts splitInputPath(int argc, const char* const* argv, std::ostream& console) {
    InputPathParts parts;
    if (argc > 1) parts.path = argv[argc - 1];
    if (parts.path == "-help") {
        printHelp(console);
        return parts;
    }
    // The last character is never tested: a trailing separator does not split.
    const std::string& path = parts.path;
    for (std::size_t i = path.size() < 2 ? 0 : path.size() - 1; i-- > 0;) {
        if (isPathSeparator(path[i])) {
            parts.fileName = path.substr(i + 1);
            parts.directory = path.substr(0, i + 1);
            return parts;
        }
    }
    parts.fileName = path;
    return parts;
}

int runTandemscan(int argc, const char* const* argv, std::ostream& console) {
    const std::int64_t start = platform::millisecondsNow();
    if (argc <= 1) {
        console << "\nError: start program in Command Prompt\n" << std::flush;
        platform::waitForEnterIfInteractive(console);
        return 0;
    }
    const InputPathParts parts = splitInputPath(argc, argv, console);
    if (parts.path == "-help") return 0;

    bool succeeded = true;
    switch (classifyInput(parts.fileName)) {
        case InputKind::SingleSequence:
        case InputKind::Other:
            succeeded = runSingleJob(parts.path, console);
            break;
        case InputKind::MultiRecord:
            break;
    }
    printDuration(start, console);
    return succeeded ? 0 : 1;
}
