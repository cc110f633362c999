#pragma once

#include <cstdint>

// Repeats with at least this copy identity (80.0%) are counted apart in
// the summary of a run.
inline constexpr std::uint16_t kAlikeIdentityTenths = 800;

// What the search of a whole sequence found, for its summary.
struct SearchCounts {
    std::uint64_t repeats = 0;
    std::uint64_t alike = 0;  // repeats whose copy identity is kAlikeIdentityTenths or more
    std::uint64_t lowerCaseInvalid = 0;  // lower-case letters among the invalid ones
};
