#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"

// What a command line asks for: the settings of the run and its inputs.
struct CommandLine {
    Settings settings;
    std::vector<std::string> inputs;        // in order; "-" is standard input
    std::vector<std::string> unknownWords;  // neither a switch, nor a switch's value, nor an input
};

// The command line (argv, the program's name first) without its "-quiet"
// words. "-quiet" (no summary of each input on standard error) may stand
// anywhere, also last, where an input stands otherwise, and changes nothing
// else: taken out before anything else is read, it is neither an input nor
// one of the switch words the HTML report shows.
struct CommandWords {
    std::vector<const char*> words;  // argv without "-quiet", then a null word (not counted)
    bool quiet = false;              // some word was "-quiet"

    int count() const { return static_cast<int>(words.size()) - 1; }
};
CommandWords takeOutQuiet(int argc, const char* const* argv);

// Reads the `count` words after the program name (at least one). The last
// word is always an input, as it has always been. Every earlier word that is
// not a switch (see scanSwitches) nor the value of one ("-kslen", "-partlen",
// "-GRMfilter", "-threads" and "-outdir" take the next word) is an input when
// it is "-" or `pathExists` says it names an existing path; otherwise it is
// an unknown word. The switches are scanned once, over every word but the
// last, and the inputs are left out of the switch words the HTML report shows.
CommandLine readCommandLine(int count, const char* const* words,
                            const std::function<bool(const std::string&)>& pathExists);

// True for the words the switch scan knows (including any "-grm-…").
bool isSwitchWord(std::string_view word);

// True for the switches that take the next word as their value.
bool takesValue(std::string_view word);
