#pragma once

#include <ostream>

// Prints the fixed help text (the list of switches).
void printHelp(std::ostream& console);
