#include "input/sequence_readers.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "input/block_source.h"
#include "input/content_loading.h"
#include "input/parallel_loading.h"
#include "input/sequence_parsers.h"
#include "common/file_failure.h"
#include "common/fixed_texts.h"

namespace {

// The line on standard error beside a failure's console message.
void tellFailure(const LoadOptions& options, std::string_view action, std::string_view path,
                 std::string_view reason) {
    if (options.tell) {
        options.tell(fileFailureLine(action, path, reason));
    } else {
        tellFileFailure(action, path, reason);
    }
}

// Opens and measures the file; prints the failure message itself.
bool openInput(BlockSource& source, const std::string& path, const std::string& shown, std::ostream& console,
               const LoadOptions& options) {
    if (source.open(path)) return true;
    console << fixedtext::kErrorOpeningInput << shown;
    tellFailure(options, "open", shown, source.failureReason());
    return false;
}

// Empties `sequence`. Letters told to a listener may still be read by other
// threads: their text stays.
void dropLetters(SequenceData& sequence, const LoadOptions& options) {
    SequenceText told = options.onLetters ? std::move(sequence.text) : nullptr;
    sequence.clear();
    sequence.text = std::move(told);
}

LoadStatus rejectTooLong(const std::string& path, SequenceData& sequence, std::ostream& console,
                         const LoadOptions& options) {
    dropLetters(sequence, options);
    console << fixedtext::kSequenceTooLong << path;
    tellFailure(options, "read", path, "more than 4294967295 letters");
    return LoadStatus::TooLong;
}

// Shared ending of both readers when the letters cannot be kept.
LoadStatus reject(LoadStatus status, const BlockSource& source, const std::string& path,
                  SequenceData& sequence, std::ostream& console, const LoadOptions& options) {
    if (status == LoadStatus::TooLong) return rejectTooLong(path, sequence, console, options);
    dropLetters(sequence, options);
    console << (source.compressed() ? fixedtext::kErrorReadingCompressed : fixedtext::kErrorReadingInput) << path;
    tellFailure(options, "read", path, source.failureReason());
    return status;
}

// What a load left in the text, however it was read.
struct LoadedContent {
    bool read = false;  // false: a read error (or damaged compressed data)
    std::string header;
    std::uint64_t length = 0;
    bool furtherHeader = false;
    bool stoppedAtInvalidLetter = false;
    char invalidLetter = 0;
};

// The threads size the text from the file: only for a file no longer than
// the longest sequence, so that memory stays within that bound.
bool loadsInParallel(const BlockSource& source, const LoadOptions& options) {
    return !source.compressed() && !options.onLetters && options.threads > 1 &&
           source.fileSize() >= options.parallelFrom && source.fileSize() <= options.maxLetters;
}

ContentReader plainFileReader(const BlockSource& source) {
    return [&source](std::uint64_t offset, char* buffer, std::size_t count) {
        return source.readPlainAt(offset, buffer, count);
    };
}

// Loads the file on several threads into `text`; empty when the file
// changed while it was read, to be read again in order.
std::optional<LoadedContent> loadHeaderedOnThreads(const BlockSource& source, unsigned threads,
                                                   SequenceText& text) {
    text = allocateText(source.fileSize() + 1);
    ParallelHeaderedLoad load =
        loadHeaderedInParallel(plainFileReader(source), source.fileSize(), text.get(), {.threads = threads});
    // The regions do not tell where lines begin: a ">" anywhere (rare in a
    // sequence) sends the file to the reader in order, which does.
    if (load.outcome == ParallelLoadOutcome::Changed ||
        (load.outcome == ParallelLoadOutcome::Loaded && std::memchr(text.get(), '>', load.length) != nullptr)) {
        text.reset();
        return std::nullopt;
    }
    return LoadedContent{load.outcome == ParallelLoadOutcome::Loaded, std::move(load.header), load.length};
}

template <LetterSet Letters>
std::optional<LoadedContent> loadLettersOnThreads(const BlockSource& source, unsigned threads,
                                                  SequenceText& text) {
    text = allocateText(source.fileSize() + 10);
    const ParallelLetterLoad load =
        loadLettersInParallel<Letters>(plainFileReader(source), source.fileSize(), text.get(), {.threads = threads});
    if (load.outcome == ParallelLoadOutcome::Changed) {
        text.reset();
        return std::nullopt;
    }
    return LoadedContent{load.outcome == ParallelLoadOutcome::Loaded, "", load.length, false,
                         load.stoppedAtInvalidLetter, load.invalidLetter};
}

LoadedContent loadHeaderedInOrder(BlockSource& source, const LoadOptions& options, SequenceText& text) {
    std::optional<HeaderedParser> parser;
    if (!loadContent(source, 1, options.maxLetters, text, parser, options.onLetters, options.threads)) return {};
    return {true, parser->header(), parser->length(), parser->sawFurtherHeader()};
}

template <LetterSet Letters>
LoadedContent loadLettersInOrder(BlockSource& source, const LoadOptions& options, SequenceText& text) {
    std::optional<BasicLetterParser<Letters>> parser;
    if (!loadContent(source, 10, options.maxLetters, text, parser, options.onLetters, options.threads)) return {};
    return {true, "", parser->length(), false, parser->stoppedAtInvalidLetter(), parser->invalidLetter()};
}

}  // namespace

LoadStatus readHeaderedSequence(const std::string& path, SequenceData& sequence, std::ostream& console,
                                const LoadOptions& options) {
    BlockSource source;
    const std::string shown(options.shownAs.empty() ? std::string_view(path) : options.shownAs);
    if (!openInput(source, path, shown, console, options)) return LoadStatus::OpenFailed;
    console << fixedtext::kReadingFile << shown << fixedtext::kReadingFileEnd;

    std::optional<LoadedContent> content;
    if (loadsInParallel(source, options)) content = loadHeaderedOnThreads(source, options.threads, sequence.text);
    if (!content) content = loadHeaderedInOrder(source, options, sequence.text);
    if (!content->read) return reject(LoadStatus::ReadFailed, source, shown, sequence, console, options);
    if (content->length > options.maxLetters) {
        return reject(LoadStatus::TooLong, source, shown, sequence, console, options);
    }

    sequence.header = std::move(content->header);
    sequence.length = static_cast<std::uint32_t>(content->length);
    sequence.moreRecords = content->furtherHeader;
    sequence.text[sequence.length] = '\0';
    console << fixedtext::kHeaderedFileRead;
    return LoadStatus::Loaded;
}

namespace {

// A record that comes without its size (from a compressed input) starts in
// a text of this size, which doubles as the letters come; past the largest
// one that moves, room for the longest sequence takes them and never moves.
// Thousands of short records, each in such room from its first letter, took
// a large page each (gigabytes), and their search cost less than mapping
// and unmapping the rooms on every processor.
constexpr std::uint64_t kFirstMovedText = std::uint64_t{64} << 10;
constexpr std::uint64_t kLargestMovedText = std::uint64_t{1} << 20;

}  // namespace

HeaderedBytesLoader::HeaderedBytesLoader(std::uint64_t mostLetters, const LoadOptions& options)
    : options_(options), keepAtMost_(options.maxLetters + 1) {
    settled_ = mostLetters != kUnknownSize;
    capacity_ = settled_ ? std::min(mostLetters, keepAtMost_) + 1 : kFirstMovedText;
    text_ = allocateText(capacity_, true);
    if (text_ != nullptr) parser_.emplace(text_.get());
}

HeaderedBytesLoader::~HeaderedBytesLoader() = default;

bool HeaderedBytesLoader::makeRoom(std::size_t bytes) {
    // Each byte keeps at most one character, and the text ends with a mark.
    const std::uint64_t needed = parser_->length() + bytes + 1;
    if (needed <= capacity_) return true;
    const bool settle = needed > kLargestMovedText;
    const std::uint64_t capacity =
        settle ? keepAtMost_ + 1 : std::min(std::max(needed, 2 * capacity_), kLargestMovedText);
    SequenceText larger = allocateText(capacity, true);
    if (larger == nullptr) return false;
    std::memcpy(larger.get(), text_.get(), parser_->length());
    text_ = std::move(larger);
    capacity_ = capacity;
    settled_ = settle;
    parser_->moveTo(text_.get());
    return true;
}

void HeaderedBytesLoader::feed(std::string_view bytes) {
    if (!parser_ || parser_->length() >= keepAtMost_) return;
    if (!settled_ && !makeRoom(bytes.size())) {
        // No memory for the letters beside the split: the file is read once written.
        parser_.reset();
        text_.reset();
        return;
    }
    content_loading::feedBlock(*parser_, bytes.data(), bytes.size(), keepAtMost_);
    // Letters are told only from a text that stays where it is.
    if (settled_ && options_.onLetters) options_.onLetters(text_.get(), parser_->length());
}

LoadStatus HeaderedBytesLoader::finish(const std::string& path, SequenceData& sequence, std::ostream& console) {
    const std::string shown(options_.shownAs.empty() ? std::string_view(path) : options_.shownAs);
    console << fixedtext::kReadingFile << shown << fixedtext::kReadingFileEnd;
    parser_->finish();
    sequence.text = std::move(text_);
    if (parser_->length() > options_.maxLetters) return rejectTooLong(shown, sequence, console, options_);
    sequence.header = parser_->header();
    sequence.length = static_cast<std::uint32_t>(parser_->length());
    sequence.moreRecords = parser_->sawFurtherHeader();
    sequence.text[sequence.length] = '\0';
    console << fixedtext::kHeaderedFileRead;
    return LoadStatus::Loaded;
}

namespace {

template <LetterSet Letters>
LoadStatus readLetters(const std::string& path, SequenceData& sequence, std::ostream& console,
                       const LoadOptions& options) {
    BlockSource source;
    const std::string shown(options.shownAs.empty() ? std::string_view(path) : options.shownAs);
    if (!openInput(source, path, shown, console, options)) return LoadStatus::OpenFailed;
    console << fixedtext::kReadingFile << shown << fixedtext::kReadingFileEnd;

    std::optional<LoadedContent> content;
    if (loadsInParallel(source, options)) content = loadLettersOnThreads<Letters>(source, options.threads, sequence.text);
    if (!content) content = loadLettersInOrder<Letters>(source, options, sequence.text);
    if (!content->read) return reject(LoadStatus::ReadFailed, source, shown, sequence, console, options);
    if (content->length > options.maxLetters) {
        return reject(LoadStatus::TooLong, source, shown, sequence, console, options);
    }

    sequence.length = static_cast<std::uint32_t>(content->length);
    sequence.text[sequence.length] = '\0';
    if (content->stoppedAtInvalidLetter) {
        console << fixedtext::kInvalidLetter << content->invalidLetter << fixedtext::kInvalidLetterEnd;
    }
    console << fixedtext::kLetterFileRead;
    return LoadStatus::Loaded;
}

}  // namespace

LoadStatus readLetterSequence(const std::string& path, SequenceData& sequence, std::ostream& console,
                              const LoadOptions& options) {
    return readLetters<LetterSet::UpperCase>(path, sequence, console, options);
}

LoadStatus readSoftMaskedLetterSequence(const std::string& path, SequenceData& sequence, std::ostream& console,
                                        const LoadOptions& options) {
    return readLetters<LetterSet::SoftMasked>(path, sequence, console, options);
}
