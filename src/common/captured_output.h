#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_failure.h"

// What a piece of work would print, kept to be printed later in its place:
// its console text (standard output), and the lines it tells standard error
// (a failure's reason, a note) or writes as a summary, each at the point of
// the console text where it was told. Work done ahead on another thread, or
// ahead of text that must come first, speaks through one of these, and the
// caller prints it once its turn has come, in the very order it was written.
// Such work is given a Teller of its capture for its lines (see Teller).
class CapturedOutput final : public LineHolder {
public:
    CapturedOutput();
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Takes the console text.
    std::ostream& console() { return console_; }
    // Takes a summary for standard error: each flush ends one piece, which
    // goes to the summary's own stream (see replay).
    std::ostream& summary() { return summary_; }

    // A whole line for standard error (as tellLine prints it), at this point
    // of the console text.
    void tellLine(std::string_view line) override;

    // The lines told so far, one after the other.
    std::string toldLines() const;

    // Bytes held, roughly.
    std::size_t size() const { return text_.size() + linesSize_; }
    bool empty() const { return text_.empty() && lines_.empty() && pendingSummary_.empty(); }

    // Prints everything onto `console`, each line for standard error in its
    // place (the console flushed first): told lines to `tell`, summaries
    // onto `summaryStream` (dropped when null). Then holds nothing.
    void replay(std::ostream& console, std::ostream* summaryStream, Teller tell = {});

private:
    enum class Kind { Told, Summary };
    struct Line {
        std::size_t place;  // length of the console text when it was told
        Kind kind;
        std::string text;
    };

    class ConsoleBuffer : public std::streambuf {
    public:
        explicit ConsoleBuffer(std::string& text) : text_(text) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* data, std::streamsize count) override;

    private:
        std::string& text_;
    };

    class SummaryBuffer : public std::streambuf {
    public:
        explicit SummaryBuffer(CapturedOutput& owner) : owner_(owner) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* data, std::streamsize count) override;
        int sync() override;

    private:
        CapturedOutput& owner_;
    };

    std::string text_;
    std::vector<Line> lines_;
    std::size_t linesSize_ = 0;
    std::string pendingSummary_;
    ConsoleBuffer consoleBuffer_;
    SummaryBuffer summaryBuffer_;
    std::ostream console_;
    std::ostream summary_;
};
