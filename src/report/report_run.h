#pragma once

class AnalysisJob;

// The analysis proper of one job: opens the reports its switches ask for,
// searches the sequence part by part and writes each part's repeats to them.
void writeReports(AnalysisJob& job);
