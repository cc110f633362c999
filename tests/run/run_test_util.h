#pragma once

#include <string>

#include "run/analyse_file.h"
#include "run/record_pool.h"

namespace runtest {

// The input file at `path`, named by itself and read as its name says.
inline InputFile inputFile(const std::string& path) { return {path, path, path, classifyInput(path), ""}; }

// A searched part as text: its messages, then every repeat's copies.
inline std::string repeatsOf(const SearchedPart& part) {
    std::string text = part.messages;
    for (std::uint32_t i = 0; i < part.list.count(); ++i) {
        for (const RepeatCopy copy : part.list.record(i))
            text += " " + std::to_string(copy.start) + "+" + std::to_string(copy.length);
        text += ";";
    }
    return text;
}

}  // namespace runtest
