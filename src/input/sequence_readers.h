#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "input/sequence_data.h"
#include "input/sequence_parsers.h"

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

// How a reader may load a file. The result, the messages and the status are
// the same either way. A compressed file is parsed in order on the calling
// thread; while letters are told (onLetters), it is decompressed on a thread
// of its own, a block-compressed one on `threads`.
struct LoadOptions {
    unsigned threads = 1;  // threads the load may use; 1 reads the file in order on the calling thread
    std::uint64_t parallelFrom = kParallelLoadFrom;  // smallest file size, in bytes, read on several threads
    std::uint64_t maxLetters = kMaxSequenceLetters;  // a longer sequence is refused as too long
    std::string_view shownAs{};  // the input as the console names it; "" = its path (kept alive by the caller)
    // When set, the content is read in order and this is called on the
    // loading thread as letters are kept: the first `letters` characters at
    // `text` are final and stay where they are (the text is never moved or
    // replaced afterwards), so that other threads may read them at once.
    // `letters` only grows; what the load finally keeps, or whether it keeps
    // anything, is told by its status and the sequence as usual; a load
    // that fails leaves its text allocated (with length 0) for those readers.
    std::function<void(const char* text, std::uint64_t letters)> onLetters{};
    // When set, the load's lines for standard error (each whole, with its
    // line end) go here instead, for a caller that prints the load's
    // console text later and keeps both in the order they were written.
    std::function<void(std::string_view line)> tell{};
};

// Reads a headered file: the first line is the header (its first 255
// characters are kept), every further line is appended to the sequence
// unchecked; `moreRecords` tells whether a later line began with ">".
// Progress and errors go to `console`.
LoadStatus readHeaderedSequence(const std::string& path, SequenceData& sequence, std::ostream& console,
                                const LoadOptions& options = {});

// Loads a headered sequence from the bytes of its file handed over in order,
// as they are written (the record files of a split), with the very result,
// console text and status that readHeaderedSequence gives once the file is
// written; the text is reserved for `mostLetters` letters, at least as many
// as the bytes will hold, and taken from the system only as letters arrive.
class HeaderedBytesLoader {
public:
    // `mostLetters`: the bytes that can come at most, or kUnknownSize.
    // `options`: the letter limit, how the file is shown and who is told the
    // letters kept (kept alive by the caller).
    HeaderedBytesLoader(std::uint64_t mostLetters, const LoadOptions& options);
    static constexpr std::uint64_t kUnknownSize = ~std::uint64_t{0};
    ~HeaderedBytesLoader();
    HeaderedBytesLoader(const HeaderedBytesLoader&) = delete;
    HeaderedBytesLoader& operator=(const HeaderedBytesLoader&) = delete;

    // False when memory for the text could not be had (at the start, or as
    // the letters of a record of unknown size came): the file is then to be
    // read once written.
    bool ready() const { return parser_.has_value(); }

    // The next bytes of the file; past the letter limit they are not kept.
    void feed(std::string_view bytes);

    // The file `path` is complete: its sequence into `sequence`, and what
    // readHeaderedSequence would print onto `console`. Only when ready().
    LoadStatus finish(const std::string& path, SequenceData& sequence, std::ostream& console);

    // The text, for a file that is not to be finished: letters told may
    // still be read.
    SequenceText releaseText() { return std::move(text_); }

private:
    bool makeRoom(std::size_t bytes);

    const LoadOptions& options_;
    std::uint64_t keepAtMost_;
    SequenceText text_;
    std::uint64_t capacity_ = 0;  // bytes of text_
    bool settled_ = false;        // text_ stays where it is: its letters may be told
    std::optional<HeaderedParser> parser_;
};

// Reads a letter file: the sequence is the run of A, C, G, T and N from the
// file's start up to the first other character, which is reported.
LoadStatus readLetterSequence(const std::string& path, SequenceData& sequence, std::ostream& console,
                              const LoadOptions& options = {});

// The same for a soft-masked letter file: a, c, g, t and n belong to the run
// too, kept as they stand.
LoadStatus readSoftMaskedLetterSequence(const std::string& path, SequenceData& sequence, std::ostream& console,
                                        const LoadOptions& options = {});
