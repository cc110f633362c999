#pragma once

#include <utility>
#include <vector>

#include "detect/repeat_list.h"

namespace detecttest {

// A record as (start, length) pairs, a list as its records in order.
using Copies = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

inline std::vector<Copies> recordsOf(const RepeatList& list) {
    std::vector<Copies> records;
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        Copies copies;
        for (const RepeatCopy& copy : list.record(i)) copies.emplace_back(copy.start, copy.length);
        records.push_back(copies);
    }
    return records;
}

}  // namespace detecttest
