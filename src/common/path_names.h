#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Paths as the command line gives them: both "/" and "\" separate folders.

// True for "/" and "\".
constexpr bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

// The index of the last separator of `path`, or npos when it has none.
inline std::size_t lastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

// What follows the last separator: the whole path when it has none.
inline std::string_view fileNameOf(std::string_view path) {
    const std::size_t separator = lastSeparator(path);
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The folder part of a path as the command line's input is split: up to and
// including its last separator, searched from the second-to-last character
// (a trailing separator does not split); "" when there is none.
inline std::string_view folderOf(std::string_view path) {
    for (std::size_t i = path.size() < 2 ? 0 : path.size() - 1; i-- > 0;) {
        if (isPathSeparator(path[i])) return path.substr(0, i + 1);
    }
    return {};
}

// `folder` as a prefix for the names in it: "" stays "", a separator is
// added when it has none at its end.
inline std::string folderPrefix(std::string_view folder) {
    std::string prefix(folder);
    if (!prefix.empty() && !isPathSeparator(prefix.back())) prefix += '/';
    return prefix;
}
