#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "input/bgzf_read_ahead.h"
#include "input/block_source.h"
#include "input/input_spool.h"
#include "input/read_ahead.h"
#include "input/sequence_text.h"
#include "input/text_prefaulter.h"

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
//
// No parser keeps more than `maxLetters` + 1 characters: reading stops as
// soon as a content proves longer than the longest sequence (the caller then
// refuses it), and no text is sized beyond that, so a huge or endless input
// costs no more memory than the longest sequence.

namespace content_loading {

constexpr std::size_t kBlockSize = std::size_t{4} << 20;

// While letters are told as they come, the pages of a text of this size or
// more are taken from the system ahead of the parser by so many threads, so
// far ahead at most: the parser's thread alone would be held back by the
// zeroing of fresh pages (see TextPrefaulter).
constexpr std::uint64_t kPrefaultFrom = std::uint64_t{16} << 20;
constexpr unsigned kPrefaultThreads = 2;
constexpr std::uint64_t kPrefaultAhead = std::uint64_t{64} << 20;

// Hands one block to `parser`; false once it needs no more input (a
// parser's feed may return false to say so).
template <typename Parser>
bool feedParser(Parser& parser, const char* data, std::size_t size) {
    if constexpr (std::is_same_v<decltype(parser.feed(data, 0)), bool>) {
        return parser.feed(data, size);
    } else {
        parser.feed(data, size);
        return true;
    }
}

// The same, in pieces small enough that the parser never keeps more than
// `keepAtMost` characters (each byte fed keeps at most one); false also once
// it holds that many, as a longer content is refused anyway.
template <typename Parser>
bool feedBlock(Parser& parser, const char* data, std::size_t size, std::uint64_t keepAtMost) {
    while (size > 0) {
        const std::uint64_t room = keepAtMost - std::min(keepAtMost, parser.length());
        if (room == 0) return false;
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, room));
        if (!feedParser(parser, data, piece)) return false;
        data += piece;
        size -= piece;
    }
    return parser.length() < keepAtMost;
}

enum class Pumped { Complete, ReadError, Overflow };

// Told the letters a parser has kept in its text so far (see
// LoadOptions::onLetters); null when no one listens.
using LettersKept = std::function<void(const char* text, std::uint64_t letters)>;

// Feeds the content of `source` to `parser` in large blocks, as long as all
// it was fed fits in `capacity` bytes. A plain file is read no further once
// the parser wants no more; a compressed one is still read to its end, as
// only the checks at the end of each member prove what was taken. While
// letters are told (`kept`), the pages of the `textRoom` bytes at `text` are
// taken from the system ahead of the parser.
template <typename Parser>
Pumped pump(BlockSource& source, Parser& parser, std::uint64_t capacity, std::uint64_t keepAtMost,
            char* text = nullptr, const LettersKept& kept = nullptr, unsigned threads = 1,
            std::uint64_t textRoom = 0) {
    // Not zero-filled, and no larger than a plain file: a small file costs a
    // small block.
    const std::size_t blockSize =
        source.compressed() ? kBlockSize : static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, capacity + 1));
    // Someone reads the letters as they come: the content is decompressed
    // on a thread of its own meanwhile, as decompressing and parsing each
    // take about as long; a block-compressed file on several, as its
    // members can be decompressed apart and one thread alone would hold the
    // search back. Half the processors: a few threads outrun the parser,
    // and the search wants every processor besides (more measured slower).
    std::optional<ReadAhead> ahead;
    std::optional<BgzfReadAhead> blocksAhead;
    SequenceText block;  // in large pages (see allocateText)
    if (kept && source.blockCompressed() && threads > 1) {
        blocksAhead.emplace(source,
                            BgzfReadAhead::Settings{.threads = std::max(2u, threads / 2), .inOrderBlock = blockSize});
    } else if (kept && source.compressed()) {
        source.readFileAhead();
        ahead.emplace(source, blockSize);
    } else {
        block = allocateText(blockSize);
    }
    std::optional<TextPrefaulter> prefaulter;
    if (kept && threads > 1 && textRoom >= kPrefaultFrom) {
        // The size a compressed file states is most likely what its
        // content fills.
        prefaulter.emplace(text, textRoom, kPrefaultThreads, kPrefaultAhead, source.guessedContentSize());
    }
    std::uint64_t fed = 0;
    bool wanted = true;
    for (;;) {
        const char* data = block.get();
        const long long got = blocksAhead ? blocksAhead->next(data)
                              : ahead     ? ahead->next(data)
                                          : source.read(block.get(), blockSize);
        if (got < 0) return Pumped::ReadError;
        if (got == 0) return Pumped::Complete;
        if (!wanted) continue;
        fed += static_cast<std::uint64_t>(got);
        if (fed > capacity) return Pumped::Overflow;
        wanted = feedBlock(parser, data, static_cast<std::size_t>(got), keepAtMost);
        if (kept) kept(text, parser.length());
        if (prefaulter) prefaulter->written(parser.length());
        // Past the longest sequence nothing more is read: the content is refused.
        if (parser.length() >= keepAtMost) return Pumped::Complete;
        if (!wanted && !source.compressed()) return Pumped::Complete;
    }
}

}  // namespace content_loading

// Allocates `text` for the whole content of the opened `source` plus
// `spareBytes`, builds `parser` on it (Parser has a constructor taking the
// text and the feed/finish of sequence_parsers.h) and feeds it the content;
// `parser` is finished afterwards. The parser keeps at most `maxLetters` + 1
// characters: a content that proves longer is read no further (the caller
// refuses it by its length). False when the content could not be read (a
// read error, or damaged or truncated compressed data): `text` and `parser`
// then hold nothing useful.
//
// With `kept`, the letters are told as they are kept, from a text that is
// never replaced (and a block-compressed file is decompressed on `threads`): a compressed file is then parsed straight into the room
// for the longest sequence whenever that room can be had, as a guessed size
// could prove wrong and the text be made anew.
template <typename Parser>
bool loadContent(BlockSource& source, std::uint64_t spareBytes, std::uint64_t maxLetters,
                 SequenceText& text, std::optional<Parser>& parser,
                 const content_loading::LettersKept& kept = nullptr, unsigned threads = 1) {
    using namespace content_loading;
    const std::uint64_t keepAtMost = maxLetters + 1;
    const auto startParser = [&](std::uint64_t contentSize, bool tell = true, std::uint64_t room = 0) {
        parser.emplace(text.get());
        return pump(source, *parser, contentSize, keepAtMost, text.get(), tell ? kept : nullptr, threads, room);
    };
    const auto parseIntoRoom = [&] {
        const Pumped pumped = startParser(~std::uint64_t{0}, true, source.compressed() ? keepAtMost + spareBytes : 0);
        parser->finish();
        return pumped == Pumped::Complete;
    };
    if (source.compressed() && kept) {
        text = allocateText(keepAtMost + spareBytes, true);
        if (text != nullptr) return parseIntoRoom();
    }
    if (!source.compressed()) {
        // The parser's thread takes the text's pages itself: taken ahead of
        // it on other threads, as for a compressed file, the run measured
        // no faster.
        text = allocateText(std::min(source.fileSize(), keepAtMost) + spareBytes);
        const Pumped pumped = startParser(source.fileSize());
        parser->finish();
        return pumped == Pumped::Complete;
    }
    if (const std::uint64_t guess = source.guessedContentSize(); guess > 0) {
        // A wrong guess must cost no more than a fall-back to measuring.
        text = allocateText(std::min(guess, keepAtMost) + spareBytes, true);
        if (text != nullptr) {
            const Pumped pumped = startParser(guess, false);
            if (pumped != Pumped::Overflow) {
                parser->finish();
                return pumped == Pumped::Complete;
            }
            parser.reset();
            text.reset();
            if (!source.restart()) return false;
        }
    }
    // Room for the longest sequence, taken from the system only where the
    // parser writes: the content is parsed as it is decompressed, in one
    // stream, and memory grows with the letters kept, never past the bound.
    text = allocateText(keepAtMost + spareBytes, true);
    if (text != nullptr) return parseIntoRoom();
    // Not even the room can be had (a limit on the address space): the
    // content is measured in memory first, then the text sized from it.
    InputSpool spool;
    if (!source.restart() || !spool.fill(source, physicalMemoryBytes())) return false;
    text = allocateText(std::min(spool.size(), keepAtMost) + spareBytes);
    parser.emplace(text.get());
    spool.drain([&](const char* data, std::size_t size) { return feedBlock(*parser, data, size, keepAtMost); });
    parser->finish();
    return true;
}
