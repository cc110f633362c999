#include "run/part_loop.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/ordered_parts.h"
#include "detect/copy_identity.h"
#include "detect/find_repeats.h"
#include "run/progress_meter.h"

namespace {

// What the search of one part leaves for the writers.
struct SearchedPart {
    RepeatList list;
    std::vector<CopyIdentity> identities;  // one per repeat of `list`
    std::string messages;                // invalid-letter messages, in the part's place on the console
    std::vector<std::uint32_t> periods;  // the periods the search used, when the writers want them
    std::uint64_t lowerCaseInvalid = 0;  // lower-case letters among the invalid ones
};

// Lower-case a, c, g, t and n among `letters`: counted only in a part whose
// search found invalid letters, which a soft-masked genome read without
// "-softmask" has.
std::uint64_t lowerCaseLetters(const char* letters, std::uint32_t count) {
    std::uint64_t found = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const char c = letters[i];
        found += c == 'a' || c == 'c' || c == 'g' || c == 't' || c == 'n';
    }
    return found;
}

}  // namespace

SearchCounts searchInParts(std::string_view letters, const Settings& settings, unsigned workers,
                           std::span<ReportWriter* const> writers, bool wantPeriods, std::string_view inputName,
                           const RunConsole& out) {
    const auto length = static_cast<std::uint32_t>(letters.size());
    const std::uint32_t partLength = settings.partLength;
    const SearchSettings search{partLength, settings.peakFilter, settings.keyLength, settings.softMask};

    const std::uint64_t lastPart = length / partLength;
    const std::uint64_t partCount = lastPart + 1;
    const auto lettersOf = [&](std::uint64_t part) { return part < lastPart ? partLength : length % partLength; };
    ProgressMeter progress(out.progressTerminal, out.console, out.consoleOnTerminal, std::string(inputName),
                           partCount, length, millisecondsNow());

    // Each worker keeps one search workspace for all its parts; at most two
    // parts per worker wait to be written.
    std::vector<RepeatSearch> searches(workers < partCount ? workers : static_cast<unsigned>(partCount));
    SearchCounts counts;
    runInPartOrder<SearchedPart>(
        partCount, workers, 2 * workers,
        [&](unsigned worker, std::uint64_t part) {
            const auto start = static_cast<std::uint32_t>(part * partLength);
            SearchedPart searched;
            searched.list = searches[worker].findRepeats(letters.data() + start, lettersOf(part), start, search,
                                                         searched.messages);
            // On the worker, so that the thread writing the reports waits no longer.
            searched.identities.resize(searched.list.count());
            for (std::uint32_t i = 0; i < searched.list.count(); ++i) {
                searched.identities[i] = copyIdentity(searched.list.record(i), letters, settings.softMask);
            }
            if (!settings.softMask && !searched.messages.empty()) {
                searched.lowerCaseInvalid = lowerCaseLetters(letters.data() + start, lettersOf(part));
            }
            if (wantPeriods) {
                const auto periods = searches[worker].lastPeriods();
                searched.periods.assign(periods.begin(), periods.end());
            }
            return searched;
        },
        [&](std::uint64_t part, SearchedPart& searched) {
            counts.lowerCaseInvalid += searched.lowerCaseInvalid;
            if (!searched.messages.empty()) progress.clear();
            out.console << searched.messages;
            const PartRepeats found{searched.list, searched.identities, searched.periods};
            for (ReportWriter* writer : writers) writer->addPart(found);
            counts.repeats += searched.list.count();
            for (const CopyIdentity identity : searched.identities) {
                if (identity.tenths >= kAlikeIdentityTenths) ++counts.alike;
            }
            progress.partDone(lettersOf(part), millisecondsNow());
        });
    progress.clear();
    return counts;
}
