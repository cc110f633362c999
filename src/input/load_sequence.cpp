/*
 * Chooses how an input is read, loads it with the reader for that choice, and says why a loaded
 * input gave no sequence letters. inputKindOf trusts the name and looks at the content only when
 * the name says nothing. whyNoLetters runs after loadSequence and looks again at the start of the
 * file. contentStart does both looks, each time through a new BlockSource read from the start of
 * the content.
 */
#include "input/load_sequence.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "input/block_source.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The first bytes of the content (decompressed), at most `count`.
std::string contentStart(const std::string& path, std::size_t count) {
    BlockSource source;
    // An input that cannot be opened gives an empty start: inputKindOf then returns Other and
    // whyNoLetters returns "".
    if (!source.open(path)) return {};
    std::string start(count, '\0');
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so reading goes on; an error ends the loop
    // like the end of the content, keeping what was read.
    while (got < count) {
        const long long n = source.read(start.data() + got, count - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    start.resize(got);
    return start;
}

bool isSequenceLetter(char c) {
    switch (c) {
        case 'A': case 'C': case 'G': case 'T': case 'N':
        case 'a': case 'c': case 'g': case 't': case 'n':
            return true;
        default:
            return false;
    }
}

std::string describeByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // A printable ASCII byte is shown in quotes; any other byte is shown in hex, so a tab (9)
    // becomes "0x09".
    if (byte >= 0x20 && byte < 0x7f) return std::string("\"") + c + "\"";
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

}  // namespace

InputKind inputKindOf(const std::string& path, std::string_view namingPath) {
    const InputKind byName = classifyInput(namingPath);
    if (byName != InputKind::Other) return byName;
    // Four bytes: the three of the mark and one after it, so ">" is found with or without the
    // mark.
    const std::string content = contentStart(path, kByteOrderMark.size() + 1);
    std::string_view start = content;
    if (start.starts_with(kByteOrderMark)) start.remove_prefix(kByteOrderMark.size());
    return start.starts_with('>') ? InputKind::SingleSequence : InputKind::Other;
}

LoadStatus loadSequence(const std::string& path, InputKind kind, bool softMask, SequenceData& sequence,
                        std::ostream& console, const LoadOptions& options) {
    switch (kind) {
        case InputKind::SingleSequence:
            return readHeaderedSequence(path, sequence, console, options);
        case InputKind::Other:
            return softMask ? readSoftMaskedLetterSequence(path, sequence, console, options)
                            : readLetterSequence(path, sequence, console, options);
        case InputKind::MultiRecord:
            break;
    }
    // Reached only for MultiRecord: `sequence` is left as it was.
    return LoadStatus::Loaded;
}

std::string whyNoLetters(const std::string& path, InputKind kind, const SequenceData& sequence) {
    const std::string_view letters = sequence.letters();
    if (std::any_of(letters.begin(), letters.end(), isSequenceLetter)) return {};
    // What stands where the letters should begin.
    std::string start = contentStart(path, 4096);
    if (start.empty()) return {};
    if (kind == InputKind::SingleSequence) {
        const std::size_t lineEnd = start.find('\n');
        if (letters.empty()) return "it holds a header line and no sequence";
        // Letters were kept but none of them counts, so the header line is passed over and its
        // next line is looked at.
        start = lineEnd == std::string::npos ? std::string() : start.substr(lineEnd + 1);
    } else if (start.starts_with(kByteOrderMark)) {
        start.erase(0, kByteOrderMark.size());
    }
    if (start.empty()) return "it holds no sequence";
    if (std::string_view("acgtn").find(start.front()) != std::string_view::npos) {
        return "its letters are in lower case: \"-softmask\" reads them as bases";
    }
    if (start.front() == '@') return "it reads like FASTQ: it begins with \"@\"";
    // A CR with no LF anywhere in the first 4096 bytes.
    if (start.front() == '\r' && start.find('\n') == std::string::npos) {
        return "its lines end in a lone carriage return (CR), which no sequence holds";
    }
    if (start.find_first_not_of("\r\n") == std::string::npos) return "it holds only line ends";
    return "it begins with " + describeByte(start.front()) + ", which is no sequence letter";
}
