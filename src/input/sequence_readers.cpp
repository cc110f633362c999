#include "input/sequence_readers.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

#include "input/file_source.h"
#include "input/sequence_parsers.h"

namespace {

constexpr std::size_t kBlockSize = std::size_t{4} << 20;
constexpr std::uint64_t kMaxLength = std::numeric_limits<std::uint32_t>::max();

// Opens and measures the file; prints the failure message itself.
bool openInput(FileSource& source, const std::string& path, std::ostream& console) {
    if (source.open(path)) return true;
    console << "\nError opening input file: " << path;
    return false;
}

// Allocates the text once from the measured size, without touching its
// pages (they are written exactly once by the parser).
std::unique_ptr<char[]> allocateText(std::uint64_t capacity) {
    if (capacity > std::numeric_limits<std::size_t>::max()) throw std::bad_alloc();
    return std::unique_ptr<char[]>(new char[static_cast<std::size_t>(capacity)]);
}

// Feeds the whole file to `parser` in large blocks; false on a read error.
// The parser's feed may return false to say it needs no more input.
template <typename Parser>
bool pump(FileSource& source, Parser& parser) {
    const auto block = std::make_unique<char[]>(kBlockSize);
    for (;;) {
        const long long got = source.read(block.get(), kBlockSize);
        if (got < 0) return false;
        if (got == 0) return true;
        if constexpr (std::is_same_v<decltype(parser.feed(block.get(), 0)), bool>) {
            if (!parser.feed(block.get(), static_cast<std::size_t>(got))) return true;
        } else {
            parser.feed(block.get(), static_cast<std::size_t>(got));
        }
    }
}

// Shared ending of both readers when the letters cannot be kept.
LoadStatus reject(LoadStatus status, const std::string& path, SequenceData& sequence,
                  std::ostream& console) {
    sequence.clear();
    if (status == LoadStatus::TooLong) console << "\nError: sequence too long: " << path;
    else console << "\nError reading input file: " << path;
    return status;
}

}  // namespace

LoadStatus readHeaderedSequence(const std::string& path, SequenceData& sequence, std::ostream& console) {
    FileSource source;
    if (!openInput(source, path, console)) return LoadStatus::OpenFailed;
    console << "\nReading file (" << path << ")...";

    sequence.text = allocateText(source.size() + 1);
    HeaderedParser parser(sequence.text.get());
    const bool readAll = pump(source, parser);
    parser.finish();
    if (!readAll) return reject(LoadStatus::ReadFailed, path, sequence, console);
    if (parser.length() > kMaxLength) return reject(LoadStatus::TooLong, path, sequence, console);

    sequence.header = parser.header();
    sequence.length = static_cast<std::uint32_t>(parser.length());
    sequence.text[sequence.length] = '\0';
    console << "End";
    return LoadStatus::Loaded;
}

namespace {

template <typename Parser>
LoadStatus readLetters(const std::string& path, SequenceData& sequence, std::ostream& console) {
    FileSource source;
    if (!openInput(source, path, console)) return LoadStatus::OpenFailed;
    console << "\nReading file (" << path << ")...";

    sequence.text = allocateText(source.size() + 10);
    Parser parser(sequence.text.get());
    const bool readAll = pump(source, parser);
    parser.finish();
    if (!readAll) return reject(LoadStatus::ReadFailed, path, sequence, console);
    if (parser.length() > kMaxLength) return reject(LoadStatus::TooLong, path, sequence, console);

    sequence.length = static_cast<std::uint32_t>(parser.length());
    sequence.text[sequence.length] = '\0';
    if (parser.stoppedAtInvalidLetter()) {
        console << "\n\tInvalid letter (in: data string)" << parser.invalidLetter() << "!";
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
