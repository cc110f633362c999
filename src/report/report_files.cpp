#include "report/report_files.h"

#include <string>

#include "driver/analysis_job.h"
#include "report/rtf_report.h"
#include "report/text_report.h"

namespace {

void openReport(AnalysisJob& job, OutputFile& report, const std::string& path) {
    if (report.open(path)) return;
    job.console << "\nError opening output file: " << path;
    job.outputFailed = true;
}

// True when everything written to the report reached its file.
bool closeReport(AnalysisJob& job, OutputFile& report) {
    if (report.close()) return true;
    job.console << "\nError writing file: " << report.path();
    job.outputFailed = true;
    return false;
}

}  // namespace

void beginReports(AnalysisJob& job) {
    if (job.writeRtf) openReport(job, job.rtfReport, job.rtfReportPath);
    if (job.writeTxt) openReport(job, job.txtReport, job.txtReportPath);
    if (job.writeBed) openReport(job, job.bedReport, job.bedReportPath);
    std::string header;
    if (job.writeRtf) {
        appendRtfHeader(header);
        job.rtfReport.writeRaw(header);
    }
    if (job.writeTxt) {
        header.clear();
        appendTextHeader(header);
        job.txtReport.writeRaw(header);
    }
}

WrittenReports finishReports(AnalysisJob& job) {
    WrittenReports written;
    // Closed here, not at tear-down: the viewer must see the whole file, and
    // a failed close must still count against the run.
    if (job.rtfReport.isOpen()) {
        job.rtfReport.writeRaw(kRtfClosing);
        written.rtf = closeReport(job, job.rtfReport);
    }
    if (job.txtReport.isOpen()) written.txt = closeReport(job, job.txtReport);
    if (job.bedReport.isOpen()) written.bed = closeReport(job, job.bedReport);
    return written;
}
