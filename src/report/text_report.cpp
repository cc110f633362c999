#include "report/text_report.h"

#include "driver/analysis_job.h"
#include "report/letter_range.h"
#include "report/number_field.h"
#include "report/part_writer.h"

void appendTextHeader(std::string& out) {
    reportfield::appendWord(out, "sequence");
    reportfield::appendWord(out, "repeat");
    out += "\r\n";
    reportfield::appendWord(out, "postition");
    reportfield::appendWord(out, "length");
    out += "   sequence";
}

void appendTextRecord(std::string& out, std::span<const RepeatCopy> copies, std::string_view sequence) {
    using reportletters::lettersBetween;
    out += "\r\n";
    reportfield::appendWord(out, "-------");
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
        const std::uint64_t next = std::uint64_t{copy.start} + copy.length;
        out += "\r\n";
        reportfield::appendNumber(out, static_cast<std::uint32_t>(next));
        reportfield::appendNumber(out, copy.length);
        out += "*  ";
        out += lettersBetween(sequence, next, next + copy.length);
    }
}

void writeTextPart(AnalysisJob& job, const RepeatList& list) {
    if (!job.txtReport.isOpen()) return;
    reportpart::writeRecords(job.txtReport, std::string(), list, reportpart::sequenceText(job.sequence),
                             appendTextRecord);
}
