/*
 * Turns a command line into settings, input paths and unknown words. takeOutQuiet first drops
 * every "-quiet" word and ends the rest with a null entry, as an argv ends; readCommandLine then
 * scans the switches and sorts each word before the last into switch words, inputs or unknown
 * words.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <array>

#include "cli/switch_scan.h"

namespace {

constexpr std::array<std::string_view, 15> kSwitches = {
    "-txt",    "-notxt", "-rtf", "-nortf", "-html",     "-grmsvg", "-kslen",  "-partlen",
    "-GRMfilter", "-threads", "-help", "-grm", "-bed", "-softmask", "-outdir",
};

constexpr std::array<std::string_view, 5> kValueSwitches = {"-kslen", "-partlen", "-GRMfilter", "-threads",
                                                             "-outdir"};

// A null entry reads as an empty word.
std::string wordAt(const char* const* words, int index) {
    const char* word = words[index];
    return word == nullptr ? std::string() : std::string(word);
}

}  // namespace

CommandWords takeOutQuiet(int argc, const char* const* argv) {
    CommandWords command;
    for (int i = 0; i < argc; ++i) {
        if (argv[i] != nullptr && std::string_view(argv[i]) == "-quiet") {
            command.quiet = true;
        } else {
            // Null entries are kept in place, so the positions of the other words stay in order.
            command.words.push_back(argv[i]);
        }
    }
    command.words.push_back(nullptr);
    return command;
}

bool isSwitchWord(std::string_view word) {
    return std::find(kSwitches.begin(), kSwitches.end(), word) != kSwitches.end() || word.starts_with("-grm-");
}

bool takesValue(std::string_view word) {
    return std::find(kValueSwitches.begin(), kValueSwitches.end(), word) != kValueSwitches.end();
}

// The last word is always taken as an input; before it, a word after a value switch is a value
// even when it names an existing path, and unknown words also join switchWords, so the settings
// list every word that is not an input.
CommandLine readCommandLine(int count, const char* const* words,
                            const std::function<bool(const std::string&)>& pathExists) {
    CommandLine line;
    if (count <= 0) return line;
    line.settings = scanSwitches(count - 1, words);

    std::vector<std::string> switchWords;
    for (int i = 0; i + 1 < count; ++i) {
        const std::string word = wordAt(words, i);
        const bool isValue = i > 0 && takesValue(wordAt(words, i - 1));
        if (isSwitchWord(word) || isValue) {
            switchWords.push_back(word);
        } else if (word == "-" || pathExists(word)) {
            line.inputs.push_back(word);
        } else {
            line.unknownWords.push_back(word);
            switchWords.push_back(word);
        }
    }
    line.inputs.push_back(wordAt(words, count - 1));
    line.settings.switchWords = std::move(switchWords);
    return line;
}
