#pragma once

#include <string>
#include <vector>

#include "common/settings.h"
#include "run/run_console.h"

// What became of one input.
struct AnalysisResult {
    bool succeeded = true;                // every file was read and every output written
    std::vector<std::string> viewable;    // reports written completely that a viewer may show: RTF, then text
};

// One sequence file, start to end: loads it (by the kind of its name; a
// compressed file is named without its ".gz"), prints the switch scan's
// messages, writes the repeat maps asked for, then searches it part by part
// on the workers and feeds every report in part order. An input that could
// not be read creates, empties and views no file at all.
AnalysisResult analyseFile(const std::string& path, const Settings& settings, const RunConsole& out);

// An input as the command line names it: `path` as given, `fileName` the
// part after its last folder separator and `directory` the part before (""
// when none). A multi-record file (by its file name) is split into one
// record file per record in `directory`, and each record written completely
// is analysed in turn; any other file is analysed as it is.
AnalysisResult analyseInput(const std::string& path, const std::string& fileName, const std::string& directory,
                            const Settings& settings, const RunConsole& out);
