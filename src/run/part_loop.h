#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/settings.h"
#include "report/report_writer.h"
#include "run/run_console.h"

// Repeats with at least this copy identity (80.0%) are counted apart in
// the summary of a run.
inline constexpr std::uint16_t kAlikeIdentityTenths = 800;

// What the search of a whole sequence found, for its summary.
struct SearchCounts {
    std::uint64_t repeats = 0;
    std::uint64_t alike = 0;  // repeats whose copy identity is kAlikeIdentityTenths or more
    std::uint64_t lowerCaseInvalid = 0;  // lower-case letters among the invalid ones
};

// The search of one sequence: parts of `settings.partLength` letters (the
// last one holding the rest, possibly empty: when the length is a multiple
// of the part length the last part is empty, and still searched and
// reported) searched on `workers` threads, each part's repeats and their
// copy identities handed to every writer strictly in part order, so that
// every file and the console read the same for any number of workers. The
// search's invalid-letter messages go to the console in their part's place.
// `wantPeriods`: the writers read the periods each search used (else they
// get none). `inputName` names the input on the progress line. Returns what
// was found, and how many lower-case a, c, g, t and n the search took for
// invalid letters (none with the soft-masked coding).
SearchCounts searchInParts(std::string_view letters, const Settings& settings, unsigned workers,
                           std::span<ReportWriter* const> writers, bool wantPeriods, std::string_view inputName,
                           const RunConsole& out);
