#pragma once

#include <array>
#include <cstdint>

// A key offered as the carrier of repeats of one period: it recurs exactly
// one period later `pairCount` times in the part, the first such occurrence
// at `firstPosition` and the last at `lastPosition` (part positions).
struct Candidate {
    std::uint32_t firstPosition = 0;
    std::uint32_t lastPosition = 0;
    std::uint32_t key = 0;
    std::uint32_t pairCount = 0;

    friend bool operator==(const Candidate&, const Candidate&) = default;
};

// The best keys of one period, best first: slots 0..count-1 are in use.
struct CandidateList {
    static constexpr std::uint32_t kMaxCandidates = 10;

    std::uint32_t count = 0;
    std::array<Candidate, kMaxCandidates + 2> slots{};
};

// True when `b` ranks ahead of `a`: more pairs, or as many pairs and an
// earlier first position.
bool ranksAhead(const Candidate& a, const Candidate& b);

// True unless the stretches [firstPosition, lastPosition] of `a` and `b`
// overlap; stretches that only touch count as disjoint.
bool intervalsDisjoint(const Candidate& a, const Candidate& b);

// Inserts a candidate in rank order. A full list (ten candidates) stays at
// ten: whichever candidate ends up last is dropped.
void offerCandidate(CandidateList& list, std::uint32_t key, std::uint32_t firstPosition, std::uint32_t lastPosition,
                    std::uint32_t pairCount);

// Keeps one key per stretch of the part. When the best candidate has at most
// 2 pairs, it alone stays; otherwise every candidate whose stretch overlaps
// that of a better surviving one is removed. Survivors keep their order and
// the list holds exactly them (an empty list stays empty).
void filterCandidates(CandidateList& list);
