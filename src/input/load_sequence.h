#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "input/input_naming.h"
#include "input/sequence_data.h"
#include "input/sequence_readers.h"

// How an input is read: as its name says (see classifyInput, on
// `namingPath`), except that a file the name makes a letter file but whose
// content (after gzip decoding and an optional UTF-8 byte-order mark) begins
// with ">" is a headered file: FASTA whatever its name. An input that cannot
// be opened keeps the kind of its name (its reader then says so).
InputKind inputKindOf(const std::string& path, std::string_view namingPath);

// Loads the sequence of one input of `kind` with its reader: a headered file
// or a letter file (with `softMask`, a, c, g, t and n belong to its
// letters). A multi-record input is split into record files before anything
// is loaded: here it loads nothing and counts as loaded, with an empty
// sequence. Progress and errors go to `console`.
LoadStatus loadSequence(const std::string& path, InputKind kind, bool softMask, SequenceData& sequence,
                        std::ostream& console, const LoadOptions& options);

// When a loaded input holds no sequence letter at all (A, C, G, T, N in
// either case) though its file is not empty, what it holds instead, in a
// few words ("it reads like FASTQ: it begins with \"@\"", ...); "" when it
// holds letters or nothing at all. `sequence` is what loadSequence kept.
std::string whyNoLetters(const std::string& path, InputKind kind, const SequenceData& sequence);
