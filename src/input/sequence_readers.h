#pragma once

#include <cstdint>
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

// Below this size a plain file is read in order on the calling thread: the
// threads would cost more than they save.
inline constexpr std::uint64_t kParallelLoadFrom = std::uint64_t{16} << 20;

// The longest sequence the program takes: positions are 32-bit.
inline constexpr std::uint64_t kMaxSequenceLetters = 4294967295u;

// How a reader may load a plain (uncompressed) file. The result, the
// messages and the status are the same either way; a compressed file is
// always read in order on the calling thread.
struct LoadOptions {
    unsigned threads = 1;  // threads the load may use; 1 reads the file in order on the calling thread
    std::uint64_t parallelFrom = kParallelLoadFrom;  // smallest file size, in bytes, read on several threads
    std::uint64_t maxLetters = kMaxSequenceLetters;  // a longer sequence is refused as too long
    std::string_view shownAs;  // the input as the console names it; "" = its path (kept alive by the caller)
};

// Reads a headered file: the first line is the header (its first 255
// characters are kept), every further line is appended to the sequence
// unchecked; `moreRecords` tells whether a later line began with ">".
// Progress and errors go to `console`.
LoadStatus readHeaderedSequence(const std::string& path, SequenceData& sequence, std::ostream& console,
                                const LoadOptions& options = {});

// Reads a letter file: the sequence is the run of A, C, G, T and N from the
// file's start up to the first other character, which is reported.
LoadStatus readLetterSequence(const std::string& path, SequenceData& sequence, std::ostream& console,
                              const LoadOptions& options = {});

// The same for a soft-masked letter file: a, c, g, t and n belong to the run
// too, kept as they stand.
LoadStatus readSoftMaskedLetterSequence(const std::string& path, SequenceData& sequence, std::ostream& console,
                                        const LoadOptions& options = {});
