#pragma once

#include <ostream>

// Prints the fixed help text (the list of switches), as "-help" has it.
void printHelp(std::ostream& console);

// Prints the fixed help text and after it every switch and input form the
// program has beyond it, one line each, in the same layout ("--help", "-h").
void printFullHelp(std::ostream& console);
