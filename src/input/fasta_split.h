#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_failure.h"

// The record files a multi-record FASTA input was split into.
struct FastaSplit {
    std::size_t count = 0;           // header lines of the input: one record each
    std::vector<std::string> names;  // entry k: the path of record file k
    std::vector<bool> written;       // entry k: record file k was created and completely written
    std::string directory;           // where the record files lie ("" = the current folder)
    bool failed = false;             // the input could not be read, or a record file not written

    // The path of record file `index` for 0 <= index < count, otherwise
    // "invalid num of file".
    std::string recordPath(std::size_t index) const;

    // True when record file `index` holds its record completely; a record
    // whose file could not be created or written, or any record of a
    // compressed input that failed its checks, is not to be analysed.
    bool recordWritten(std::size_t index) const { return index < count && written[index]; }
};

// `split.directory` + the file name stem of record `recordNumber` (counted
// from 1) with the header line `headerLine` (leading ">" included, no line
// end), without the ending ".fasta" and before any suffix that makes it
// distinct (see record_naming.h).
std::string recordPathFromHeader(const FastaSplit& split, std::string_view headerLine, std::size_t recordNumber);

// Takes the bytes of one record file as the split writes them, from one
// thread at a time (the records of a parallel split come on several threads
// at once, each record on one).
class RecordBytes {
public:
    virtual ~RecordBytes() = default;
    // The next bytes of the file, in order, its header line first, in
    // pieces of up to about a megabyte.
    virtual void bytes(std::string_view bytes) = 0;
    // No more bytes come: `complete` when they were the whole record and its
    // file was written, though not yet under its final name (see
    // SplitListener::recordEnded).
    virtual void end(bool complete) = 0;
};

// Told of each record file as the split writes it, so that its sequence can
// be read from the very bytes written (see HeaderedBytesLoader).
class SplitListener {
public:
    virtual ~SplitListener() = default;
    // In record order: record `index` was found, its file is to be `path`.
    // Told of every record, also of one whose file cannot be made.
    virtual void recordFound(std::size_t index, const std::string& path) = 0;
    // Its file was created and its bytes follow, told to what this returns
    // (null: no one wants them). `mostBytes`: the bytes that can still come
    // at most (0: not known, for a compressed input).
    virtual RecordBytes* recordBegun(std::size_t index, std::uint64_t mostBytes) = 0;
    // In record order, once its bytes are told: its file is completely
    // written under its final name (`written`), or it is not (also for a
    // record that was never begun). For a compressed input the end of the
    // split may still find the data damaged, and then no record counts as
    // written (see FastaSplit::recordWritten); the verdicts of a plain
    // input's split are final.
    virtual void recordEnded(std::size_t index, bool written) = 0;
    // After the last recordEnded of a parallel split: no record follows.
    virtual void splitEnded() {}
};

// Splits the file `path` into one file per record, written to `directory`
// (the input's folder, "" for the current one) as the record's identifier +
// ".fasta", with CR LF after every line. Progress and every failure are
// printed to `console`; the split goes on past a record file that cannot be
// written. The input is read once, in large blocks (a compressed one
// decompressed on a thread of its own, a few blocks ahead, with `threads`
// above 1). `shownAs` names the input in messages ("" = its path).
// `listener`, when given, is told every record file. The lines for
// standard error beside the failures go to `tell`.
FastaSplit splitFastaFile(const std::string& path, const std::string& directory, std::ostream& console,
                          const std::string& shownAs = "", SplitListener* listener = nullptr,
                          unsigned threads = 1, Teller tell = {});
