#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "input/sequence_parsers.h"

// Loading the content of a plain file on several threads, with exactly the
// result of feeding it in order to HeaderedParser or BasicLetterParser.
//
// The content is cut into contiguous regions that threads read at their own
// offsets, in blocks, so that memory beyond the text stays a few blocks per
// thread. A headered file is read twice: first each region counts the
// characters it keeps, which places every region in the text; then each
// copies its characters to their place. A letter file is read once, straight
// into the text, each region looking for the first byte that ends the run.

// Reads up to `count` bytes of the content from `offset` on into `buffer`;
// returns how many it got (fewer only where the content ends, 0 at or past
// its end) or -1 on a read error. Called from several threads at once.
using ContentReader = std::function<long long(std::uint64_t offset, char* buffer, std::size_t count)>;

struct ParallelLoadSettings {
    unsigned threads = 1;  // threads at most, the calling one included
    std::size_t regions = 0;  // regions the content is cut into; 0 = one per thread
    std::size_t blockSize = std::size_t{1} << 20;  // bytes a thread reads at once, at least 1
};

enum class ParallelLoadOutcome {
    Loaded,
    ReadFailed,  // a read error where the result needed the bytes
    Changed,     // the content ended before `size`, or read differently the second time:
                 // the file changed while it was read; load it again in order
};

struct ParallelHeaderedLoad {
    ParallelLoadOutcome outcome = ParallelLoadOutcome::Loaded;
    std::string header;       // as HeaderedParser::header()
    std::uint64_t length = 0;  // characters written to the text
};

// Loads a headered file of `size` bytes read through `read` into `text`,
// whose capacity must be at least `size` bytes. Whatever the content read,
// nothing is written beyond `text + size`. Outside Loaded, `header`,
// `length` and the text mean nothing.
ParallelHeaderedLoad loadHeaderedInParallel(const ContentReader& read, std::uint64_t size, char* text,
                                            const ParallelLoadSettings& settings);

struct ParallelLetterLoad {
    ParallelLoadOutcome outcome = ParallelLoadOutcome::Loaded;
    std::uint64_t length = 0;       // the run's letters, at the start of the text
    bool stoppedAtInvalidLetter = false;
    char invalidLetter = 0;          // as BasicLetterParser::invalidLetter()
};

// Loads a letter file of `size` bytes the way BasicLetterParser<Letters>
// does, into `text` of capacity at least `size` bytes (bytes after the run
// may hold more of the file). Blocks that lie wholly after an invalid letter
// found already are not read; a read error there does not matter.
template <LetterSet Letters>
ParallelLetterLoad loadLettersInParallel(const ContentReader& read, std::uint64_t size, char* text,
                                         const ParallelLoadSettings& settings);

extern template ParallelLetterLoad loadLettersInParallel<LetterSet::UpperCase>(
    const ContentReader&, std::uint64_t, char*, const ParallelLoadSettings&);
extern template ParallelLetterLoad loadLettersInParallel<LetterSet::SoftMasked>(
    const ContentReader&, std::uint64_t, char*, const ParallelLoadSettings&);
