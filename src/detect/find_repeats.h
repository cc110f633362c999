#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/settings.h"
#include "detect/copy_scan.h"
#include "detect/distance_histogram.h"
#include "detect/key_table.h"
#include "detect/period_candidates.h"
#include "detect/repeat_list.h"
#include "detect/short_key_index.h"

// The settings of a search: those of the run that concern it.
struct SearchSettings {
    std::uint32_t partLength = kDefaultPartLength;  // divisor that scales peakFilter to a part
    std::uint32_t peakFilter = kDefaultPeakFilter;  // peak threshold base for a full part
    int keyLength = kDefaultKeyLength;              // key string length k, 1..16 (cut to that range)
    bool softMask = false;               // lower-case a, c, g, t, n count as upper case (else invalid)
};

// The peak threshold of a part of `letterCount` letters: peakFilter scaled
// by letterCount / partLength, rounded down (peakFilter itself when
// partLength is 0).
std::uint32_t peakThreshold(std::uint32_t letterCount, const SearchSettings& settings);

// Finds the tandem repeats of one part of a sequence.
//
// `letters` points at the part's first letter, `letterCount` letters long;
// `offset` is the absolute position of that letter in the whole sequence
// (copies carry absolute starts). Invalid-letter messages are appended to
// `messages` exactly as they go to the console. The result is sorted by the
// start of each record's first copy. A run over many parts is faster with one
// RepeatSearch for all of them.
RepeatList findRepeatsInPart(const char* letters, std::uint32_t letterCount, std::uint32_t offset,
                             const SearchSettings& settings, std::string& messages);

// The same search, keeping its working memory from one part to the next, so
// that a run over many parts does not get and clear fresh memory each time:
// about 5 bytes a letter of the largest part so far for keys of up to 8
// letters (4 for the distances to the previous occurrence, 1 for their
// counters), 20 for longer keys (16 for the key table and its sort, 4 for
// the histogram). One object per thread; the results equal those of
// findRepeatsInPart.
class RepeatSearch {
public:
    RepeatList findRepeats(const char* letters, std::uint32_t letterCount, std::uint32_t offset,
                           const SearchSettings& settings, std::string& messages);

    // The candidate periods of the last search, ascending; empty when it
    // found no key or no peak. Valid until the next search.
    std::span<const std::uint32_t> lastPeriods() const { return periods_; }

    // Whether searches with keys of up to 8 letters keep the first position
    // of every key in their index (see ShortKeyIndex::keepFirstPositions).
    void keepFirstPositions(bool keep) { shortKeys_.keepFirstPositions(keep); }

    // The index of the last search or indexShortKeys, for keys of up to 8
    // letters. Valid until the next search.
    ShortKeyIndex& shortKeyIndex() { return shortKeys_; }

    // Only the index of a part, as a search with keys of up to 8 letters
    // builds it, without the search; its invalid-letter messages are
    // appended to `messages`.
    void indexShortKeys(const char* letters, std::uint32_t letterCount, const SearchSettings& settings,
                        std::string& messages);

private:
    // Keys of up to 8 letters go through the short-key index, longer ones
    // through the key table sorted by key; both give the same repeats.
    RepeatList findWithShortKeys(const char* letters, std::uint32_t letterCount, std::uint32_t offset,
                                 const SearchSettings& settings, std::string& messages);
    RepeatList findWithKeyTable(const char* letters, std::uint32_t letterCount, std::uint32_t offset,
                                const SearchSettings& settings, std::string& messages);
    // Filters each period's candidate list, follows its keys through the
    // part (`keys`: the short-key index or the key-ordered table) and sorts
    // the records found into `repeats`.
    template <typename KeyOccurrences>
    void scanCandidates(const KeyOccurrences& keys, std::vector<CandidateList>& lists, std::uint32_t offset,
                        RepeatList& repeats);
    // The periods of the distance counters just built (the key table's
    // histogram or the short-key index's counts), into periods_.
    template <typename Counters>
    void findPeriods(const Counters& counters, std::uint32_t letterCount, const SearchSettings& settings);

    ShortKeyIndex shortKeys_;
    KeyTable table_;
    DistanceHistogram histogram_;
    std::vector<std::uint32_t> periods_;
    CandidateCollector candidates_;
    std::vector<KeyOccurrence> occurrences_;
    std::string messageRoom_;  // the messages of the part being searched
};
