#pragma once

#include <ostream>

// Where a run speaks: the program's console (standard output) and, when
// standard error is a terminal, the progress line.
struct RunConsole {
    std::ostream& console;
    std::ostream* progressTerminal = nullptr;  // null: no progress is shown
    bool consoleOnTerminal = false;            // the console is that same terminal
};
