#pragma once

#include <string>
#include <string_view>

// Writers of the generated genome. Each writes to `path` + ".partial" and
// renames that file to `path` only once it is complete and closed, so a
// file under the final name is always whole. On failure they return false,
// leave no file under `path`, and put a one-line reason into `error`.

// A headered sequence file: the line ">" + `title`, then `letters` in lines
// of 60 (the last one shorter when the length is not a multiple of 60),
// every line ended by "\n".
bool writeFastaFile(const std::string& path, std::string_view title, std::string_view letters,
                    std::string& error);

// A letter file: `letters` upper-cased, in one run, with no line end.
bool writeLetterFile(const std::string& path, std::string_view letters, std::string& error);
