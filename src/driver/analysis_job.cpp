#include "driver/analysis_job.h"

#include "driver/input_naming.h"

AnalysisJob::AnalysisJob(const std::string& path, std::ostream& out) : inputPath(path), console(out) {
    switch (classifyInput(inputPath)) {
        case InputKind::SingleSequence:
            loadStatus = readHeaderedSequence(inputPath, sequence, console);
            break;
        case InputKind::Other:
            loadStatus = readLetterSequence(inputPath, sequence, console);
            break;
        case InputKind::MultiRecord:
            // Multi-record files are split by the driver; a job on one loads nothing.
            break;
    }
    const std::string base = reportBaseName(inputPath);
    rtfReportPath = base + "_Tandems.rtf";
    txtReportPath = base + "_Tandems.txt";
    htmlReportPath = base + "_Tandems.html";
}
