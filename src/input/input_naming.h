#pragma once

#include <string>
#include <string_view>

// How an input is treated, by the end of its name.
enum class InputKind {
    Other = 0,           // a letter file
    SingleSequence = 1,  // ".fasta" or ".txt": a headered file
    MultiRecord = 2,     // ".fa": split into one record file per header
};

// Exact, case-sensitive test of the name's end; an extension counts only
// with at least one character before it.
InputKind classifyInput(std::string_view name);

// The path up to, not including, its last full stop (which may lie in a
// folder name); the whole path when it holds none.
std::string reportBaseName(std::string_view path);

// The name under which an input is classified and its output files are
// named: for an input whose content is compressed, `name` without a final
// ".gz" ("chr1.fasta.gz" goes as "chr1.fasta"); otherwise `name` itself.
// As with the other extensions, ".gz" counts only with at least one
// character before it.
std::string_view nameWithoutCompression(std::string_view name, bool compressedContent);
