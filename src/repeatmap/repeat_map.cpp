#include "repeatmap/repeat_map.h"

#include "detect/repeat_map_histogram.h"
#include "driver/analysis_job.h"
#include "repeatmap/grm_file.h"
#include "repeatmap/grm_svg.h"

void makeRepeatMap(AnalysisJob& job, std::uint32_t maxLength) {
    // A job whose input could not be read leaves every file alone.
    if (!job.inputReadable()) return;

    const SequenceData& sequence = job.sequence;
    DistanceHistogram map;
    if (sequence.text != nullptr) {
        map = computeRepeatMap(sequence.text.get(), sequence.length, job.keyStringLength, job.console,
                               job.softMask, job.hardwareWorkers());
    }
    // A sequence without keys (or without letters) gives an empty map; its
    // file is still made, named with the job's key length.
    map.keyLength = job.keyStringLength;
    // Named like the reports: a compressed input without its ".gz".
    if (!writeGrmFile(map, maxLength, job.namingPath, job.console)) job.outputFailed = true;
    if (job.writeGrmSvg && !writeGrmPicture(map, maxLength, job.namingPath, job.console)) job.outputFailed = true;
}
