#pragma once

#include <cstddef>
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
