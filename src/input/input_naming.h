#pragma once

#include <string>
#include <string_view>

// How an input is treated, by the end of its name.
enum class InputKind {
    Other = 0,           // a letter file
    SingleSequence = 1,  // ".fasta" or ".txt": a headered file
    MultiRecord = 2,     // ".fa": split into one record file per header
};

// Exact, case-sensitive test of the end of the file name (what follows the
// last "/" or "\" of `path`); an extension counts only with at least one
// character of the file name before it. Every part of the program that asks
// what an input is asks this.
InputKind classifyInput(std::string_view path);

// The path without the extension of its file name: up to, not including, the
// last full stop of the file name, unless that is the file name's first
// character (".fa", ".bashrc" have none); the whole path when it has no
// extension. A full stop in a folder's name never counts.
std::string reportBaseName(std::string_view path);

// The name under which an input is classified and its output files are
// named: for an input whose content is compressed, `name` without a final
// ".gz" ("chr1.fasta.gz" goes as "chr1.fasta"); otherwise `name` itself.
// As with the other extensions, ".gz" counts only with at least one
// character before it.
std::string_view nameWithoutCompression(std::string_view name, bool compressedContent);
