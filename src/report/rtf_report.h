#pragma once

#include <span>
#include <string>
#include <string_view>

#include "detect/repeat_list.h"
#include "report/report_writer.h"


// The colour RTF report: the same lines as the text report, each letter in
// its colour, copies of more than 500 letters shown by their first and last
// 250. The append functions produce the bytes of the file, line ends
// already CR LF.

// Appends the document header: font and colour tables, title, column words.
void appendRtfHeader(std::string& out);

// Appends one repeat: its separator line, one line per copy, and for a
// single-copy repeat one more line (at most 250 letters) for the copy that
// follows it. `copies` are the record's copies in order (never empty);
// `sequence` is the whole sequence: letters are taken from it by absolute
// position and cut at its end.
void appendRtfRecord(std::string& out, std::span<const RepeatCopy> copies, std::string_view sequence);

// The same for a soft-masked sequence: a, c, g and t are written as they
// stand ("\cf1 a") in the colour of their upper-case letter, and n as "n"
// with no colour word, as N is written; other bytes still as "N".
void appendSoftMaskedRtfRecord(std::string& out, std::span<const RepeatCopy> copies, std::string_view sequence);

// The RTF report of `sequence` (the whole sequence, which must outlive the
// writer) at `path`. Each part opens with one line end (also when it has no
// repeat); with `softMask` the letters are written as appendSoftMaskedRtfRecord
// writes them. finish closes the document.
class RtfReport final : public ReportWriter {
public:
    RtfReport(std::string path, std::string_view sequence, bool softMask, std::ostream& console,
              const FileIdentity& keepIntact = {}, Teller tell = {});
    void addPart(const PartRepeats& part) override;
    bool finish() override;

private:
    std::string_view sequence_;
    bool softMask_;
};
