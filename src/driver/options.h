#pragma once

#include "driver/option_scan.h"

class AnalysisJob;

// Keeps copies of the `count` switch words in the job, applies what
// scanOptions reads from `words` (same contract) to it, prints the scan's
// messages on the job's console and makes the repeat maps asked for, with
// the job's final key string length.
void applyOptions(AnalysisJob& job, int count, const char* const* words);
