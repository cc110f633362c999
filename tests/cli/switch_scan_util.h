#pragma once

#include <string>
#include <vector>

#include "cli/switch_scan.h"

namespace clitest {

// Runs the scan on a command line's words after the program name: the
// switches, then the input path (as the driver passes them: count = all but
// the last).
inline Settings scanCommandLine(const std::vector<std::string>& arguments) {
    std::vector<const char*> words;
    for (const std::string& word : arguments) words.push_back(word.c_str());
    words.push_back(nullptr);  // as argv ends
    return scanSwitches(static_cast<int>(arguments.size()) - 1, words.data());
}

}  // namespace clitest
