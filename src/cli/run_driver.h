#pragma once

#include <ostream>
#include <string>

// The pieces of the last command-line argument.
struct InputPathParts {
    std::string path;       // the last argument, unchanged
    std::string fileName;   // what follows its last path separator
    std::string directory;  // up to and including its last path separator ("" when none)
};

// Splits the last argument at its last "\" or "/", searched backwards from
// the second-to-last character. Prints the help text when the last argument
// is "-help", "--help" or "-h" (and then leaves fileName and directory empty).
InputPathParts splitInputPath(int argc, const char* const* argv, std::ostream& console);

// The whole run: the order of work of the program. Returns the exit status:
// 0 when every file was read and written, 1 otherwise. "--version" or
// "-version" as the only argument prints "tandemscan " and the version on a
// line of its own, and nothing else. `console` is standard output; the
// summary of each input goes to `errors` (standard error) unless a word is
// "-quiet", which is taken out of the command line first.
int runTandemscan(int argc, const char* const* argv, std::ostream& console, std::ostream& errors);
