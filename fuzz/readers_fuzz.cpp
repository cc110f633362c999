// Both sequence parsers on arbitrary bytes, fed in two blocks at a split the
// input chooses. The text buffer is exactly as large as the readers make it,
// so a write past the kept characters' bound is an ASan report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "input/sequence_parsers.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

bool isSequenceLetter(char c) { return c == 'A' || c == 'C' || c == 'G' || c == 'T' || c == 'N'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t split = data[0] % size;
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;
    const std::size_t first = split < length ? split : length;

    {
        auto text = std::make_unique<char[]>(length + 1);
        HeaderedParser parser(text.get());
        parser.feed(bytes, first);
        parser.feed(bytes + first, length - first);
        parser.finish();
        check(parser.length() <= length);
        check(parser.header().size() <= 255);
        // Never more characters than the input had that are not line feeds.
        std::size_t lineFeeds = 0;
        for (std::size_t i = 0; i < length; ++i) lineFeeds += bytes[i] == '\n';
        check(parser.length() + parser.header().size() + lineFeeds <= length);
    }
    {
        auto text = std::make_unique<char[]>(length + 10);
        LetterParser parser(text.get());
        if (parser.feed(bytes, first)) parser.feed(bytes + first, length - first);
        parser.finish();
        check(parser.length() <= length);
        for (std::uint64_t i = 0; i < parser.length(); ++i) check(isSequenceLetter(text[i]));
        // The run is exactly the file's leading letters.
        check(std::memcmp(text.get(), bytes, parser.length()) == 0);
        if (parser.length() < length) check(parser.stoppedAtInvalidLetter());
    }
    return 0;
}
