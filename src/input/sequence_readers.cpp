#include "input/sequence_readers.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "input/block_source.h"
#include "input/content_loading.h"
#include "input/sequence_parsers.h"

namespace {

constexpr std::uint64_t kMaxLength = std::numeric_limits<std::uint32_t>::max();

// Opens and measures the file; prints the failure message itself.
bool openInput(BlockSource& source, const std::string& path, std::ostream& console) {
    if (source.open(path)) return true;
    console << "\nError opening input file: " << path;
    return false;
}

// Shared ending of both readers when the letters cannot be kept.
LoadStatus reject(LoadStatus status, const BlockSource& source, const std::string& path,
                  SequenceData& sequence, std::ostream& console) {
    sequence.clear();
    if (status == LoadStatus::TooLong) console << "\nError: sequence too long: " << path;
    else if (source.compressed()) console << "\nError reading compressed file: " << path;
    else console << "\nError reading input file: " << path;
    return status;
}

}  // namespace

LoadStatus readHeaderedSequence(const std::string& path, SequenceData& sequence, std::ostream& console) {
    BlockSource source;
    if (!openInput(source, path, console)) return LoadStatus::OpenFailed;
    console << "\nReading file (" << path << ")...";

    std::optional<HeaderedParser> parser;
    if (!loadContent(source, 1, sequence.text, parser)) {
        return reject(LoadStatus::ReadFailed, source, path, sequence, console);
    }
    if (parser->length() > kMaxLength) return reject(LoadStatus::TooLong, source, path, sequence, console);

    sequence.header = parser->header();
    sequence.length = static_cast<std::uint32_t>(parser->length());
    sequence.text[sequence.length] = '\0';
    console << "End";
    return LoadStatus::Loaded;
}

namespace {

template <typename Parser>
LoadStatus readLetters(const std::string& path, SequenceData& sequence, std::ostream& console) {
    BlockSource source;
    if (!openInput(source, path, console)) return LoadStatus::OpenFailed;
    console << "\nReading file (" << path << ")...";

    std::optional<Parser> parser;
    if (!loadContent(source, 10, sequence.text, parser)) {
        return reject(LoadStatus::ReadFailed, source, path, sequence, console);
    }
    if (parser->length() > kMaxLength) return reject(LoadStatus::TooLong, source, path, sequence, console);

    sequence.length = static_cast<std::uint32_t>(parser->length());
    sequence.text[sequence.length] = '\0';
    if (parser->stoppedAtInvalidLetter()) {
        console << "\n\tInvalid letter (in: data string)" << parser->invalidLetter() << "!";
    }
    console << ". End";
    return LoadStatus::Loaded;
}

}  // namespace

LoadStatus readLetterSequence(const std::string& path, SequenceData& sequence, std::ostream& console) {
    return readLetters<LetterParser>(path, sequence, console);
}

LoadStatus readSoftMaskedLetterSequence(const std::string& path, SequenceData& sequence, std::ostream& console) {
    return readLetters<SoftMaskedLetterParser>(path, sequence, console);
}
