/*
 * Writes a string of genome letters to disk in one of two layouts: FASTA with a header and
 * 60-letter lines, or one upper-cased run. Both public writers give writeWhole a lambda that
 * appends chunk `index` to a buffer. writeWhole writes the chunks in turn to `path`.partial,
 * closes that file and renames it to `path`. On any failure it removes the partial file, so memory
 * use stays near one chunk whatever the genome size.
 */
#include "genome_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::size_t kLineLength = 60;
// A multiple of kLineLength, so every chunk ends on a line boundary and no FASTA line is split
// between two chunks.
constexpr std::size_t kChunkLetters = kLineLength * 16384;  // about 1 MB per write

// Writes what `fill` puts into a buffer, chunk by chunk, to a partial file
// and renames it. `fill(buffer, index)` appends chunk `index` and returns
// false when there is none left.
template <typename Fill>
bool writeWhole(const std::string& path, Fill fill, std::string& error) {
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + partial + ": " + std::strerror(errno);
        return false;
    }
    std::string buffer;
    bool written = true;
    // The loop ends either when `fill` returns false, with `written` still true, or after a short
    // write sets it false.
    for (std::size_t index = 0; written; ++index) {
        buffer.clear();
        if (!fill(buffer, index)) break;
        written = std::fwrite(buffer.data(), 1, buffer.size(), file) == buffer.size();
    }
    // The close result is checked too, since buffered data may only fail to reach the file when it
    // is flushed at close.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + partial + " completely";
        std::remove(partial.c_str());
        return false;
    }
    std::error_code renameError;
    // The error_code overload reports a failed rename through `error` instead of throwing.
    std::filesystem::rename(partial, path, renameError);
    if (renameError) {
        error = "cannot rename " + partial + " to " + path + ": " + renameError.message();
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

char upper(char letter) {
    return (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - ('a' - 'A')) : letter;
}

}  // namespace

bool writeFastaFile(const std::string& path, std::string_view title, std::string_view letters,
                    std::string& error) {
    return writeWhole(
        path,
        [&](std::string& buffer, std::size_t index) {
            if (index == 0) {
                buffer.append(">").append(title).append("\n");
            }
            const std::size_t from = index * kChunkLetters;
            // With no letters the first chunk still returns true, so the header alone is written.
            // For 135 letters, chunk 0 holds the header and three lines; chunk 1 starts at 983040,
            // past the end, and stops.
            if (from >= letters.size()) return index == 0;
            const std::size_t to = std::min(letters.size(), from + kChunkLetters);
            for (std::size_t line = from; line < to; line += kLineLength) {
                // `to - line` shortens only the genome's last line, e.g. 15 letters for a length
                // of 135.
                buffer.append(letters.substr(line, std::min(kLineLength, to - line))).push_back('\n');
            }
            return true;
        },
        error);
}

bool writeLetterFile(const std::string& path, std::string_view letters, std::string& error) {
    return writeWhole(
        path,
        [&](std::string& buffer, std::size_t index) {
            const std::size_t from = index * kChunkLetters;
            // Empty letters write nothing, yet an empty file is still created and renamed into
            // place.
            if (from >= letters.size()) return false;
            const std::size_t to = std::min(letters.size(), from + kChunkLetters);
            buffer.resize(to - from);
            for (std::size_t i = from; i < to; ++i) buffer[i - from] = upper(letters[i]);
            return true;
        },
        error);
}
