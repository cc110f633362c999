#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "detect/candidate_list.h"
#include "detect/key_table.h"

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

private:
    // What the current key group has shown so far at one period.
    struct Collector {
        std::uint32_t pairCount;
        std::uint32_t firstPosition;
        std::uint32_t lastPosition;
    };

    std::vector<CandidateList> lists_;
    std::vector<std::uint32_t> slotOfDistance_;  // 1 + index of period d, 0 when d is no period
    std::vector<Collector> collectors_;
    std::vector<std::uint32_t> touched_;  // periods the current key group has pairs at
};
