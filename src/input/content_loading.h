#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <sys/mman.h>

#include "input/block_source.h"
#include "input/input_spool.h"

// Loading the whole content of an input through a sequence parser into one
// text array that is allocated once, before the first character is kept.
//
// A plain file's size bounds what it delivers, so the text is sized from it.
// A compressed file tells its decompressed size only as a guess (its last
// member's trailer): when the guess is plausible, the text is sized from it
// and the content decompressed and parsed in one stream; should the content
// prove longer, the reading starts over. Otherwise the whole decompressed
// content is first held in memory (InputSpool) and the text sized from it.
// Either way the text is never written beyond its size, and a letter is in
// memory twice at most while one block or chunk of it is moved on.

namespace content_loading {

constexpr std::size_t kBlockSize = std::size_t{4} << 20;

// Every page of the text is written once, in order: large pages spare the
// system most of the page faults of a sequence of millions of letters. Only
// a hint, for the whole pages inside [data, data + size).
inline void adviseLargePages(char* data, std::size_t size) {
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    if (size < 2 * kLargePage) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kLargePage - 1);
    if (begin < end) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// An array of `capacity` bytes, its pages left untouched until the parser
// writes them. With `mayFail`, null instead of std::bad_alloc.
inline std::unique_ptr<char[]> allocateText(std::uint64_t capacity, bool mayFail = false) {
    if (capacity > std::numeric_limits<std::size_t>::max()) {
        if (mayFail) return nullptr;
        throw std::bad_alloc();
    }
    const auto size = static_cast<std::size_t>(capacity);
    std::unique_ptr<char[]> text(mayFail ? new (std::nothrow) char[size] : new char[size]);
    if (text != nullptr) adviseLargePages(text.get(), size);
    return text;
}

// Hands one block to `parser`; false once it needs no more input (a
// parser's feed may return false to say so).
template <typename Parser>
bool feedBlock(Parser& parser, const char* data, std::size_t size) {
    if constexpr (std::is_same_v<decltype(parser.feed(data, 0)), bool>) {
        return parser.feed(data, size);
    } else {
        parser.feed(data, size);
        return true;
    }
}

enum class Pumped { Complete, ReadError, Overflow };

// Feeds the content of `source` to `parser` in large blocks, as long as all
// it was fed fits in `capacity` bytes. A plain file is read no further once
// the parser wants no more; a compressed one is still read to its end, as
// only the checks at the end of each member prove what was taken.
template <typename Parser>
Pumped pump(BlockSource& source, Parser& parser, std::uint64_t capacity) {
    const auto block = std::make_unique<char[]>(kBlockSize);
    std::uint64_t fed = 0;
    bool wanted = true;
    for (;;) {
        const long long got = source.read(block.get(), kBlockSize);
        if (got < 0) return Pumped::ReadError;
        if (got == 0) return Pumped::Complete;
        if (!wanted) continue;
        fed += static_cast<std::uint64_t>(got);
        if (fed > capacity) return Pumped::Overflow;
        wanted = feedBlock(parser, block.get(), static_cast<std::size_t>(got));
        if (!wanted && !source.compressed()) return Pumped::Complete;
    }
}

}  // namespace content_loading

// Allocates `text` for the whole content of the opened `source` plus
// `spareBytes`, builds `parser` on it (Parser has a constructor taking the
// text and the feed/finish of sequence_parsers.h) and feeds it the content;
// `parser` is finished afterwards. False when the content could not be read
// (a read error, or damaged or truncated compressed data): `text` and
// `parser` then hold nothing useful.
template <typename Parser>
bool loadContent(BlockSource& source, std::uint64_t spareBytes, std::unique_ptr<char[]>& text,
                 std::optional<Parser>& parser) {
    using namespace content_loading;
    if (!source.compressed()) {
        text = allocateText(source.fileSize() + spareBytes);
        parser.emplace(text.get());
        const Pumped pumped = pump(source, *parser, source.fileSize());
        parser->finish();
        return pumped == Pumped::Complete;
    }
    if (const std::uint64_t guess = source.guessedContentSize(); guess > 0) {
        // A wrong guess must cost no more than a fall-back to measuring.
        text = allocateText(guess + spareBytes, true);
        if (text != nullptr) {
            parser.emplace(text.get());
            const Pumped pumped = pump(source, *parser, guess);
            if (pumped != Pumped::Overflow) {
                parser->finish();
                return pumped == Pumped::Complete;
            }
            parser.reset();
            text.reset();
            if (!source.restart()) return false;
        }
    }
    InputSpool spool;
    if (!spool.fill(source, physicalMemoryBytes())) return false;
    text = allocateText(spool.size() + spareBytes);
    parser.emplace(text.get());
    spool.drain([&parser](const char* data, std::size_t size) { return feedBlock(*parser, data, size); });
    parser->finish();
    return true;
}
