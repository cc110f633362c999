#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "input/output_file.h"
#include "input/sequence_data.h"
#include "input/sequence_readers.h"

// Everything one analysis of one sequence file needs. Constructing the job
// loads the sequence with the reader its path's kind asks for and derives the
// report paths; the settings and switches are changed afterwards only by the
// switch scan.
class AnalysisJob {
public:
    // `console` receives the reader's progress and every later message of
    // this job; it must outlive the job. `softMask` ("-softmask" among the
    // switches) lets the letter reader accept a, c, g, t and n, and is kept
    // in `softMask` for the search and the repeat map. `loadThreads` is how
    // many threads loading a plain file may use (1: read in order on the
    // calling thread); the loaded sequence is the same for any number.
    AnalysisJob(const std::string& inputPath, std::ostream& console, bool softMask = false,
                unsigned loadThreads = 1);
    AnalysisJob(const AnalysisJob&) = delete;
    AnalysisJob& operator=(const AnalysisJob&) = delete;

    std::uint32_t partLength = 1000000;  // letters per searched and reported part
    std::uint32_t peakFilter = 600;      // peak threshold base of a full part
    std::int32_t keyStringLength = 8;    // key string length, 1 to 16
    std::uint32_t threadCount = 0;       // workers searching parts at once; 0 = one per hardware thread

    // The workers that search parts, and the threads that count the repeat
    // map (no more than the machine has), for `threadCount`.
    unsigned searchWorkers() const;
    unsigned hardwareWorkers() const;

    std::string inputPath;
    std::string namingPath;     // inputPath without the ".gz" of compressed content: names the output files
    std::string rtfReportPath;  // base + "_Tandems.rtf"
    std::string txtReportPath;  // base + "_Tandems.txt"
    std::string bedReportPath;  // base + "_Tandems.bed"
    std::string htmlReportPath;  // base + "_Tandems.html"

    SequenceData sequence;

    bool writeTxt = true;
    bool writeRtf = false;
    bool writeBed = false;
    bool softMask = false;  // lower-case a, c, g, t, n count as upper case
    bool writeHtml = false;    // "-html"
    bool writeGrmSvg = false;  // "-grmsvg": each GRM file also as a picture

    std::vector<std::string> optionWords;  // the switch words given to the scan

    OutputFile rtfReport;
    OutputFile txtReport;
    OutputFile bedReport;

    // Standard error when it is a terminal (the report run shows its
    // progress there), else null; and whether the console, standard output,
    // is that terminal too (the progress then keeps to a line of its own).
    std::ostream* progressTerminal = nullptr;
    bool consoleOnTerminal = false;

    std::ostream& console;

    // When the job was made, before loading: the HTML report shows the time since.
    const std::chrono::steady_clock::time_point createdAt = std::chrono::steady_clock::now();

    // How loading went. A job whose input could not be read creates, empties
    // and views no file at all.
    LoadStatus loadStatus = LoadStatus::Loaded;
    bool inputReadable() const { return loadStatus == LoadStatus::Loaded; }

    // Set by whoever finds that an output file of this job could not be
    // created or completely written; the run then ends with status 1.
    bool outputFailed = false;
};
