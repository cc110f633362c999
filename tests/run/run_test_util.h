#pragma once

#include <string>

#include "run/analyse_file.h"

namespace runtest {

// The input file at `path`, named by itself and read as its name says.
inline InputFile inputFile(const std::string& path) { return {path, path, path, classifyInput(path), ""}; }

}  // namespace runtest
