/*
 * Builds the plain text report as CR LF text in strings: a header once, then each record. A part's
 * records go to the file in blocks through writeItemsInBlocks, and what is still pending is
 * written after the last block.
 */
#include "report/text_report.h"

#include "common/fixed_texts.h"
#include "report/letter_range.h"
#include "report/number_field.h"

void appendTextHeader(std::string& out) {
    reportfield::appendWord(out, fixedtext::kColumnSequence);
    reportfield::appendWord(out, fixedtext::kColumnRepeat);
    out += "\r\n";
    reportfield::appendWord(out, fixedtext::kColumnPosition);
    reportfield::appendWord(out, fixedtext::kColumnLength);
    out += "   ";
    out += fixedtext::kColumnSequence;
}

void appendTextRecord(std::string& out, std::span<const RepeatCopy> copies, std::string_view sequence) {
    using reportletters::lettersBetween;
    out += "\r\n";
    reportfield::appendWord(out, fixedtext::kRecordSeparator);
    for (const RepeatCopy& copy : copies) {
        out += "\r\n";
        reportfield::appendNumber(out, copy.start);
        reportfield::appendNumber(out, copy.length);
        out += "   ";
        out += lettersBetween(sequence, copy.start, std::uint64_t{copy.start} + copy.length);
    }
    if (copies.size() == 1) {
        // A lone copy is shown with the stretch that follows it, for comparison.
        const RepeatCopy& copy = copies.front();
        // The comparison line starts right after the copy and shows as many letters as the copy
        // has: a copy at 100 of length 6 gives a line at 106 with letters 106 to 111, or fewer if
        // the sequence ends first.
        const std::uint64_t next = std::uint64_t{copy.start} + copy.length;
        out += "\r\n";
        reportfield::appendNumber(out, static_cast<std::uint32_t>(next));
        reportfield::appendNumber(out, copy.length);
        out += "*  ";
        out += lettersBetween(sequence, next, next + copy.length);
    }
}

TextReport::TextReport(std::string path, std::string_view sequence, std::ostream& console,
                       const FileIdentity& keepIntact, Teller tell)
    : ReportWriter(std::move(path), console, keepIntact, tell), sequence_(sequence) {
    std::string header;
    appendTextHeader(header);
    file_.writeRaw(header);
}

void TextReport::addPart(const PartRepeats& part) {
    // A file that could not be created takes no records, and finish then says false.
    if (!created()) return;
    const RepeatList& repeats = part.repeats;
    // Starts empty, unlike the RTF report's parts: nothing marks a part, and each record opens
    // with its own CR LF.
    std::string pending;
    writeItemsInBlocks(file_, pending, repeats.count(),
                       [&](std::string& out, std::uint32_t i) { appendTextRecord(out, repeats.record(i), sequence_); });
    file_.writeRaw(pending);
}
