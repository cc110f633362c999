#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

// Random letters with N runs, repeats, lower case and bytes that are no
// letters, `length` of them, so that windows, N runs and invalid letters fall
// on every kind of stretch or part border.
inline std::string mapTestSequence(std::mt19937& random, std::uint32_t length) {
    std::string text(length, 'A');
    const char* alphabet = random() % 2 == 0 ? "ACGT" : "AC";
    const std::size_t size = std::char_traits<char>::length(alphabet);
    for (char& c : text) c = alphabet[random() % size];
    for (int repeats = 0; repeats < 5 && length > 0; ++repeats) {
        const std::uint32_t unit = 1 + random() % 12;
        const std::uint32_t at = random() % length;
        for (std::uint32_t i = at + unit; i < length && i < at + 20 * unit; ++i) text[i] = text[i - unit];
    }
    for (int runs = 0; runs < 4 && length > 0; ++runs) {
        const std::uint32_t at = random() % length;
        std::fill_n(text.begin() + at, std::min<std::uint32_t>(length - at, 1 + random() % 9), 'N');
    }
    for (int odd = 0; odd < 6 && length > 0; ++odd) text[random() % length] = "acgtnx-"[random() % 7];
    return text;
}
