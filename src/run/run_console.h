#pragma once

#include <ostream>

#include "common/file_failure.h"

// Where a run speaks: the program's console (standard output), when
// standard error is a terminal the progress line, and the summary of each
// input.
struct RunConsole {
    std::ostream& console;
    std::ostream* progressTerminal = nullptr;  // null: no progress is shown
    bool consoleOnTerminal = false;            // the console is that same terminal
    std::ostream* summary = nullptr;           // standard error; null: no summary ("-quiet")
    bool summaryOwnLine = false;               // the summary reaches the console's terminal, pipe or file
    Teller tell{};                             // where the lines for standard error go
};
