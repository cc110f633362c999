#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "common/file_failure.h"

// The file that must never be replaced by an output: the input being read.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool known = false;  // false: nothing to protect

    // The file `path` names (links followed); unknown when it cannot be seen.
    static FileIdentity of(const std::string& path);
};

// An output file, written whole or not at all.
//
// The bytes go to a new temporary file in the folder of the final name
// (created exclusively, never through a link) and only a close without any
// fault moves it over the final name: a run that fails or ends early leaves
// the earlier file of that name as it was, or none, and a reader of the
// earlier file keeps reading what it opened. A link at the final name is
// replaced, never written through.
//
// The program's files are text files with CR LF line ends: `writeText`
// turns each "\n" into the two bytes CR LF, `writeRaw` writes bytes as they
// are. Nothing is reported here; the caller asks and prints its own message
// (or uses openOutput / closeOutput below).
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { abandon(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Starts the file `path`. False when it cannot be created: its folder
    // cannot take a new file, the name is a folder or a file this user may
    // not write, or it is `keepIntact` (the input); later writes are then
    // dropped and `error` says why.
    bool open(const std::string& path, const FileIdentity& keepIntact = {});
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    void writeRaw(std::string_view bytes);
    void writeText(std::string_view text);
    void writeChar(char c) {
        if (fd_ < 0) return;
        if (used_ == capacity_) drain();
        buffer_[used_++] = c;
    }

    // Ends the file: everything buffered is written, and the file takes the
    // final name. False when anything since `open` did not reach the file
    // (the final name is then left as it was). Closing a file that is not
    // open is true unless an open or write failed. The same as
    // finishWriting, then publish.
    bool close();

    // The first half of close: everything buffered is written and the file
    // closed, still under its temporary name, which no reader sees (the
    // buffer goes back for the thread's next file). False when anything did
    // not reach the file: the temporary is then removed.
    bool finishWriting();
    // The second half: the finished file takes its final name. False when
    // it cannot (the temporary is then removed); true for a file that is
    // not waiting for its name unless an open or write failed.
    bool publish();
    // Finished and waiting for publish.
    bool awaitsPublishing() const { return fd_ < 0 && !temporaryPath_.empty(); }

    // Drops the file, also one that awaits publishing: the final name is
    // left as it was.
    void abandon();

    // True once a write failed (the file is incomplete).
    bool writeFailed() const { return writeFailed_; }

    // Why the file could not be created or written, in words ("" when
    // nothing failed).
    std::string_view reason() const;

private:
    // The buffer starts small and doubles at each drain up to its largest
    // size: most files (a record's report, a small record) are written in
    // one go from a few kilobytes, and a fresh megabyte for each of them
    // costs more than writing it (thousands of files in a multi-record run).
    static constexpr std::size_t kFirstBufferSize = std::size_t{64} << 10;
    static constexpr std::size_t kLargestBufferSize = std::size_t{1} << 20;
    void drain();
    void writeAll(const char* data, std::size_t size);
    void releaseBuffer();
    void fail(int error);
    void removeTemporary();

    int fd_ = -1;
    std::string path_;
    std::string temporaryPath_;
    int temporarySlot_ = -1;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;  // bytes of buffer_
    std::size_t used_ = 0;
    bool writeFailed_ = false;
    int error_ = 0;
    bool isInput_ = false;  // refused: the final name is the input file
};

// Opens `file` at `path`. When it cannot be created, says so on `console`
// ("\nError opening output file: " + path) and with its reason on standard
// error (told to `tell`), and returns false.
bool openOutput(OutputFile& file, const std::string& path, std::ostream& console,
                const FileIdentity& keepIntact = {}, Teller tell = {});

// Closes `file`. When anything written to it did not reach the file, says so
// on `console` ("\nError writing file: " + path) and with its reason on
// standard error (told to `tell`), and returns false. A file that is not
// open closes without a word.
bool closeOutput(OutputFile& file, std::ostream& console, Teller tell = {});

// Text formatted for a file is handed over in blocks of about this size, so
// that a part's report is never held whole in memory.
inline constexpr std::size_t kWriteBlockSize = std::size_t{1} << 20;

// Formats `count` items with `appendItem(pending, index)` into `pending`
// (which may hold text already) and hands the bytes to `file` as they are
// (writeRaw) each time a block is full; what is left stays in `pending`.
template <typename AppendItem>
void writeItemsInBlocks(OutputFile& file, std::string& pending, std::uint32_t count, AppendItem appendItem) {
    for (std::uint32_t i = 0; i < count; ++i) {
        appendItem(pending, i);
        if (pending.size() >= kWriteBlockSize) {
            file.writeRaw(pending);
            pending.clear();
        }
    }
}
