#pragma once

#include "report/report_files.h"

class AnalysisJob;

// The analysis proper of one job: creates the reports its switches ask for,
// searches the sequence part by part (parts of `partLength` letters, the
// last one holding the rest, possibly empty) and writes each part's repeats
// to the reports before the next part is searched; then closes the reports.
// The search's invalid-letter messages go to the job's console after each
// part's search. A job whose input could not be read writes nothing.
// Returns the reports that were written completely.
WrittenReports writeReports(AnalysisJob& job);
