#pragma once

// A plain model of how a multi-record FASTA input falls into records, for the
// splitter's fuzz targets to check the real thing against: lines end at LF,
// a CR right before a LF belongs to the line end (any other CR is a
// character), a line beginning with ">" opens a record, and lines before the
// first such line belong to no record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzmodel {

inline void check(bool condition) {
    if (!condition) std::abort();
}

struct Record {
    std::string header;    // the header line without its line end
    std::string contents;  // every line of the record, each followed by CR LF
};

struct SplitModel {
    std::uint64_t skippedLines = 0;
    std::vector<Record> records;
};

inline SplitModel modelSplit(std::string_view input) {
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    for (std::size_t lineFeed; (lineFeed = input.find('\n', begin)) != std::string_view::npos; begin = lineFeed + 1) {
        std::string_view line = input.substr(begin, lineFeed - begin);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    // A last line without a line feed keeps every character, a CR too.
    if (begin < input.size()) lines.push_back(input.substr(begin));

    SplitModel model;
    for (const std::string_view line : lines) {
        if (!line.empty() && line[0] == '>') {
            model.records.push_back({std::string(line), {}});
        } else if (model.records.empty()) {
            ++model.skippedLines;
            continue;
        }
        model.records.back().contents.append(line).append("\r\n");
    }
    return model;
}

inline bool isSafeNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// A record file name (without its folder) that cannot leave its folder.
inline void checkRecordFileName(std::string_view fileName) {
    check(fileName.size() > 6 && fileName.ends_with(".fasta"));
    for (const char c : fileName) check(isSafeNameCharacter(c));
}

}  // namespace fuzzmodel
