#include "input/fasta_split.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "input/fasta_record_scanner.h"
#include "input/block_source.h"
#include "common/output_file.h"
#include "input/read_ahead.h"
#include "input/record_naming.h"
#include "input/record_output.h"
#include "common/file_failure.h"
#include "common/fixed_texts.h"

namespace {

constexpr std::size_t kBlockSize = std::size_t{4} << 20;

// Writes each record the scanner finds to its own file, one file open at a
// time, and records in `split` where each went and whether it got there.
class RecordFileWriter {
public:
    // `input`: the file being split, which no record file may replace.
    RecordFileWriter(FastaSplit& split, FileIdentity input, std::ostream& console, Teller tell,
                     SplitListener* listener, std::uint64_t inputSize, bool compressed)
        : split_(split), console_(console), tell_(tell), input_(input), listener_(listener), inputSize_(inputSize),
          compressed_(compressed), output_(staging_) {}

    // The input's bytes read so far.
    void consumed(std::uint64_t bytes) { consumed_ += bytes; }

    void skippedLines(std::uint64_t count) {
        console_ << fixedtext::kSkippedLines << count;
    }

    void startRecord(std::string_view headerLine) {
        closeCurrent();
        const std::size_t recordNumber = split_.names.size() + 1;
        std::string path = registry_.claim(recordPathFromHeader(split_, headerLine, recordNumber), recordNumber);
        split_.names.push_back(path);
        split_.written.push_back(false);
        const std::size_t index = split_.names.size() - 1;
        if (listener_ != nullptr) listener_->recordFound(index, path);
        if (!openOutput(file_, path, console_, input_, tell_)) {
            split_.failed = true;
            if (listener_ != nullptr) listener_->recordEnded(index, false);
            return;
        }
        // The record's letters come from what is left of the input.
        RecordBytes* const bytes =
            listener_ != nullptr ? listener_->recordBegun(index, compressed_ ? 0 : inputSize_ - consumed_) : nullptr;
        output_.begin(&file_, bytes);
    }

    void write(std::string_view bytes) { output_.write(bytes); }

    // Ends the current record; it counts as written only when its file was
    // flushed and closed without a fault.
    void closeCurrent() {
        if (!file_.isOpen()) return;
        output_.flush();
        RecordBytes* const bytes = output_.listener();
        output_.drop();
        const bool written = closeOutput(file_, console_, tell_);
        split_.written.back() = written;
        if (!written) split_.failed = true;
        if (bytes != nullptr) bytes->end(written);
        if (listener_ != nullptr) listener_->recordEnded(split_.names.size() - 1, written);
    }

    // The input broke off: the current record is incomplete, and its file
    // is dropped, as it would pass for a whole record.
    void abandonCurrent() {
        if (!file_.isOpen()) return;
        RecordBytes* const bytes = output_.listener();
        output_.drop();
        file_.abandon();
        if (bytes != nullptr) bytes->end(false);
        if (listener_ != nullptr) listener_->recordEnded(split_.names.size() - 1, false);
    }

private:
    FastaSplit& split_;
    std::ostream& console_;
    Teller tell_;
    FileIdentity input_;
    SplitListener* listener_;
    std::uint64_t inputSize_;
    bool compressed_;
    std::uint64_t consumed_ = 0;
    RecordPathRegistry registry_;
    OutputFile file_;
    std::string staging_;
    RecordOutput output_;
};

}  // namespace

std::string FastaSplit::recordPath(std::size_t index) const {
    if (index >= count) return "invalid num of file";
    return names[index];
}

std::string recordPathFromHeader(const FastaSplit& split, std::string_view headerLine, std::size_t recordNumber) {
    return split.directory + safeIdentifier(headerIdentifier(headerLine), recordNumber);
}

FastaSplit splitFastaFile(const std::string& path, const std::string& directory, std::ostream& console,
                          const std::string& shownAs, SplitListener* listener, unsigned threads, Teller tell) {
    const std::string& shown = shownAs.empty() ? path : shownAs;
    FastaSplit split;
    split.directory = directory;

    BlockSource source;
    if (!source.open(path)) {
        console << fixedtext::kSplitOpenFailed << fixedtext::kSplitting << fixedtext::kSplitEnd;
        tellFileFailure("open", shown, source.failureReason(), tell);
        split.failed = true;
        return split;
    }
    console << fixedtext::kCheckingFileSize << fixedtext::kSplitting;

    RecordFileWriter writer(split, FileIdentity::of(path), console, tell, listener, source.fileSize(),
                            source.compressed());
    FastaRecordScanner<RecordFileWriter> scanner(writer);
    // No larger than a plain file: a small file costs a small block.
    const std::size_t blockSize =
        source.compressed() ? kBlockSize
                            : static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, source.fileSize() + 1));
    // Compressed content is decompressed a few blocks ahead on a thread of
    // its own while this one writes and hands on the records.
    std::optional<ReadAhead> ahead;
    std::unique_ptr<char[]> block;
    if (source.compressed() && threads > 1) {
        ahead.emplace(source, blockSize);
    } else {
        block.reset(new char[blockSize]);
    }
    for (;;) {
        const char* data = block.get();
        const long long got = ahead ? ahead->next(data) : source.read(block.get(), blockSize);
        if (got < 0) {
            if (source.compressed()) {
                // Decompressed data is proven sound only by the check at the
                // end of its member, which it failed or never reached: the
                // records already complete stay on disk, but none of them is
                // offered for analysis.
                writer.abandonCurrent();
                split.written.assign(split.written.size(), false);
                console << fixedtext::kErrorReadingCompressed << shown;
            } else {
                writer.abandonCurrent();
                console << fixedtext::kErrorReadingInput << shown;
            }
            tellFileFailure("read", shown, source.failureReason(), tell);
            split.failed = true;
            break;
        }
        if (got == 0) {
            scanner.finish();
            writer.closeCurrent();
            break;
        }
        // Counted once the scanner is done with the block: a record that
        // begins in it takes its letters from this block on.
        scanner.feed(data, static_cast<std::size_t>(got));
        writer.consumed(static_cast<std::uint64_t>(got));
    }
    split.count = split.names.size();
    console << fixedtext::kSplitEnd;
    return split;
}
