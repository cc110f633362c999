#include "common/file_failure.h"

#include "common/captured_output.h"

#include <cstring>
#include <iostream>
#include <string>

std::string_view systemReason(int error) { return error == 0 ? std::string_view{} : std::strerror(error); }

std::string fileFailureLine(std::string_view action, std::string_view path, std::string_view reason) {
    std::string line = "tandemscan: cannot ";
    line += action;
    line += ' ';
    line += path;
    if (!reason.empty()) {
        line += ": ";
        line += reason;
    }
    line += '\n';
    return line;
}

void tellLine(std::string_view line) {
    if (CapturedOutput* const capture = CaptureStandardError::current()) {
        capture->tellLine(line);
        return;
    }
    std::cerr << line << std::flush;
}

void tellFileFailure(std::string_view action, std::string_view path, std::string_view reason) {
    tellLine(fileFailureLine(action, path, reason));
}

void tellNote(std::string_view text) {
    std::string line = "tandemscan: ";
    line += text;
    line += '\n';
    tellLine(line);
}
