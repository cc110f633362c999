#pragma once

#include <span>
#include <string>
#include <string_view>

#include "detect/copy_identity.h"
#include "detect/repeat_list.h"
#include "report/report_writer.h"


// The BED report: one line per repeat, in the order of the text report, for
// tools that read genomic intervals. Nine tab-separated columns (BED6+3,
// described for converters in docs/tandemscan.as): chrom, start, end
// (0-based, end excluded), name, score, strand ".", unit length, number of
// copies, copy identity. Plain LF line ends, no header line.

// The name of the sequence as the BED report's chrom column: the first word
// of `header` after its ">" (blanks and tabs after ">" skipped, the word
// ends at the next blank or tab) when the header begins with ">", otherwise
// or when that word is empty the file name of `namingPath` (after its last
// "/" or "\") without its extension; "sequence" when that is empty too.
// Made safe for BED readers: every byte other than a visible ASCII character
// (control characters, blanks, DEL, bytes above 127) becomes "_", and a name
// that a reader would take for a comment or header line (beginning with "#",
// "track" or "browser") gets a "_" in front.
std::string bedSequenceName(std::string_view header, std::string_view namingPath);

// Appends the line of one repeat: `chrom` (already made safe); start = the
// first copy's start; end = the last copy's start + length, cut at the end
// of `sequence` (the whole sequence); name = the first copy's letters when
// its length (the unit length) is at most 20 (bytes other than visible ASCII
// become "_"), else the unit length + "bp"; score = the number of copies,
// at most 1000; strand "."; the unit length; the number of copies; the
// copy identity `identity` in percent with one decimal ("95.0"). `copies`
// are the record's copies in order (never empty).
void appendBedRecord(std::string& out, std::string_view chrom, std::span<const RepeatCopy> copies,
                     std::string_view sequence, CopyIdentity identity);

// The BED report of `sequence` (the whole sequence, which must outlive the
// writer) at `path`, its lines naming the sequence `chrom` (see
// bedSequenceName). Nothing marks a part.
class BedReport final : public ReportWriter {
public:
    BedReport(std::string path, std::string chrom, std::string_view sequence, std::ostream& console,
              const FileIdentity& keepIntact = {}, Teller tell = {});
    void addPart(const PartRepeats& part) override;

private:
    std::string chrom_;
    std::string_view sequence_;
};
