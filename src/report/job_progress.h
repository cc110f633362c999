#pragma once

#include <cstdint>

#include "report/progress_meter.h"

class AnalysisJob;

// The progress line of one job's report run, on the job's progress terminal
// (nothing when it has none), timed by the monotonic clock.
class JobProgress {
public:
    // `partCount`: the parts the run searches, over the job's whole sequence.
    JobProgress(const AnalysisJob& job, std::uint64_t partCount);

    // One more part of `letters` letters is searched and written.
    void partDone(std::uint64_t letters);

    // Clears the line before the console writes, and at the end.
    void clear() { meter_.clear(); }

private:
    ProgressMeter meter_;
};
