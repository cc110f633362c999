/*
 * Finds the tandem repeats of one part by coding its letters into keys, through the short-key
 * index for keys of up to 8 letters or else through a key table sorted by key. The distances
 * between successive occurrences of each key are counted, and peaks above a threshold scaled to
 * the part's length become candidate periods. For each period, the occurrences of its candidate
 * keys are gathered in position order and scanned for runs of copies, and the records are finally
 * sorted by their first copy. The member buffers and the message string outlive each part, so that
 * one object can serve many parts.
 */
#include "detect/find_repeats.h"

#include <algorithm>
#include <limits>

#include "detect/distance_index.h"
#include "detect/key_scan.h"
#include "detect/peak_finder.h"

std::uint32_t peakThreshold(std::uint32_t letterCount, const SearchSettings& settings) {
    // The 64-bit product cannot overflow: peakFilter 50 with 1,000,000 letters and partLength
    // 5,000,000 gives 10, and a result above the 32-bit range is cut to its maximum.
    if (settings.partLength == 0) return settings.peakFilter;
    const std::uint64_t threshold = std::uint64_t{settings.peakFilter} * letterCount / settings.partLength;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(threshold, std::numeric_limits<std::uint32_t>::max()));
}

RepeatList RepeatSearch::findRepeats(const char* letters, std::uint32_t letterCount, std::uint32_t offset,
                                     const SearchSettings& settings, std::string& messages) {
    // Cleared first so that lastPeriods never reports a former part's periods when this search
    // returns early.
    periods_.clear();
    // The messages are gathered in memory kept from part to part and handed
    // over in one piece: a string grown message by message takes fresh
    // memory at every doubling, which costs far more than the messages.
    messageRoom_.clear();
    // The length is cut to 1..16 before the choice, so a request of 20 letters uses 16-letter keys
    // and the key table.
    RepeatList repeats = keycoding::usableKeyLength(settings.keyLength) <= keycoding::kShortKeyMaxLength
                             ? findWithShortKeys(letters, letterCount, offset, settings, messageRoom_)
                             : findWithKeyTable(letters, letterCount, offset, settings, messageRoom_);
    messages += messageRoom_;
    return repeats;
}

template <typename Counters>
void RepeatSearch::findPeriods(const Counters& counters, std::uint32_t letterCount, const SearchSettings& settings) {
    const std::uint32_t threshold = peakThreshold(letterCount, settings);
    PeakFinder finder;
    while (const std::uint32_t period = finder.nextPeak(counters, threshold)) periods_.push_back(period);
}

template <typename KeyOccurrences>
void RepeatSearch::scanCandidates(const KeyOccurrences& keys, std::vector<CandidateList>& lists, std::uint32_t offset,
                                  RepeatList& repeats) {
    // lists[j] belongs to periods_[j]; occurrences_ is refilled for each period and keeps its
    // memory.
    for (CandidateList& list : lists) filterCandidates(list);
    RepeatRecord working;
    for (std::size_t j = 0; j < periods_.size(); ++j) {
        gatherOccurrences(keys, lists[j], occurrences_);
        scanCopies(occurrences_, periods_[j], offset, working, repeats);
    }
    // Signed arithmetic makes the last index -1 for an empty list instead of wrapping around.
    repeats.sortByFirstCopy(0, static_cast<std::int64_t>(repeats.count()) - 1);
}

RepeatList RepeatSearch::findWithShortKeys(const char* letters, std::uint32_t letterCount, std::uint32_t offset,
                                           const SearchSettings& settings, std::string& messages) {
    RepeatList repeats;
    const keycoding::CodeTable& codes = keycoding::letterCodes(settings.softMask);
    shortKeys_.reserve(letterCount);
    shortKeys_.build(letters, letterCount, settings.keyLength, codes, messages);
    // No window means every letter is N or the part is shorter than k, so there is nothing to
    // count.
    if (!shortKeys_.hasWindows()) return repeats;
    findPeriods(shortKeys_.distanceCounts(), letterCount, settings);
    if (periods_.empty()) return repeats;

    std::vector<CandidateList>& lists = candidates_.collect(shortKeys_, letters, letterCount, codes, periods_);
    scanCandidates(shortKeys_, lists, offset, repeats);
    return repeats;
}

RepeatList RepeatSearch::findWithKeyTable(const char* letters, std::uint32_t letterCount, std::uint32_t offset,
                                          const SearchSettings& settings, std::string& messages) {
    RepeatList repeats;
    buildKeyTable(table_, letters, letterCount, settings.keyLength, messages,
                  keycoding::letterCodes(settings.softMask));
    if (table_.count == 0) return repeats;
    // The sort can swap the entry buffer with the spare one, so the span must be taken after this
    // call.
    histogramOfNextDistances(table_, histogram_);  // puts the table in key order
    const std::span<const KeyEntry> keyOrdered = table_.items();
    findPeriods(histogram_, letterCount, settings);
    if (periods_.empty()) return repeats;

    // The copy scan follows each period's keys through their own key groups,
    // which are in position order already: the table is never put back in
    // position order.
    scanCandidates(keyOrdered, candidates_.collect(keyOrdered, periods_), offset, repeats);
    return repeats;
}

void RepeatSearch::indexShortKeys(const char* letters, std::uint32_t letterCount, const SearchSettings& settings,
                                  std::string& messages) {
    // Cleared so that lastPeriods does not report a former search next to this index.
    periods_.clear();
    shortKeys_.reserve(letterCount);
    shortKeys_.build(letters, letterCount, settings.keyLength, keycoding::letterCodes(settings.softMask), messages);
}

RepeatList findRepeatsInPart(const char* letters, std::uint32_t letterCount, std::uint32_t offset,
                             const SearchSettings& settings, std::string& messages) {
    // A fresh object per call: none of its memory is kept for a later part.
    RepeatSearch search;
    return search.findRepeats(letters, letterCount, offset, settings, messages);
}
