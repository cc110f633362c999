#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

// A file written through a large buffer, with every failure remembered.
//
// The program's files are text files with CR LF line ends: `writeText`
// turns each "\n" into the two bytes CR LF, `writeRaw` writes bytes as they
// are. Nothing is reported here; the caller asks `openFailed`/`close` and
// prints its own message (or uses openOutput / closeOutput below).
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the file, or empties it if it exists. False when it cannot be
    // created; later writes are then dropped.
    bool open(const std::string& path);

    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

    void writeRaw(std::string_view bytes);
    void writeText(std::string_view text);
    void writeChar(char c) {
        if (file_ == nullptr) return;
        if (used_ == kBufferSize) drain();
        buffer_[used_++] = c;
    }

    // Pushes everything buffered to the operating system. False once any
    // write to this file has failed.
    bool flush();

    // Flushes and closes. False when anything written since `open` did not
    // reach the file completely. Closing a file that is not open is true.
    bool close();

    // True once a write or flush failed (the file is incomplete).
    bool writeFailed() const { return writeFailed_; }

private:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

    void drain();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    bool writeFailed_ = false;
};

// Opens `file` at `path`. When it cannot be created, says so on `console`
// ("\nError opening output file: " + path) and returns false.
bool openOutput(OutputFile& file, const std::string& path, std::ostream& console);

// Closes `file`. When anything written to it did not reach the file, says so
// on `console` ("\nError writing file: " + path) and returns false. A file
// that is not open closes without a word.
bool closeOutput(OutputFile& file, std::ostream& console);

// Text formatted for a file is handed over in blocks of about this size, so
// that a part's report is never held whole in memory.
inline constexpr std::size_t kWriteBlockSize = std::size_t{1} << 20;

// Formats `count` items with `appendItem(pending, index)` into `pending`
// (which may hold text already) and hands the bytes to `file` as they are
// (writeRaw) each time a block is full; what is left stays in `pending`.
template <typename AppendItem>
void writeItemsInBlocks(OutputFile& file, std::string& pending, std::uint32_t count, AppendItem appendItem) {
    if (pending.capacity() < kWriteBlockSize) pending.reserve(kWriteBlockSize + kWriteBlockSize / 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        appendItem(pending, i);
        if (pending.size() >= kWriteBlockSize) {
            file.writeRaw(pending);
            pending.clear();
        }
    }
}
