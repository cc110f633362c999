#include "input/sequence_readers.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "input/block_source.h"
#include "input/content_loading.h"
#include "input/parallel_loading.h"
#include "input/sequence_parsers.h"
#include "common/file_failure.h"
#include "common/fixed_texts.h"

namespace {

// Opens and measures the file; prints the failure message itself.
bool openInput(BlockSource& source, const std::string& path, const std::string& shown, std::ostream& console) {
    if (source.open(path)) return true;
    console << fixedtext::kErrorOpeningInput << shown;
    tellFileFailure("open", shown, source.failureReason());
    return false;
}

// Shared ending of both readers when the letters cannot be kept.
LoadStatus reject(LoadStatus status, const BlockSource& source, const std::string& path,
                  SequenceData& sequence, std::ostream& console) {
    sequence.clear();
    if (status == LoadStatus::TooLong) {
        console << fixedtext::kSequenceTooLong << path;
        tellFileFailure("read", path, "more than 4294967295 letters");
        return status;
    }
    console << (source.compressed() ? fixedtext::kErrorReadingCompressed : fixedtext::kErrorReadingInput) << path;
    tellFileFailure("read", path, source.failureReason());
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
    return !source.compressed() && options.threads > 1 && source.fileSize() >= options.parallelFrom &&
           source.fileSize() <= options.maxLetters;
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

LoadedContent loadHeaderedInOrder(BlockSource& source, std::uint64_t maxLetters, SequenceText& text) {
    std::optional<HeaderedParser> parser;
    if (!loadContent(source, 1, maxLetters, text, parser)) return {};
    return {true, parser->header(), parser->length(), parser->sawFurtherHeader()};
}

template <LetterSet Letters>
LoadedContent loadLettersInOrder(BlockSource& source, std::uint64_t maxLetters, SequenceText& text) {
    std::optional<BasicLetterParser<Letters>> parser;
    if (!loadContent(source, 10, maxLetters, text, parser)) return {};
    return {true, "", parser->length(), false, parser->stoppedAtInvalidLetter(), parser->invalidLetter()};
}

}  // namespace

LoadStatus readHeaderedSequence(const std::string& path, SequenceData& sequence, std::ostream& console,
                                const LoadOptions& options) {
    BlockSource source;
    const std::string shown(options.shownAs.empty() ? std::string_view(path) : options.shownAs);
    if (!openInput(source, path, shown, console)) return LoadStatus::OpenFailed;
    console << fixedtext::kReadingFile << shown << fixedtext::kReadingFileEnd;

    std::optional<LoadedContent> content;
    if (loadsInParallel(source, options)) content = loadHeaderedOnThreads(source, options.threads, sequence.text);
    if (!content) content = loadHeaderedInOrder(source, options.maxLetters, sequence.text);
    if (!content->read) return reject(LoadStatus::ReadFailed, source, shown, sequence, console);
    if (content->length > options.maxLetters) return reject(LoadStatus::TooLong, source, shown, sequence, console);

    sequence.header = std::move(content->header);
    sequence.length = static_cast<std::uint32_t>(content->length);
    sequence.moreRecords = content->furtherHeader;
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
    if (!openInput(source, path, shown, console)) return LoadStatus::OpenFailed;
    console << fixedtext::kReadingFile << shown << fixedtext::kReadingFileEnd;

    std::optional<LoadedContent> content;
    if (loadsInParallel(source, options)) content = loadLettersOnThreads<Letters>(source, options.threads, sequence.text);
    if (!content) content = loadLettersInOrder<Letters>(source, options.maxLetters, sequence.text);
    if (!content->read) return reject(LoadStatus::ReadFailed, source, shown, sequence, console);
    if (content->length > options.maxLetters) return reject(LoadStatus::TooLong, source, shown, sequence, console);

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
