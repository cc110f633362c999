/*
 * Builds the summary text for the end of one input: a single line when the input could not be
 * read, else a line of counts and a line listing the written files, each line opened with the
 * program's prefix.
 */
#include "run/run_summary.h"

namespace {

constexpr std::string_view kPrefix = "tandemscan: ";

}  // namespace

std::string formatSummary(const InputSummary& summary) {
    std::string text(kPrefix);
    text += summary.input;
    if (!summary.read) {
        text += ": not read, nothing written\n";
        return text;
    }
    // Tenths become whole percent by integer division: 800 prints 80.
    text += ": " + std::to_string(summary.letters) + " letters, " + std::to_string(summary.counts.repeats) +
            " repeats, " + std::to_string(summary.counts.alike) + " with copy identity >= " +
            std::to_string(kAlikeIdentityTenths / 10) + "%\n";
    text += kPrefix;
    text += "written: ";
    if (summary.written.empty()) text += "nothing";
    for (std::size_t i = 0; i < summary.written.size(); ++i) {
        if (i > 0) text += ", ";
        text += summary.written[i];
    }
    text += '\n';
    return text;
}
