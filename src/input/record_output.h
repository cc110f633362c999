#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/output_file.h"
#include "input/fasta_split.h"

// The bytes of one record file on their way out: gathered from the
// scanner's many small pieces (a line and its line end) into blocks of
// about a megabyte, each written to the file as it is and handed to the
// record's listener, so that neither sees a call per line.
class RecordOutput {
public:
    // `staging`: memory for the block, kept by the caller from record to
    // record (emptied here).
    explicit RecordOutput(std::string& staging) : staging_(staging) {
        staging_.clear();
        // The most a block holds, once: grown by doubling, each larger copy
        // would take fresh pages (a fault each) for every writer.
        staging_.reserve(kMostStaged);
    }

    // Bytes go to `file` (when open) and to `listener` (when not null).
    void begin(OutputFile* file, RecordBytes* listener) {
        file_ = file;
        listener_ = listener;
        staging_.clear();
    }

    // The next bytes of the record file.
    void write(std::string_view bytes) {
        if (file_ == nullptr) return;
        if (bytes.size() >= kBlock / 2) {
            // A long line goes out as it is, without a copy.
            flush();
            pass(bytes);
            return;
        }
        staging_ += bytes;
        if (staging_.size() >= kBlock) flush();
    }

    // Everything gathered goes out.
    void flush() {
        if (staging_.empty()) return;
        pass(staging_);
        staging_.clear();
    }

    // Nothing gathered goes out any more, nor anything written later.
    void drop() {
        staging_.clear();
        file_ = nullptr;
        listener_ = nullptr;
    }

    RecordBytes* listener() const { return listener_; }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    // A block is passed on once it holds kBlock bytes; a piece of half that
    // or more is passed on as it is.
    static constexpr std::size_t kMostStaged = kBlock + kBlock / 2;

    void pass(std::string_view bytes) {
        file_->writeRaw(bytes);
        if (listener_ != nullptr) listener_->bytes(bytes);
    }

    std::string& staging_;
    OutputFile* file_ = nullptr;
    RecordBytes* listener_ = nullptr;
};
