#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// What the program takes from the operating system.
namespace platform {

// Monotonic wall clock in milliseconds.
std::int64_t millisecondsNow();

// Starts the report viewer `Write` (looked up on PATH, no shell) with the
// report path as its only argument and waits for it; its result is ignored.
// When it cannot be started nothing reaches standard output.
void viewReport(const std::string& reportPath);

// After a start without arguments: when standard input is a terminal, asks
// for Enter and waits for one line; otherwise returns at once.
void waitForEnterIfInteractive(std::ostream& console);

}  // namespace platform
