/*
 * Runs the program from its command-line words. It takes out "-quiet", then answers a bare start,
 * a version request or a help request at once. Otherwise it reads the switches and inputs, makes
 * the output folder, analyses each input in turn with the same settings, starts the viewer, and
 * prints the run's duration. splitInputPath is a separate helper that splits the last argument
 * into folder and file name.
 */
#include "cli/run_driver.h"

#include <cstdint>

#include "cli/command_line.h"
#include "cli/help_text.h"
#include "cli/platform.h"
#include "cli/version.h"
#include "common/clock.h"
#include "common/file_failure.h"
#include "common/fixed_texts.h"
#include "common/path_names.h"
#include "run/analyse_file.h"

namespace {

// The words that, as the last argument, ask for the help text alone.
bool isHelpRequest(std::string_view word) { return word == "-help" || word == "--help" || word == "-h"; }

// The words that, as the only argument, ask for the version.
bool isVersionRequest(std::string_view word) { return word == "--version" || word == "-version"; }

void printDuration(std::int64_t startMilliseconds, std::ostream& console) {
    // Milliseconds become seconds with a fraction: 1234 ms prints as 1.234.
    const auto elapsed = static_cast<std::int32_t>(millisecondsNow() - startMilliseconds);
    console << fixedtext::kDuration << static_cast<double>(elapsed) / 1000.0 << fixedtext::kDurationEnd;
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
    // i starts at the last index, and the post-decrement tests it before stepping down, so the
    // first character examined is the second-to-last. For "dir/x.fa", the '/' at index 3 gives
    // fileName "x.fa" and directory "dir/". A path of fewer than two characters is never searched.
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

int runTandemscan(int commandCount, const char* const* commandWords, std::ostream& console, std::ostream& errors) {
    const std::int64_t start = millisecondsNow();
    const CommandWords command = takeOutQuiet(commandCount, commandWords);
    const int argc = command.count();
    const char* const* argv = command.words.data();
    // argc counts the words left after "-quiet" is removed, so "tandemscan -quiet" alone also ends
    // up here.
    if (argc <= 1) {
        console << fixedtext::kStartFromCommandPrompt << std::flush;
        platform::waitForEnterIfInteractive(console);
        return 0;
    }
    if (argc == 2 && isVersionRequest(argv[1])) {
        console << "tandemscan " << tandemscanVersion() << "\n";
        return 0;
    }
    const std::string last = argv[argc - 1];
    // Only the last word is checked: "-help" prints the fixed list, while "--help" and "-h" print
    // the full one.
    if (isHelpRequest(last)) {
        if (last == "-help") printHelp(console);
        else printFullHelp(console);
        return 0;
    }

    const CommandLine line = readCommandLine(argc - 1, argv + 1, platform::pathExists);
    for (const std::string& word : line.unknownWords) tellNote("ignoring unknown switch " + word);
    const Settings& settings = line.settings;
    if (!settings.outputFolder.empty() && !platform::makeFolder(settings.outputFolder)) {
        console << fixedtext::kErrorOpeningOutput << settings.outputFolder;
        printDuration(start, console);
        return 1;
    }

    const RunConsole out{console, platform::progressTerminal(), platform::standardOutputIsTerminal(),
                         command.quiet ? nullptr : &errors, platform::standardOutputAndErrorShareOneFile()};
    bool succeeded = true;
    std::vector<std::string> viewable;
    // A failed input does not stop the inputs after it. Each result replaces the previous one's
    // viewable reports, so only the last input's are kept, and they are used only when there was a
    // single input.
    for (const std::string& input : line.inputs) {
        AnalysisResult result = analyseInput(input, settings, out);
        if (!result.succeeded) succeeded = false;
        viewable = std::move(result.viewable);
    }
    // The reports are complete and closed by now; the viewer sees whole
    // files. It shows the reports of a run of a single sequence file.
    if (line.inputs.size() == 1 && !viewable.empty()) {
        console.flush();
        for (const std::string& report : viewable) platform::viewReport(report);
    }
    printDuration(start, console);
    return succeeded ? 0 : 1;
}
