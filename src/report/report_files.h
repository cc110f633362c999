#pragma once

class AnalysisJob;

// Which reports of a job were written completely (created, written, closed
// without error). Only these are handed to the viewer.
struct WrittenReports {
    bool rtf = false;
    bool txt = false;
    bool bed = false;
};

// Creates (or empties) the reports the job's switches ask for, RTF first,
// then TXT, then BED, and writes their headers (the BED report has none). A report that cannot be created is announced on
// the job's console ("\nError opening output file: " + path), marks the job's
// output as failed, and is then skipped; the other report is unaffected.
void beginReports(AnalysisJob& job);

// Closes the document of the RTF report, then flushes and closes every open
// report and checks it: a report not completely written is announced
// ("\nError writing file: " + path) and marks the job's output as failed.
WrittenReports finishReports(AnalysisJob& job);
