#pragma once

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "detect/key_table.h"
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

// The entries of a key table, in its order.
inline std::vector<KeyEntry> entriesOf(const KeyTable& table) {
    const auto items = table.items();
    return {items.begin(), items.end()};
}

inline std::string upper(std::string letters) {
    for (char& c : letters) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return letters;
}

// Letters with planted repeats and N runs, of which stretches are in lower
// case, as a soft-masked genome has its repeats.
inline std::string softMaskedLetters(std::mt19937& random, std::uint32_t length) {
    std::string letters(length, 'A');
    for (char& c : letters) c = "ACGT"[random() % 4];
    for (int repeats = 0; repeats < 8; ++repeats) {
        const std::uint32_t unit = 1 + random() % 24;
        const std::uint32_t at = random() % length;
        const std::uint32_t end = std::min<std::uint32_t>(length, at + unit * (3 + random() % 20));
        for (std::uint32_t i = at + unit; i < end; ++i) letters[i] = letters[i - unit];
    }
    for (int runs = 0; runs < 3; ++runs) {
        const std::uint32_t at = random() % length;
        std::fill_n(letters.begin() + at, std::min<std::uint32_t>(length - at, 1 + random() % 10), 'N');
    }
    for (int masked = 0; masked < 12; ++masked) {
        const std::uint32_t at = random() % length;
        const std::uint32_t end = std::min<std::uint32_t>(length, at + 1 + random() % 200);
        for (std::uint32_t i = at; i < end; ++i)
            letters[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(letters[i])));
    }
    return letters;
}

}  // namespace detecttest
