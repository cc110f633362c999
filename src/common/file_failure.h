#pragma once

#include <string>
#include <string_view>

// Whatever holds lines for standard error to print them later (the capture
// of work done ahead of its turn: see CapturedOutput).
class LineHolder {
public:
    // A whole line, line end included.
    virtual void tellLine(std::string_view line) = 0;

protected:
    ~LineHolder() = default;
};

// Where lines for standard error go: standard error itself (a Teller made
// with nothing), or the capture of work done ahead of its turn, which holds
// each line in its place among that work's console text until the work's
// turn comes.
class Teller {
public:
    Teller() = default;
    explicit Teller(LineHolder& capture) : capture_(&capture) {}

    // A whole line, line end included.
    void tell(std::string_view line) const;

private:
    LineHolder* capture_ = nullptr;
};

// Beside the console's own message for a file that could not be used, one
// line on standard error with the system's reason, e.g.
//   "tandemscan: cannot create dir/x_Tandems.txt: Permission denied"
// `action` says what failed ("open", "read", "create", "write"). Each of
// these lines goes where `to` says.
void tellFileFailure(std::string_view action, std::string_view path, std::string_view reason, Teller to = {});
// That line, with its line end, for whoever tells it later (see tellLine).
std::string fileFailureLine(std::string_view action, std::string_view path, std::string_view reason);
// A whole line, line end included, on standard error.
void tellLine(std::string_view line, Teller to = {});

// The system's words for an errno value ("" for 0).
std::string_view systemReason(int error);

// One line on standard error: "tandemscan: " + `text`.
void tellNote(std::string_view text, Teller to = {});
