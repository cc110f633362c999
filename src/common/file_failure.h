#pragma once

#include <string>
#include <string_view>

// Beside the console's own message for a file that could not be used, one
// line on standard error with the system's reason, e.g.
//   "tandemscan: cannot create dir/x_Tandems.txt: Permission denied"
// `action` says what failed ("open", "read", "create", "write").
void tellFileFailure(std::string_view action, std::string_view path, std::string_view reason);
// That line, with its line end, for whoever tells it later (see tellLine).
// Each of these goes to the thread's capture instead where one is in force
// (see CaptureStandardError).
std::string fileFailureLine(std::string_view action, std::string_view path, std::string_view reason);
// A whole line, line end included, on standard error.
void tellLine(std::string_view line);

// The system's words for an errno value ("" for 0).
std::string_view systemReason(int error);

// One line on standard error: "tandemscan: " + `text`.
void tellNote(std::string_view text);
