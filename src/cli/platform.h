#pragma once

#include <ostream>
#include <string>

// What the program takes from the operating system.
namespace platform {

// Makes the process safe to run before anything else happens: descriptors
// 0, 1 and 2 that are closed are opened on /dev/null (so that no file the
// program opens becomes its standard output); SIGXFSZ is ignored, so that a
// file-size limit turns into a write error the program reports; SIGINT and
// SIGTERM remove the temporary files of unfinished outputs and end the
// process with status 130 and 143.
void prepareProcess();

// True when `path` names something that exists (a file, a folder, ...).
bool pathExists(const std::string& path);

// Makes the folder `path` with its parents when missing. False, after a
// line on standard error with the reason, when it cannot be made or is no
// folder.
bool makeFolder(const std::string& path);

// Starts the report viewer `Write` (looked up on PATH, no shell) with the
// report path as its only argument and waits for it; its result is ignored.
// When it cannot be started nothing reaches standard output.
void viewReport(const std::string& reportPath);

// Standard error when it is a terminal (where a long run shows its
// progress); null when it is a pipe or a file, so that nothing is shown.
std::ostream* progressTerminal();

// True when standard output is a terminal.
bool standardOutputIsTerminal();

// True when standard output and standard error reach the same terminal,
// pipe or file (as "2>&1" makes them).
bool standardOutputAndErrorShareOneFile();

// After a start without arguments: when standard input is a terminal, asks
// for Enter and waits for one line; otherwise returns at once.
void waitForEnterIfInteractive(std::ostream& console);

}  // namespace platform
