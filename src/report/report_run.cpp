#include "report/report_run.h"

#include <cstdint>
#include <string>

#include "detect/find_repeats.h"
#include "driver/analysis_job.h"
#include "report/rtf_report.h"
#include "report/text_report.h"

namespace {
// A part length of 0 cannot come from the switches; it would divide by zero.
constexpr std::uint32_t kDefaultPartLength = 1000000;
}  // namespace

WrittenReports writeReports(AnalysisJob& job) {
    // Nothing was loaded: no report is created, none emptied.
    if (!job.inputReadable()) return {};

    beginReports(job);
    const std::uint32_t length = job.sequence.length;
    const std::uint32_t partLength = job.partLength != 0 ? job.partLength : kDefaultPartLength;
    const SearchSettings settings{partLength, job.peakFilter, job.keyStringLength};
    const char* const text = job.sequence.text.get();

    // Parts 0 .. length / partLength: when the length is a multiple of the
    // part length the last part is empty, and still searched and reported.
    const std::uint64_t lastPart = length / partLength;
    RepeatSearch search;  // its working memory serves every part
    std::string messages;
    for (std::uint64_t part = 0; part <= lastPart; ++part) {
        const auto start = static_cast<std::uint32_t>(part * partLength);
        const std::uint32_t letterCount = part < lastPart ? partLength : length % partLength;
        messages.clear();
        // One part's repeat list at a time: it goes when this iteration ends.
        const RepeatList list = search.findRepeats(text + start, letterCount, start, settings, messages);
        job.console << messages;
        if (job.writeRtf) writeRtfPart(job, list);
        if (job.writeTxt) writeTextPart(job, list);
    }
    return finishReports(job);
}
