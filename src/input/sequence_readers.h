#pragma once

#include <ostream>
#include <string>

#include "input/sequence_data.h"

// What became of one attempt to load a sequence file.
enum class LoadStatus {
    Loaded,      // the file was read (possibly stopping at an invalid letter)
    OpenFailed,  // it could not be opened or measured: the sequence stays empty
    ReadFailed,  // reading failed midway: the sequence stays empty
    TooLong,     // more than 4294967295 letters: the sequence stays empty
};

// Reads a headered file: the first line is the header (its first 255
// characters are kept), every further line is appended to the sequence
// unchecked. Progress and errors go to `console`.
LoadStatus readHeaderedSequence(const std::string& path, SequenceData& sequence, std::ostream& console);

// Reads a letter file: the sequence is the run of A, C, G, T and N from the
// file's start up to the first other character, which is reported.
LoadStatus readLetterSequence(const std::string& path, SequenceData& sequence, std::ostream& console);

// The same for a soft-masked letter file: a, c, g, t and n belong to the run
// too, kept as they stand.
LoadStatus readSoftMaskedLetterSequence(const std::string& path, SequenceData& sequence, std::ostream& console);
