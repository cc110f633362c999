/*
 * Builds the program's standard-error lines and sends each one through a Teller. The Teller hands
 * the line to its capture when it has one, and otherwise writes it to standard error at once.
 */
#include "common/file_failure.h"

#include <cstring>
#include <iostream>
#include <string>

std::string_view systemReason(int error) { return error == 0 ? std::string_view{} : std::strerror(error); }

std::string fileFailureLine(std::string_view action, std::string_view path, std::string_view reason) {
    std::string line = "tandemscan: cannot ";
    line += action;
    line += ' ';
    line += path;
    // An empty reason leaves the colon off: "open", "a.fa", "" gives "tandemscan: cannot open
    // a.fa".
    if (!reason.empty()) {
        line += ": ";
        line += reason;
    }
    line += '\n';
    return line;
}

void Teller::tell(std::string_view line) const {
    if (capture_ != nullptr) {
        capture_->tellLine(line);
        return;
    }
    std::cerr << line << std::flush;
}

void tellLine(std::string_view line, Teller to) { to.tell(line); }

void tellFileFailure(std::string_view action, std::string_view path, std::string_view reason, Teller to) {
    to.tell(fileFailureLine(action, path, reason));
}

void tellNote(std::string_view text, Teller to) {
    std::string line = "tandemscan: ";
    line += text;
    line += '\n';
    to.tell(line);
}
