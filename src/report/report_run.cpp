#include "report/report_run.h"

#include <cstdint>
#include <string>
#include <vector>

#include "detect/find_repeats.h"
#include "driver/analysis_job.h"
#include "report/bed_report.h"
#include "report/html_report.h"
#include "report/job_progress.h"
#include "report/ordered_parts.h"
#include "report/rtf_report.h"
#include "report/text_report.h"

namespace {

// A part length of 0 cannot come from the switches; it would divide by zero.
constexpr std::uint32_t kDefaultPartLength = 1000000;

// What the search of one part leaves for the writers.
struct SearchedPart {
    RepeatList list;
    std::string messages;  // invalid-letter messages, in the part's place on the console
    std::vector<std::uint32_t> periods;  // the periods the search used, for the HTML report only
};

}  // namespace

WrittenReports writeReports(AnalysisJob& job) {
    // Nothing was loaded: no report is created, none emptied.
    if (!job.inputReadable()) return {};

    beginReports(job);
    HtmlReport html(job);
    const std::uint32_t length = job.sequence.length;
    const std::uint32_t partLength = job.partLength != 0 ? job.partLength : kDefaultPartLength;
    const SearchSettings settings{partLength, job.peakFilter, job.keyStringLength, job.softMask};
    const char* const text = job.sequence.text.get();

    // Parts 0 .. length / partLength: when the length is a multiple of the
    // part length the last part is empty, and still searched and reported.
    const std::uint64_t lastPart = length / partLength;
    const std::uint64_t partCount = lastPart + 1;
    const auto lettersOf = [&](std::uint64_t part) { return part < lastPart ? partLength : length % partLength; };
    JobProgress progress(job, partCount);

    // Parts are searched on several workers at once but written strictly in
    // order, so every file and the console read the same for any number of
    // workers. Each worker keeps one search workspace for all its parts; at
    // most two parts per worker wait to be written.
    const unsigned workers = job.searchWorkers();
    std::vector<RepeatSearch> searches(workers < partCount ? workers : static_cast<unsigned>(partCount));
    runInPartOrder<SearchedPart>(
        partCount, workers, 2 * workers,
        [&](unsigned worker, std::uint64_t part) {
            const auto start = static_cast<std::uint32_t>(part * partLength);
            const std::uint32_t letterCount = lettersOf(part);
            SearchedPart searched;
            searched.list = searches[worker].findRepeats(text + start, letterCount, start, settings,
                                                         searched.messages);
            if (html.wanted()) {
                const auto periods = searches[worker].lastPeriods();
                searched.periods.assign(periods.begin(), periods.end());
            }
            return searched;
        },
        [&](std::uint64_t part, SearchedPart& searched) {
            if (!searched.messages.empty()) progress.clear();
            job.console << searched.messages;
            if (job.writeRtf) writeRtfPart(job, searched.list);
            if (job.writeTxt) writeTextPart(job, searched.list);
            if (job.writeBed) writeBedPart(job, searched.list);
            html.addPart(searched.list, searched.periods);
            progress.partDone(lettersOf(part));
        });
    progress.clear();
    const WrittenReports written = finishReports(job);
    std::vector<RepeatSearch>().swap(searches);  // the HTML report's repeat map needs their memory
    html.finish();
    return written;
}
