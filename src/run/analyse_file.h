#pragma once

#include <string>
#include <vector>

#include "common/settings.h"
#include "input/input_naming.h"
#include "run/run_console.h"

// What became of one input.
struct AnalysisResult {
    bool succeeded = true;              // every file was read and every output written
    std::vector<std::string> viewable;  // reports written completely that a viewer may show: RTF, then text
    bool moreRecords = false;           // a headered file with further records: nothing analysed, to be split
};

// One sequence file as the run sees it.
struct InputFile {
    std::string path;        // the file to open
    std::string shownPath;   // how the console, the HTML report and the progress line name it
    std::string namingPath;  // its name, a compressed file's without ".gz": names the outputs and the sequence
    InputKind kind = InputKind::Other;  // how it is read
    std::string outputFolder;  // "-outdir" as a prefix ("…/"); "" = the outputs go beside the input

    // `namingPath` where the outputs go: the base of every output's name.
    std::string outputNamingPath() const;
};

// One sequence file, start to end: loads it, prints the switch scan's
// messages, writes the repeat maps asked for, then searches it part by part
// on the workers and feeds every report in part order. An input that could
// not be read creates, empties and views no file at all. A headered file
// found to hold further records is not analysed (moreRecords): it is to be
// split. A non-empty input without a single sequence letter fails, with the
// reason on standard error.
AnalysisResult analyseFile(const InputFile& input, const Settings& settings, const RunConsole& out);

// An input as the command line names it ("-" for standard input): a
// multi-record file (by its name, or a FASTA file found to hold several
// records) is split into one record file per record, in the output folder
// (the input's own without "-outdir"), and each record written completely
// is analysed in turn; any other file is analysed as it is.
AnalysisResult analyseInput(const std::string& path, const Settings& settings, const RunConsole& out);
