/*
 * Feeds one job's ProgressMeter: the constructor hands it the job's terminals, the input's bare
 * file name, the part count and the sequence length, and every timestamp comes from the steady
 * clock.
 */
#include "report/job_progress.h"

#include <chrono>
#include <string>
#include <string_view>

#include "driver/analysis_job.h"

namespace {

std::int64_t nowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The input's file name: its folders would crowd the line.
std::string fileName(std::string_view path) {
    // Both slash kinds count as separators, so "a/b\c.fa" gives "c.fa"; a path with neither is
    // kept whole.
    const std::size_t separator = path.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

}  // namespace

JobProgress::JobProgress(const AnalysisJob& job, std::uint64_t partCount)
    : meter_(job.progressTerminal, job.console, job.consoleOnTerminal, fileName(job.inputPath), partCount,
             job.sequence.length, nowMilliseconds()) {}

void JobProgress::partDone(std::uint64_t letters) { meter_.partDone(letters, nowMilliseconds()); }
