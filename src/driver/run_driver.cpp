#include "driver/run_driver.h"

#include <cstdint>

#include "driver/analysis_job.h"
#include "driver/help_text.h"
#include "driver/input_naming.h"
#include "driver/load_threads.h"
#include "driver/options.h"
#include "driver/platform.h"
#include "driver/soft_mask_switch.h"
#include "driver/version.h"
#include "input/block_source.h"
#include "input/fasta_split.h"
#include "report/report_run.h"

namespace {

bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

// The words that, as the last argument, ask for the help text alone.
bool isHelpRequest(std::string_view word) { return word == "-help" || word == "--help" || word == "-h"; }

// The words that, as the only argument, ask for the version.
bool isVersionRequest(std::string_view word) { return word == "--version" || word == "-version"; }

// The switch words: every argument between the program name and the input path.
struct SwitchWords {
    int count;
    const char* const* words;
};

// One job on one sequence file: construct (load), configure, analyse, and
// (single-file runs only) view. True when all its files were read and written.
bool analyseOneFile(const std::string& path, const SwitchWords& switches, bool viewReports,
                    std::ostream& console) {
    AnalysisJob job(path, console, asksForSoftMask(switches.count, switches.words),
                    loadThreadCount(switches.count, switches.words));
    job.progressTerminal = platform::progressTerminal();
    job.consoleOnTerminal = platform::standardOutputIsTerminal();
    applyOptions(job, switches.count, switches.words);

    console << "\n\tCalculating, please wait...";
    const WrittenReports written = writeReports(job);
    console << "\t\t...end!";

    // The reports are complete and closed by now; the viewer sees whole files.
    if (viewReports && (written.rtf || written.txt)) {
        console.flush();
        if (written.rtf) platform::viewReport(job.rtfReportPath);
        if (written.txt) platform::viewReport(job.txtReportPath);
    }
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
    if (isHelpRequest(parts.path)) {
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
    if (argc == 2 && isVersionRequest(argv[1])) {
        console << "tandemscan " << tandemscanVersion() << "\n";
        return 0;
    }
    const InputPathParts parts = splitInputPath(argc, argv, console);
    if (isHelpRequest(parts.path)) return 0;

    const SwitchWords switches{argc - 2, argv + 1};
    bool succeeded = true;
    switch (classifyInput(nameWithoutCompression(parts.fileName, hasGzipContent(parts.path)))) {
        case InputKind::SingleSequence:
        case InputKind::Other:
            succeeded = analyseOneFile(parts.path, switches, true, console);
            break;
        case InputKind::MultiRecord: {
            const FastaSplit split = splitFastaFile(parts.path, parts.directory, console);
            succeeded = !split.failed;
            for (std::size_t i = 0; i < split.count; ++i) {
                // A record whose file is missing or incomplete was reported by the split.
                if (!split.recordWritten(i)) continue;
                if (!analyseOneFile(split.recordPath(i), switches, false, console)) succeeded = false;
            }
            break;
        }
    }
    printDuration(start, console);
    return succeeded ? 0 : 1;
}
