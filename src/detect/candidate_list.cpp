#include "detect/candidate_list.h"

#include <utility>

bool ranksAhead(const Candidate& a, const Candidate& b) {
    return b.pairCount > a.pairCount || (b.pairCount == a.pairCount && b.firstPosition < a.firstPosition);
}

bool intervalsDisjoint(const Candidate& a, const Candidate& b) {
    return !(a.lastPosition > b.firstPosition && b.lastPosition > a.firstPosition);
}

void offerCandidate(CandidateList& list, std::uint32_t key, std::uint32_t firstPosition, std::uint32_t lastPosition,
                    std::uint32_t pairCount) {
    if (list.count < CandidateList::kMaxCandidates) ++list.count;
    // Carry the new candidate down the list, exchanging it with every slot it
    // ranks ahead of; what falls off the end of a full list is dropped.
    Candidate carried{firstPosition, lastPosition, key, pairCount};
    for (std::uint32_t g = 0; g < list.count; ++g) {
        if (ranksAhead(list.slots[g], carried)) std::swap(carried, list.slots[g]);
    }
}

void filterCandidates(CandidateList& list) {
    if (list.count == 0) return;
    std::uint32_t kept = 1;
    if (list.slots[0].pairCount > 2) {
        for (std::uint32_t g = 1; g < list.count; ++g) {
            bool overlaps = false;
            for (std::uint32_t s = 0; s < kept && !overlaps; ++s)
                overlaps = !intervalsDisjoint(list.slots[s], list.slots[g]);
            if (!overlaps) list.slots[kept++] = list.slots[g];
        }
    }
    // Slots behind the survivors are cleared, so the list holds nothing else.
    for (std::uint32_t g = kept; g < list.count; ++g) list.slots[g] = Candidate{};
    list.count = kept;
}
