/*
 * Builds one analysis job: the constructor picks a reader by the kind of the naming path, keeps
 * how the load went for inputReadable(), and derives the four report paths from one base name; the
 * worker counts combine the thread setting with the machine's hardware threads.
 */
#include "driver/analysis_job.h"

#include <thread>

#include "driver/input_naming.h"
#include "driver/worker_count.h"
#include "input/block_source.h"

AnalysisJob::AnalysisJob(const std::string& path, std::ostream& out, bool softMasked, unsigned loadThreads)
    : inputPath(path),
      namingPath(nameWithoutCompression(path, hasGzipContent(path))),
      softMask(softMasked),
      console(out) {
    const LoadOptions load{.threads = loadThreads};
    switch (classifyInput(namingPath)) {
        case InputKind::SingleSequence:
            // Headered single sequences are read without the soft-mask choice; only the letter
            // readers below take it.
            loadStatus = readHeaderedSequence(inputPath, sequence, console, load);
            break;
        case InputKind::Other:
            loadStatus = softMask ? readSoftMaskedLetterSequence(inputPath, sequence, console, load)
                                  : readLetterSequence(inputPath, sequence, console, load);
            break;
        case InputKind::MultiRecord:
            // Multi-record files are split by the driver; a job on one loads nothing.
            break;
    }
    // The base comes from namingPath, so compressed content does not carry its ".gz" into the
    // report names.
    const std::string base = reportBaseName(namingPath);
    rtfReportPath = base + "_Tandems.rtf";
    txtReportPath = base + "_Tandems.txt";
    bedReportPath = base + "_Tandems.bed";
    htmlReportPath = base + "_Tandems.html";
}

unsigned AnalysisJob::searchWorkers() const {
    // hardware_concurrency() may return 0 when the count is unknown; it is passed on as it is.
    return searchWorkerCount(threadCount, std::thread::hardware_concurrency());
}

unsigned AnalysisJob::hardwareWorkers() const {
    return hardwareWorkerCount(threadCount, std::thread::hardware_concurrency());
}
