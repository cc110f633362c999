#pragma once

#include <cstdint>

class AnalysisJob;

// Computes the distance histogram of the job's whole sequence and writes it
// to the job's GRM file, at most `maxLength` distances.
void makeRepeatMap(AnalysisJob& job, std::uint32_t maxLength);
