#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "detect/candidate_list.h"
#include "detect/key_coding.h"
#include "detect/key_table.h"
#include "detect/short_key_index.h"

// Ranks, for every period, the keys that recur exactly one period later.
// Keeps its working memory from one use to the next.
class CandidateCollector {
public:
    // `keyOrdered` are the key entries of a part in (key, position) order;
    // `periods` are distinct and ascending. Returns one list per period (same
    // order), each holding the ten best keys of that period, unfiltered; valid
    // until the next call. Every key group is offered, the greatest key
    // included.
    std::vector<CandidateList>& collect(std::span<const KeyEntry> keyOrdered, std::span<const std::uint32_t> periods);

    // The same lists from a part's short-key index: `letters` and
    // `letterCount` are the part the index was built from, with `codes`.
    // Only the occurrences whose next one lies a period on are gathered and
    // put in key order, so the lists come out exactly as from the
    // key-ordered table.
    std::vector<CandidateList>& collect(const ShortKeyIndex& index, const char* letters, std::uint32_t letterCount,
                                        const keycoding::CodeTable& codes, std::span<const std::uint32_t> periods);

private:
    // An occurrence whose next occurrence of its key lies one of the periods on.
    struct PeriodPair {
        std::uint32_t key;
        std::uint32_t position;
        std::uint32_t slot;  // 1 + index of the period
    };

    // Empties the lists and the collectors.
    void prepare(std::span<const std::uint32_t> periods);
    // Offers the touched collectors of the group of `key` and clears them.
    void closeGroup(std::uint32_t key, std::size_t& touchedCount);

    // What the current key group has shown so far at one period.
    struct Collector {
        std::uint32_t pairCount;
        std::uint32_t firstPosition;
        std::uint32_t lastPosition;
    };

    std::vector<CandidateList> lists_;
    std::vector<std::uint32_t> slotOfDistance_;  // key table: 1 + index of period d, 0 when d is no period
    std::vector<Collector> collectors_;
    std::vector<std::uint32_t> touched_;  // periods the current key group has pairs at
    std::vector<PeriodPair> pairs_;       // short keys: in position order, then in key order
    std::vector<PeriodPair> orderedPairs_;
    std::vector<std::uint32_t> keyStarts_;
    std::vector<std::uint64_t> periodBits_;  // bit d set when distance d is a period
};
