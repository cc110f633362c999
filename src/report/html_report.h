#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "detect/repeat_list.h"
#include "input/output_file.h"

class AnalysisJob;

// The HTML report ("-html"): one self-contained page, base + "_Tandems.html",
// with the input's facts, the repeat map of the whole sequence as a picture
// with the periods the search used, and a table of the repeats that can be
// sorted, filtered and opened to show each repeat's coloured copies.
//
// The page is written as the parts come: each part's repeats go to the file
// at once (compact table rows and their copies' letters), so nothing of a
// part stays in memory but the periods its search used.
class HtmlReport {
public:
    // When the job's `writeHtml` holds, creates (or empties) the report and
    // writes the top of the page. A report that cannot be created is
    // announced ("\nError opening output file: " + path) and marks the job's
    // output as failed; nothing is written then. Otherwise does nothing.
    explicit HtmlReport(AnalysisJob& job);
    HtmlReport(const HtmlReport&) = delete;
    HtmlReport& operator=(const HtmlReport&) = delete;

    // True when the report is being written: only then are the periods of
    // each part's search wanted.
    bool wanted() const { return wanted_; }

    // Writes one part's sorted repeats; `periods` are the periods its search
    // used, ascending. Parts come in order.
    void addPart(const RepeatList& list, std::span<const std::uint32_t> periods);

    // Computes the repeat map of the whole sequence for the picture, writes
    // the rest of the page and closes the file. A report not completely
    // written is announced ("\nError writing file: " + path) and marks the
    // job's output as failed.
    void finish();

private:
    AnalysisJob& job_;
    OutputFile file_;
    bool wanted_ = false;
    std::uint64_t repeatCount_ = 0;
    std::vector<std::uint32_t> periods_;  // every period used so far, ascending, each once
};
