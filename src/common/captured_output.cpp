/*
 * Two stream buffers feed one capture. Console text is appended to a string as it is written;
 * summary text gathers in a pending piece until a flush turns it into a line. Each line records
 * the console length at that moment, and replay prints the console text up to each place before
 * the line itself.
 */
#include "common/captured_output.h"

CapturedOutput::CapturedOutput()
    : consoleBuffer_(text_), summaryBuffer_(*this), console_(&consoleBuffer_), summary_(&summaryBuffer_) {}

// No put area is ever set, so every character reaches overflow or xsputn. The console length is
// therefore exact whenever a line is told.
CapturedOutput::ConsoleBuffer::int_type CapturedOutput::ConsoleBuffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) text_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
}

std::streamsize CapturedOutput::ConsoleBuffer::xsputn(const char* data, std::streamsize count) {
    text_.append(data, static_cast<std::size_t>(count));
    return count;
}

CapturedOutput::SummaryBuffer::int_type CapturedOutput::SummaryBuffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) owner_.pendingSummary_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
}

std::streamsize CapturedOutput::SummaryBuffer::xsputn(const char* data, std::streamsize count) {
    owner_.pendingSummary_.append(data, static_cast<std::size_t>(count));
    return count;
}

int CapturedOutput::SummaryBuffer::sync() {
    if (!owner_.pendingSummary_.empty()) {
        owner_.linesSize_ += owner_.pendingSummary_.size();
        owner_.lines_.push_back({owner_.text_.size(), Kind::Summary, std::move(owner_.pendingSummary_)});
        owner_.pendingSummary_.clear();
    }
    return 0;
}

void CapturedOutput::tellLine(std::string_view line) {
    linesSize_ += line.size();
    lines_.push_back({text_.size(), Kind::Told, std::string(line)});
}

std::string CapturedOutput::toldLines() const {
    std::string told;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Told) told += line.text;
    }
    return told;
}

void CapturedOutput::replay(std::ostream& console, std::ostream* summaryStream, Teller tell) {
    // Flushing first turns any unfinished summary into a last line.
    summary_.flush();
    const std::string_view text = text_;
    std::size_t printed = 0;
    for (const Line& line : lines_) {
        console << text.substr(printed, line.place - printed) << std::flush;
        printed = line.place;
        if (line.kind == Kind::Told) {
            tell.tell(line.text);
        } else if (summaryStream != nullptr) {
            *summaryStream << line.text << std::flush;
        }
    }
    console << text.substr(printed);
    text_.clear();
    lines_.clear();
    linesSize_ = 0;
}
