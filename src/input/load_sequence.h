#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "input/sequence_data.h"
#include "input/sequence_readers.h"

// Loads the sequence of one input with the reader its kind asks for:
// `namingPath` (the input's name, without the ".gz" of compressed content)
// ending in ".fasta" or ".txt" is a headered file, any other name but ".fa"
// a letter file (with `softMask`, a, c, g, t and n belong to its letters).
// A ".fa" name is split into record files before anything is loaded: here it
// loads nothing and counts as loaded, with an empty sequence. Progress and
// errors go to `console`; `threads` is how many threads loading a plain file
// may use (the sequence is the same for any number).
LoadStatus loadSequence(const std::string& path, std::string_view namingPath, bool softMask, unsigned threads,
                        SequenceData& sequence, std::ostream& console);
