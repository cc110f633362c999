#pragma once

#include <span>
#include <string>
#include <string_view>

#include "detect/repeat_list.h"
#include "report/report_writer.h"

// The plain text report: every copy of every repeat on its own line with
// its start, its unit length and all of its letters. The append functions
// produce the bytes of the file, line ends already CR LF.

// Appends the two header lines (no line end after the second).
void appendTextHeader(std::string& out);

// Appends one repeat: its separator line, one line per copy, and for a
// single-copy repeat one more line for the copy that follows it.
// `copies` are the record's copies in order (never empty); `sequence` is the
// whole sequence: letters are taken from it by absolute position and cut at
// its end.
void appendTextRecord(std::string& out, std::span<const RepeatCopy> copies, std::string_view sequence);

// The text report of `sequence` (the whole sequence, which must outlive the
// writer) at `path`. Nothing marks a part.
class TextReport final : public ReportWriter {
public:
    TextReport(std::string path, std::string_view sequence, std::ostream& console,
               const FileIdentity& keepIntact = {}, Teller tell = {});
    void addPart(const PartRepeats& part) override;

private:
    std::string_view sequence_;
};
